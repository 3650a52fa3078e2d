#include "signal/SignalMessageSummary.h"

#include <algorithm>

namespace kelvo {

namespace {

constexpr size_t kMaxSummaryBytes = 128;

// The string value after the last occurrence of key (written as "key":"), up to its closing
// quote or first escape.
std::string_view lastStringMember(std::string_view text, std::string_view key) {
  const size_t found = text.rfind(key);
  if (found == std::string_view::npos) {
    return {};
  }
  const std::string_view rest = text.substr(found + key.size());
  const size_t end = rest.find_first_of("\"\\");
  if (end == std::string_view::npos) {
    return {};
  }
  return rest.substr(0, std::min(end, kMaxSummaryBytes));
}

}  // namespace

SignalMessageSummary summarizeMessage(std::string_view message) {
  return SignalMessageSummary{lastStringMember(message, "\"messageId\":\""), lastStringMember(message, "\"type\":\"")};
}

}  // namespace kelvo
