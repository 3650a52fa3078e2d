// Teardowns that cannot run on the calling thread. An SDK engine destroyed from a host callback (or
// from inside a call the library makes to the host) is destroyed on a thread its teardown stops
// and joins; such a teardown runs on a thread of its own instead, started here. A destroy on any
// other thread waits for nothing but its own engine.
//
// Every hand-off registers a wait for the teardowns with atexit. Exit runs the atexit functions and
// the destructors of statics in the reverse order of their registration, so that wait runs before
// any static the library had made by then is destroyed: a host that returns from main while a
// teardown still runs (it destroyed its engine in onLeaveResult, say) exits only once the teardown
// has ended. Finished threads are joined at the next hand-off, so they do not pile up.
#pragma once

#include <functional>

namespace kelvo {

class KelvoTeardownThreads {
 public:
  // Runs teardown on a new thread: false (and an error line) when no thread could be started.
  static bool handOff(std::function<void()> teardown) noexcept;
  // Joins every thread handed a teardown so far; nothing on a teardown thread itself (tests, and
  // the exit wait).
  static void waitAll() noexcept;
};

}  // namespace kelvo
