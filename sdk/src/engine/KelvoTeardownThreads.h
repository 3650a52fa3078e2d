// Teardowns that cannot run on the calling thread. An SDK engine destroyed from a host callback (or
// from inside a call the library makes to the host) is destroyed on a thread its teardown stops
// and joins; such a teardown runs on a thread of its own instead, started here. A destroy on any
// other thread waits for nothing but its own engine.
//
// A handed-off teardown runs in steps:
//   1. the library's own work: everything that stops the library's threads and frees what they
//      use (it may wait for a call to the host's channel or view proxy that a library thread is
//      making, since that thread goes on with the session once the call returns);
//   2. joining the threads that may be inside a host callback (the sessions' notification
//      threads; one of them may be running the very callback that asked for the destroy);
//   3. freeing the objects.
// The first hand-off registers a wait with atexit after making the library's statics a teardown
// uses; a later one registers it again only when a platform library made its statics since (a
// render's first EGL set-up: orvane::ExitWait). Exit runs the atexit functions and the destructors
// of statics in the reverse order of their registration, so the wait runs before those statics are
// destroyed.
// It waits until every teardown has finished or reached step 2, never for the host's own code: a
// callback that destroyed its engine may still be blocked while the process exits. Then it marks
// the process as exiting (KelvoProcessExit): a teardown that gets past step 2 after that frees
// nothing and writes nothing (the statics are going), and it is kept in the list, so nothing it
// holds counts as leaked. Finished threads are joined at the next hand-off, so they do not pile up;
// nor do exit list entries in a host that destroys an engine after every meeting.
#pragma once

#include <cstddef>
#include <functional>

namespace kelvo {

class KelvoTeardownThreads {
 public:
  // The steps of a teardown (above); each may be empty.
  struct Teardown {
    std::function<void()> libraryWork;
    std::function<void()> joinHostThreads;
    std::function<void()> release;
  };

  // Runs teardown on a new thread: false (and an error line) when no thread could be started.
  // Once the process exits, nothing is started and the teardown is kept undone.
  static bool handOff(Teardown teardown) noexcept;
  // True on a thread a teardown may have to stop and join: a session's loop (a host callback) or
  // one inside a call out of the library (the host's channel or view proxy, maybe on the engine's
  // work thread). A teardown asked for there is handed off, and no wait for one runs there.
  static bool onLibraryThread();
  // Joins every thread handed a teardown so far; nothing on a teardown thread itself (tests).
  static void waitAll() noexcept;
  // How often the exit wait was registered with atexit in this process (for tests).
  static size_t exitWaitRegistrations();
};

}  // namespace kelvo
