// What a request line may say about an outgoing whiteboard message: its id and type, read
// without parsing the message. A message names its identity in its last "messageId" member and
// its type in its last "type" member (the envelope's keys are sorted, so both come after the
// payload). The text itself never reaches a log line.
#pragma once

#include <string_view>

namespace kelvo {

struct SignalMessageSummary {
  std::string_view id;    // empty when the text names none
  std::string_view type;  // empty when the text names none
};

// Both views point into message; each is cut at 128 bytes and at the first escape.
SignalMessageSummary summarizeMessage(std::string_view message);

}  // namespace kelvo
