/*
 * Time readings call through two atomic function pointers that start at std::chrono's steady and
 * system clocks; installClockSource replaces both and returns the previous pair.
 */
#include "codes/KelvoClock.h"

#include <atomic>
#include <chrono>

namespace kelvo {

namespace {

int64_t steadyNsOfSystem() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t systemUsOfSystem() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::atomic<int64_t (*)()> gSteadyNs{&steadyNsOfSystem};
std::atomic<int64_t (*)()> gSystemUs{&systemUsOfSystem};

}  // namespace

int64_t nowSteadyMs() { return gSteadyNs.load()() / 1000000; }

int64_t nowSystemUs() { return gSystemUs.load()(); }

uint64_t elapsedMs(uint64_t start, uint64_t end) { return end >= start ? end - start : 0; }

// The two exchanges are separate steps, so a reader running between them can pair the new steady
// source with the old system one.
KelvoClockSource installClockSource(KelvoClockSource source) {
  return {gSteadyNs.exchange(source.steadyNs), gSystemUs.exchange(source.systemUs)};
}

}  // namespace kelvo
