// Teardowns of engines whose destruction was asked for on one of their own threads: from inside one
// of their reports (on the work thread, on a render's thread or on a host thread the report came
// on) or on the work thread itself. Run there, the teardown would stop and join the thread it runs
// on, or free the engine under the report still running in it; it runs on a thread of its own
// instead, which waits for the report to return as any other destroying thread does.
#pragma once

#include <functional>

class EngineTeardowns {
public:
    // Runs teardown (which throws nothing) on a new thread. Without a thread (the system refused
    // one) it is logged and not run: an engine left alive is safer than one freed under its own
    // caller.
    static void handOff(std::function<void()> teardown) noexcept;
    // Returns once every teardown handed off so far has ended; nothing when called on one of them.
    static void waitAll() noexcept;
};
