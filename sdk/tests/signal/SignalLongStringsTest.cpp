// Long string values are lifted out of a channel text before the parse and decoded on their own:
// the tree must be the one the plain parse gives, and every text the plain parse refuses must be
// refused, whatever the long string holds and wherever it stands.
#include "signal/SignalLongStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// Raw bytes of a string literal of at least kLongStringBytes, with `inner` in its middle.
std::string longRaw(const std::string& inner) {
  const std::string filler(kLongStringBytes / 2 + 7, 'x');
  return filler + inner + filler;
}

std::string quoted(const std::string& raw) { return "\"" + raw + "\""; }

nlohmann::json plainParse(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

struct TextCase {
  const char* name;
  std::string text;
};

TEST(SignalLongStringsTest, TheTreeIsThePlainParsesWhereverLongStringsStand) {
  const std::string escapes = longRaw(R"(a\"b\\c\/d\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00\u0000e)");
  const std::string utf8 = longRaw("\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf");
  const std::string plain = longRaw("plain");
  const std::vector<TextCase> cases = {
      {"the whole text", quoted(escapes)},
      {"an object value", R"({"a":"short","messages":)" + quoted(escapes) + R"(,"b":[1,"two"]})"},
      {"array elements among short ones", "[\"s\"," + quoted(plain) + ",\"t\"," + quoted(utf8) + ",3]"},
      {"nested, with whitespace", "{ \"x\" : { \"y\" : [ \"k\" , " + quoted(utf8) + " ] } , \"z\" : \"w\" }"},
      {"a long key stays a key", "{" + quoted(plain) + " : \"v\", \"w\" :" + quoted(escapes) + "}"},
      {"a key before the colon, whitespace between", "{\"k\"\n\t :" + quoted(plain) + "}"},
      {"a join response", R"({"participant":{"participantId":"p2"},"subscriptionSnapshot":{"messages":)" +
                              quoted(escapes) + R"(,"finalSequences":{"object":7}},"customMsg":"{}"})"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    const nlohmann::json expected = plainParse(c.text);
    ASSERT_FALSE(expected.is_discarded());
    const nlohmann::json parsed = parseWithLongStrings(c.text);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_TRUE(parsed == expected);
  }
}

TEST(SignalLongStringsTest, WhatThePlainParseRefusesIsRefused) {
  const std::vector<TextCase> cases = {
      {"a control character", quoted(longRaw("\x01"))},
      {"an unknown escape", quoted(longRaw("\\x"))},
      {"a short unicode escape", quoted(longRaw("\\u12g4"))},
      {"a lone high surrogate", quoted(longRaw("\\ud800"))},
      {"a high surrogate before a letter", quoted(longRaw("\\ud800\\u0041"))},
      {"a lone low surrogate", quoted(longRaw("\\udc00"))},
      {"an overlong form", quoted(longRaw("\xc0\x80"))},
      {"an encoded surrogate", quoted(longRaw("\xed\xa0\x80"))},
      {"above U+10FFFF", quoted(longRaw("\xf4\x90\x80\x80"))},
      {"a lone continuation byte", quoted(longRaw("\x80"))},
      {"a cut sequence", quoted(longRaw("\xe2\x82"))},
      {"an escaped closing quote", "[\"" + longRaw("x") + "\\\"]"},
      {"a broken text around a good long string", "{\"m\":" + quoted(longRaw("ok")) + ",}"},
      {"an unterminated long string", "[\"" + longRaw("open")},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(plainParse(c.text).is_discarded());
    EXPECT_TRUE(parseWithLongStrings(c.text).is_discarded());
  }
}

TEST(SignalLongStringsTest, DecodingTurnsEscapesIntoUtf8) {
  std::string out;
  ASSERT_TRUE(decodeJsonString(R"(a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00)", out));
  EXPECT_EQ(out, "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80");
  ASSERT_TRUE(decodeJsonString("\\u0000", out));
  EXPECT_EQ(out, std::string(1, '\0'));
  EXPECT_FALSE(decodeJsonString("\\", out));
  EXPECT_FALSE(decodeJsonString("\\u00", out));
}

}  // namespace
}  // namespace kelvo
