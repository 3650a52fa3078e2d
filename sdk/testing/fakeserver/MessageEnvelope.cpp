#include "MessageEnvelope.h"

#include <nlohmann/json.hpp>

#include "JsonFields.h"

namespace kelvo::fakeserver {

namespace {

// A stroke's point text is kilobytes of digits in one string value. The JSON parser reads a string
// one byte at a time at some forty instructions a byte, which made this read most of the server's
// time per sync. The server needs none of those long values, so it parses a skeleton of the message
// in which each of them is null.
constexpr size_t kSkippedStringBytes = 256;

struct StringSpan {
  size_t close = std::string::npos;  // the closing quote, npos when the string never ends
  // Valid JSON for certain: ASCII from 0x20 on, escapes of one letter. Others (\u escapes, UTF-8)
  // are left to the parser to judge.
  bool plain = true;
};

bool simpleEscape(char c) { return std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos; }

StringSpan stringAt(const std::string& text, size_t open) {
  StringSpan span;
  for (size_t i = open + 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"') {
      span.close = i;
      return span;
    }
    if (c == '\\') {
      span.plain = span.plain && i + 1 < text.size() && simpleEscape(text[i + 1]);
      ++i;
    } else if (c < 0x20 || c >= 0x80) {
      span.plain = false;
    }
  }
  span.plain = false;
  return span;
}

// The text with each long plain string replaced by null, or "" when it holds none. A valid string
// and null are both single tokens that no other token may touch, so the skeleton is valid JSON
// exactly when the text is (a long key makes it invalid; the caller then reads the text itself).
std::string skeletonOf(const std::string& text) {
  std::string skeleton;
  size_t copiedUpTo = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"') continue;
    const StringSpan span = stringAt(text, i);
    if (span.close == std::string::npos) break;
    if (span.plain && span.close - i - 1 >= kSkippedStringBytes) {
      skeleton.append(text, copiedUpTo, i - copiedUpTo).append("null");
      copiedUpTo = span.close + 1;
    }
    i = span.close;
  }
  if (copiedUpTo == 0) return "";
  return skeleton.append(text, copiedUpTo, std::string::npos);
}

std::optional<MessageEnvelope> envelopeOf(const nlohmann::json& message) {
  if (!message.is_object()) return std::nullopt;
  const auto type = stringField(message, "type");
  const auto* idDto = objectField(message, "zorviMessageIdDTO");
  if (!type || idDto == nullptr) return std::nullopt;
  const auto messageId = stringField(*idDto, "messageId");
  const auto user = userField(*idDto, "userDTO");
  if (!messageId || !user) return std::nullopt;
  MessageEnvelope envelope{*type, MessageIdentity{*user, *messageId}, false};
  if (const auto* settings = objectField(message, "messageSettingsDTO")) {
    const auto autoDelete = settings->find("autoDelete");
    envelope.autoDelete = autoDelete != settings->end() && autoDelete->is_boolean() && autoDelete->get<bool>();
  }
  return envelope;
}

}  // namespace

std::optional<MessageEnvelope> parseMessageEnvelope(const std::string& text) {
  // A member the envelope needs that was itself long stands as null in the skeleton: the whole
  // text is read then, as it is when the skeleton is not JSON.
  if (const std::string skeleton = skeletonOf(text); !skeleton.empty()) {
    if (auto envelope = envelopeOf(nlohmann::json::parse(skeleton, nullptr, false))) return envelope;
  }
  return envelopeOf(nlohmann::json::parse(text, nullptr, false));
}

}  // namespace kelvo::fakeserver
