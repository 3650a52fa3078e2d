// How a session reads its gray values: the sequence-check interval and the two draw limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

inline constexpr uint32_t kDefaultSequenceCheckIntervalMs = 10000;
inline constexpr uint32_t kShortestSequenceCheckIntervalMs = 100;
inline constexpr uint32_t kLongestSequenceCheckIntervalMs = 24u * 60u * 60u * 1000u;

// The sequence-check period for the gray text: not a decimal number, <= 0 or above one day gives
// 10000 ms; 1 to 99 gives 100 ms (a period of a few milliseconds would flood the log).
uint32_t sequenceCheckIntervalFrom(const std::string& text);

// A draw limit for the gray text: nothing for text that is not a decimal number or for values
// below 1; values above INT32_MAX become INT32_MAX.
std::optional<int32_t> drawLimitFrom(const std::string& text);

}  // namespace kelvo
