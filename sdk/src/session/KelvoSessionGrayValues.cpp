#include "session/KelvoSessionGrayValues.h"

#include <climits>
#include <sstream>

namespace kelvo {

namespace {

// The text read as a decimal number the way stream extraction reads it; a value too large for
// 64 bits reads as LLONG_MAX, too small as LLONG_MIN; nothing when no number starts the text.
std::optional<long long> readNumber(const std::string& text) {
  std::istringstream in(text);
  long long value = 0;
  in >> value;
  if (!in.fail()) {
    return value;
  }
  if (value == LLONG_MAX || value == LLONG_MIN) {
    return value;
  }
  return std::nullopt;
}

}  // namespace

uint32_t sequenceCheckIntervalFrom(const std::string& text) {
  const std::optional<long long> value = readNumber(text);
  if (!value || *value <= 0 || *value > kLongestSequenceCheckIntervalMs) {
    return kDefaultSequenceCheckIntervalMs;
  }
  if (*value < kShortestSequenceCheckIntervalMs) {
    return kShortestSequenceCheckIntervalMs;
  }
  return static_cast<uint32_t>(*value);
}

std::optional<int32_t> drawLimitFrom(const std::string& text) {
  const std::optional<long long> value = readNumber(text);
  if (!value || *value < 1) {
    return std::nullopt;
  }
  return static_cast<int32_t>(*value > INT32_MAX ? INT32_MAX : *value);
}

}  // namespace kelvo
