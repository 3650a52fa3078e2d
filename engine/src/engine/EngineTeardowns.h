// Teardowns of engines whose destruction was asked for on one of their own threads: inside one of
// their calls (a report to the host on the work thread, on a render's thread or on a host thread
// the report came on) or on the work thread or a render's thread itself. Run there, the teardown
// would stop and join the thread it runs on, or free the engine under the call still running in
// it; it runs on a thread of its own instead, which waits for that call to return first.
//
// The threads are joined, never detached: each hand-off joins the threads of the teardowns that
// have ended, and the process's exit waits for those still running. The first hand-off registers
// that exit wait with atexit: exit runs the atexit functions and the destructors of statics in the
// reverse order of their registration, so it waits before any static made until then is destroyed
// (the engine's own process-wide objects that a teardown reaches are never destroyed). A later hand-off
// registers it again only when a platform library made its statics since (a render's first EGL
// set-up: ExitWait), not once per teardown. Since a teardown waits for the call
// that asked for it, exit so also waits for that report to return. The wait is skipped on a thread
// that a teardown may be waiting for (a host that ends the process from inside a report).
#pragma once

#include <cstddef>
#include <functional>

class EngineTeardowns {
public:
    // Runs teardown (which throws nothing) on a new thread. Without a thread (the system refused
    // one) it is logged and not run: an engine left alive is safer than one freed under its own
    // caller.
    static void handOff(std::function<void()> teardown) noexcept;
    // Returns once every teardown handed off so far has ended and its thread is joined; at once on
    // a thread a teardown may be waiting for.
    static void waitAll() noexcept;
    // False on a thread that a teardown may be waiting for or have to join: a teardown's own
    // thread, one inside an engine call, an engine's work thread or a render's drawing thread.
    static bool mayWaitForTeardowns();
    // How often the exit wait was registered with atexit in this process (tests).
    static size_t exitWaitRegistrations();
};
