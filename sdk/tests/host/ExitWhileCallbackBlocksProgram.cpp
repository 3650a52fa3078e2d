// A host of libZorviWhiteboard (public headers and the shared library only) whose onLeaveResult
// destroys the engine and then blocks until the process has begun to exit: it waits for an atexit
// handler of the host's own, while main returns at once. The library's wait at exit must not wait
// for that callback (it would wait for ever: the callback waits for exit), so the process exits 0
// once the handler has let the callback go.
//
// The argument says when the host registers its handler:
//   before  at the start of main, before the library made anything: exit runs the library's wait
//           first, then destroys the library's statics, and only then the handler lets the
//           callback return into the library;
//   after   inside the callback, after the destroy: the handler runs first, so the callback
//           returns while the library's wait runs.
// A callback still blocked after kBound reports the failure and ends the process with 1, so a
// wait at exit for the callback fails the test instead of hanging it.
#include "ExitHost.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::chrono::seconds kBound{20};

exithost::Latch exitBegun;

void letTheCallbackGo() { exitBegun.open(); }

class BlockingHost : public exithost::LeavingHost {
 public:
  bool registerAfterDestroy = false;

 protected:
  void afterDestroy() override {
    if (registerAfterDestroy && std::atexit(letTheCallbackGo) != 0) {
      std::fprintf(stderr, "exit host: atexit refused\n");
      std::_Exit(1);
    }
    destroyed.open();  // main returns from here on
    if (!exitBegun.waitFor(kBound)) {
      std::fprintf(stderr, "exit host: the callback was still blocked after %lld s: exit waited for it\n",
                   static_cast<long long>(kBound.count()));
      std::_Exit(1);
    }
  }
};

// Static: they outlive main (the callback still runs while the process exits).
exithost::AnsweringChannel channel;
BlockingHost host;

}  // namespace

int main(int argc, char** argv) {
  const bool before = argc == 2 && std::strcmp(argv[1], "before") == 0;
  const bool after = argc == 2 && std::strcmp(argv[1], "after") == 0;
  if (!before && !after) {
    return exithost::fail("usage: sdk_exit_blocked_host_program before|after");
  }
  if (before && std::atexit(letTheCallbackGo) != 0) {
    return exithost::fail("atexit refused");
  }
  host.registerAfterDestroy = after;
  // main returns while the callback blocks.
  return exithost::meetingEndedInOnLeaveResult(host, channel);
}
