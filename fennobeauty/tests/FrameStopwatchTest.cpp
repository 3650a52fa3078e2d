// Laps of the frame stopwatch: the calling thread's CPU time beside the wall time of each lap.
// Each bound compares readings of one clock: the thread CPU clock and the steady clock are kept
// by the kernel apart and may disagree by a scheduler tick, so no check weighs one against the other.
#include <gtest/gtest.h>

#include <chrono>

#include "common/FrameStopwatch.h"

namespace FennoBeauty::test {
namespace {

double wallMsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Spins until the calling thread has used at least `ms` of CPU since `start`.
double spinFor(double start, double ms) {
  volatile double sink = 0;
  while (FrameStopwatch::threadCpuMs() - start < ms) sink = sink + 1.0;
  return sink;
}

// Spins for `ms` of CPU and returns the wall time the spin took.
double timedSpin(double ms) {
  const auto start = std::chrono::steady_clock::now();
  spinFor(FrameStopwatch::threadCpuMs(), ms);
  return wallMsSince(start);
}

TEST(FrameStopwatch, EachLapGivesItsOwnWallAndThreadCpuTime) {
  const auto wallBegin = std::chrono::steady_clock::now();
  const double cpuBegin = FrameStopwatch::threadCpuMs();
  FrameStopwatch stopwatch;
  const double spin1 = timedSpin(2.0);
  double wall1 = -1, cpu1 = -1;
  stopwatch.lap(wall1, cpu1);
  EXPECT_GE(cpu1, 2.0) << "the spin's CPU time is in the first lap";
  EXPECT_GE(wall1, spin1) << "the spin's wall time is in the first lap";

  const double spin2 = timedSpin(1.0);
  double wall2 = -1, cpu2 = -1;
  stopwatch.lap(wall2, cpu2);
  EXPECT_GE(cpu2, 1.0);
  EXPECT_GE(wall2, spin2);
  EXPECT_LE(cpu1 + cpu2, FrameStopwatch::threadCpuMs() - cpuBegin)
      << "the second lap starts where the first ended, not at construction";
  EXPECT_LE(wall1 + wall2, wallMsSince(wallBegin))
      << "the second lap starts where the first ended, not at construction";
}

}  // namespace
}  // namespace FennoBeauty::test
