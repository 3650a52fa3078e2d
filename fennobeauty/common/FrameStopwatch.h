#pragma once
// Laps of one frame on the calling thread: each lap gives the wall time and the thread's own CPU
// time since the previous lap (or since construction), in milliseconds.
#include <time.h>

#include <chrono>

namespace FennoBeauty {

class FrameStopwatch {
 public:
  FrameStopwatch() : mWall(std::chrono::steady_clock::now()), mCpuMs(threadCpuMs()) {}

  void lap(double& wallMs, double& cpuMs) {
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = threadCpuMs();
    wallMs = std::chrono::duration<double, std::milli>(wall - mWall).count();
    cpuMs = cpu - mCpuMs;
    mWall = wall;
    mCpuMs = cpu;
  }

  // CPU time the calling thread has used so far.
  static double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
  }

 private:
  std::chrono::steady_clock::time_point mWall;
  double mCpuMs;
};

}  // namespace FennoBeauty
