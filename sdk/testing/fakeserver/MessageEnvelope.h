// What the server reads from a whiteboard message text: its type, its identity
// ("zorviMessageIdDTO") and whether it is transient ("messageSettingsDTO"."autoDelete").
#pragma once

#include <optional>
#include <string>

#include "MessageIdentity.h"

namespace kelvo::fakeserver {

struct MessageEnvelope {
  std::string type;
  MessageIdentity identity;
  bool autoDelete = false;
};

// Empty when the text is not a JSON object with a string "type" and a "zorviMessageIdDTO" object
// holding a string "messageId" and a "userDTO" object with string "userId" and "appId".
std::optional<MessageEnvelope> parseMessageEnvelope(const std::string& text);

}  // namespace kelvo::fakeserver
