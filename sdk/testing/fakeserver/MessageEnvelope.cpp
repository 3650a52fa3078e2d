#include "MessageEnvelope.h"

#include <nlohmann/json.hpp>

#include "JsonFields.h"

namespace kelvo::fakeserver {

std::optional<MessageEnvelope> parseMessageEnvelope(const std::string& text) {
  const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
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

}  // namespace kelvo::fakeserver
