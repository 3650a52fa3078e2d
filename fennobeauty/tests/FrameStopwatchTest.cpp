// Laps of the frame stopwatch: the calling thread's CPU time beside the wall time of each lap.
#include <gtest/gtest.h>

#include "common/FrameStopwatch.h"

namespace FennoBeauty::test {
namespace {

// Spins until the calling thread has used at least `ms` of CPU since `start`.
double spinFor(double start, double ms) {
  volatile double sink = 0;
  while (FrameStopwatch::threadCpuMs() - start < ms) sink = sink + 1.0;
  return sink;
}

TEST(FrameStopwatch, EachLapGivesItsOwnWallAndThreadCpuTime) {
  const double kClockReads = 0.01;  // the two clocks are read a few instructions apart
  const double begin = FrameStopwatch::threadCpuMs();
  FrameStopwatch stopwatch;
  spinFor(FrameStopwatch::threadCpuMs(), 2.0);
  double wall1 = -1, cpu1 = -1;
  stopwatch.lap(wall1, cpu1);
  EXPECT_GE(cpu1, 2.0) << "the spin's CPU time is in the first lap";
  EXPECT_LE(cpu1, wall1 + kClockReads) << "one thread cannot use more CPU than the wall time passed";

  const double second = FrameStopwatch::threadCpuMs();
  spinFor(second, 1.0);
  double wall2 = -1, cpu2 = -1;
  stopwatch.lap(wall2, cpu2);
  EXPECT_GE(cpu2, 1.0);
  EXPECT_LE(cpu2, wall2 + kClockReads);
  EXPECT_LE(cpu1 + cpu2, FrameStopwatch::threadCpuMs() - begin + kClockReads)
      << "the second lap starts where the first ended, not at construction";
}

}  // namespace
}  // namespace FennoBeauty::test
