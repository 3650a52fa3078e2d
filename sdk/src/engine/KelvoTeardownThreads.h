// Teardowns that cannot run on the calling thread. An SDK engine destroyed from a host callback is
// destroyed on one of its own sessions' threads, which its teardown stops and joins; such a
// teardown runs on a thread of its own instead, started here. The next destroy made on any other
// thread first joins every one of them (waitAll), so no teardown thread outlives that call.
#pragma once

#include <functional>

namespace kelvo {

class KelvoTeardownThreads {
 public:
  // Runs teardown on a new thread: false (and an error line) when no thread could be started.
  static bool handOff(std::function<void()> teardown) noexcept;
  // Joins every thread handed a teardown so far; nothing on a teardown thread itself.
  static void waitAll() noexcept;
};

}  // namespace kelvo
