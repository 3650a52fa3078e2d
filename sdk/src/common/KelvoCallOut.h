// Marks the calling thread while the library calls out of itself to the host on it: the host's
// channel (every request) and its view proxy. Such a call may come on a thread that an SDK engine's
// teardown stops and joins (the engine's work thread, a session's loop): an engine the host
// destroys from inside it is torn down on a thread of its own, like one destroyed from a callback.
#pragma once

namespace kelvo {

class KelvoCallOut {
 public:
  KelvoCallOut() { ++depth(); }
  ~KelvoCallOut() { --depth(); }
  KelvoCallOut(const KelvoCallOut&) = delete;
  KelvoCallOut& operator=(const KelvoCallOut&) = delete;

  // True on a thread that is inside a call out of the library.
  static bool active() { return depth() > 0; }

 private:
  static int& depth() {
    thread_local int calls = 0;
    return calls;
  }
};

}  // namespace kelvo
