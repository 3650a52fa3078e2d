// A host of libZorviWhiteboard (public headers and the shared library only) that does what the
// public header shows: it opens its board's window, joins, leaves, destroys the engine inside
// onLeaveResult and returns from main at once. The teardown that destroy handed to a thread of the
// library is still running then; it must end before the library's statics are destroyed, so the
// process exits 0 (under the sanitizers too). The host's channel answers each join and leave on a
// thread of its own, as a network channel does.
#include "ExitHost.h"

namespace {

// Static: the channel outlives main, so nothing the library may still hold points at a stack
// object; its answering threads are joined before main returns.
exithost::AnsweringChannel channel;
exithost::LeavingHost host;

}  // namespace

int main() {
  // Back to the process's exit at once: the engine's teardown runs on a thread of the library.
  return exithost::meetingEndedInOnLeaveResult(host, channel);
}
