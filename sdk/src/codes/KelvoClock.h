// Time stamps of sessions and statistics: the monotonic clock in milliseconds and the system clock
// in microseconds. Tests may install their own sources.
#pragma once

#include <cstdint>

namespace kelvo {

struct KelvoClockSource {
  int64_t (*steadyNs)();  // monotonic clock, nanoseconds
  int64_t (*systemUs)();  // system clock, microseconds since the epoch
};

// Milliseconds of the monotonic clock (nanoseconds / 1,000,000, remainder dropped).
int64_t nowSteadyMs();
int64_t nowSystemUs();
// end - start, or 0 when end is below start.
uint64_t elapsedMs(uint64_t start, uint64_t end);

// Replaces the clock sources process-wide and returns the previous ones.
KelvoClockSource installClockSource(KelvoClockSource source);

}  // namespace kelvo
