// Teardowns that cannot run on the calling thread. An SDK engine destroyed from a host callback (or
// from inside a call the library makes to the host) is destroyed on a thread its teardown stops
// and joins; such a teardown runs on a thread of its own instead, started here. A destroy on any
// other thread waits for nothing but its own engine.
//
// The first hand-off registers a wait for the teardowns with atexit, once for the process, after
// making the library's statics a teardown uses. Exit runs the atexit functions and the destructors
// of statics in the reverse order of their registration, so that wait runs before those statics
// are destroyed: a host that returns from main while a teardown still runs (it destroyed its engine
// in onLeaveResult, say) exits only once the teardown has ended. Finished threads are joined at the
// next hand-off, so they do not pile up; nor do exit list entries in a host that destroys an engine
// after every meeting.
#pragma once

#include <cstddef>
#include <functional>

namespace kelvo {

class KelvoTeardownThreads {
 public:
  // Runs teardown on a new thread: false (and an error line) when no thread could be started.
  static bool handOff(std::function<void()> teardown) noexcept;
  // True on a thread a teardown may have to stop and join: a session's loop (a host callback) or
  // one inside a call out of the library (the host's channel or view proxy, maybe on the engine's
  // work thread). A teardown asked for there is handed off, and no wait for one runs there.
  static bool onLibraryThread();
  // Joins every thread handed a teardown so far; nothing on a teardown thread itself (tests, and
  // the exit wait).
  static void waitAll() noexcept;
  // How often the exit wait was registered with atexit in this process (for tests).
  static size_t exitWaitRegistrations();
};

}  // namespace kelvo
