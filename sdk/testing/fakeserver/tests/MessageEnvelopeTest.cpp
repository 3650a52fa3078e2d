// What the server reads from a message: long string values are skipped unread, yet every message
// must read as a full parse reads it, and what a full parse refuses is refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MessageEnvelope.h"

namespace kelvo::fakeserver::testing {
namespace {

// A stroke-like message; `data` is the raw text between the quotes of its long point string, and
// `type` and `messageId` the raw texts of those members.
std::string messageText(const std::string& data, const std::string& type = "\"object\"",
                        const std::string& messageId = "\"m1\"") {
  // The three arguments are pasted in unescaped, so callers pass raw JSON text: `type` and
  // `messageId` with their own quotes, or another value such as `{}`. That lets a case place
  // escapes, control bytes, invalid UTF-8 or a non-string id exactly where it wants. Here
  // autoDelete is false, and style is itself a JSON string with escaped quotes.
  return R"({"messageSettingsDTO":{"autoDelete":false},"payload":{"data":")" + data +
         R"(","style":"{\"w\":2}"},"type":)" + type + R"(,"zorviMessageIdDTO":{"messageId":)" + messageId +
         R"(,"userDTO":{"appId":"app","userId":"u1"}}})";
}

// Repeats a 12-byte printable chunk until the text holds at least `count` bytes, so it can
// overshoot by up to 11. For example, digits(4000) stops at 334 chunks, which is 4008 bytes. The
// chunk needs no JSON escaping and holds no "false".
std::string digits(size_t count) {
  std::string text;
  while (text.size() < count) text += "12.5 -3e-05 ";
  return text;
}

// An empty `type` means the message must be refused. `messageId` defaults to "m1", matching
// messageText's default id.
struct EnvelopeCase {
  const char* name;
  std::string text;
  std::optional<std::string> type;  // nothing: the message is refused
  std::string messageId = "m1";
};

TEST(MessageEnvelopeTest, LongStringsAreSkippedYetEveryMessageReadsAsAFullParseReadsIt) {
  const std::string longPlain = digits(4000);
  const std::string longId = std::string(300, 'i');
  // The cases from "a control byte" on are refused. They hold a raw 0x01 inside a string, an
  // unknown escape `\x`, a lone 0xff byte, a number directly after a closing quote, an object as
  // the id, a string never closed, and a string where an object is expected.
  const std::vector<EnvelopeCase> cases = {
      {"a short message", messageText("1 2"), "object"},
      {"a long point string", messageText(longPlain), "object"},
      {"a long string with escapes", messageText(longPlain + R"(\"\\\/\b\f\n\r\t)" + longPlain), "object"},
      {"a long string with a unicode escape", messageText(longPlain + R"(\u00e9)"), "object"},
      {"a long string with UTF-8", messageText(longPlain + "\xc3\xa9"), "object"},
      {"a long type is read, not skipped", messageText(longPlain, "\"" + std::string(300, 't') + "\""),
       std::string(300, 't')},
      {"a long message id is read, not skipped", messageText(longPlain, "\"object\"", "\"" + longId + "\""),
       "object", longId},
      {"a long key", R"({")" + longPlain + R"(":1,"type":"object","zorviMessageIdDTO":{"messageId":"m1",)" +
                         R"("userDTO":{"appId":"app","userId":"u1"}}})",
       "object"},
      {"a control byte in a long string", messageText(longPlain + "\x01"), std::nullopt},
      {"an unknown escape in a long string", messageText(longPlain + "\\x"), std::nullopt},
      {"invalid UTF-8 in a long string", messageText(longPlain + "\xff"), std::nullopt},
      {"a number glued to a long string",
       R"({"payload":{"data":")" + longPlain + R"(".5},"type":"object","zorviMessageIdDTO":{"messageId":"m1",)" +
           R"("userDTO":{"appId":"app","userId":"u1"}}})",
       std::nullopt},
      {"a long type with an id that is not a string", messageText(longPlain, "\"" + longPlain + "\"", "{}"), std::nullopt},
      {"an unterminated long string", "{\"type\":\"" + longPlain, std::nullopt},
      {"a long string where the id object stands",
       R"({"type":"object","zorviMessageIdDTO":")" + longPlain + R"("})", std::nullopt},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<MessageEnvelope> envelope = parseMessageEnvelope(c.text);
    // ASSERT returns from the whole test, so cases after a wrong accept or refuse go unchecked.
    // SCOPED_TRACE names the failing case.
    ASSERT_EQ(envelope.has_value(), c.type.has_value());
    if (!envelope) continue;
    EXPECT_EQ(envelope->type, *c.type);
    EXPECT_EQ(envelope->identity.messageId, c.messageId);
    // Every accepted case carries userId "u1" and appId "app" in its userDTO.
    EXPECT_EQ(envelope->identity.user, (UserRef{"u1", "app"}));
    EXPECT_FALSE(envelope->autoDelete);
  }
}

TEST(MessageEnvelopeTest, AutoDeleteIsReadBesideALongString) {
  std::string text = messageText(digits(1000));
  // The first "false" is autoDelete's value, because digits() never produces that word.
  text.replace(text.find("false"), 5, "true");
  const std::optional<MessageEnvelope> envelope = parseMessageEnvelope(text);
  ASSERT_TRUE(envelope.has_value());
  EXPECT_TRUE(envelope->autoDelete);
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
