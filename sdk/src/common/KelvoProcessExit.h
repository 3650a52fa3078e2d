// Whether the process has begun to exit past the library's wait for its handed-off teardowns (an
// atexit function, KelvoTeardownThreads). From then on the statics of the library are being
// destroyed: a library thread still running then (a notification thread whose host callback had
// not returned when exit began, or the teardown that joins it) writes no log line and frees
// nothing. The flag itself is never destroyed.
#pragma once

#include <atomic>

namespace kelvo {

class KelvoProcessExit {
 public:
  static bool begun() { return flag().load(); }
  static void markBegun() { flag() = true; }

 private:
  static std::atomic<bool>& flag() {
    static std::atomic<bool> begun{false};
    return begun;
  }
};

}  // namespace kelvo
