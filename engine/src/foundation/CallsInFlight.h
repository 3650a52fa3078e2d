#pragma once
// The calls running through one object, each with the thread it runs on: a Scope marks one from
// its start to its return. The object's owner waits for some of them to return before it lets go
// of what they use: those running on one thread (a teardown asked for inside a call there), or
// those begun on other threads before a given moment (an object about to be freed). Calls begun
// later are not waited for, so a steady stream of calls cannot hold the owner back. CallbackSlot
// keeps the same record for the calls it makes to its target.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane {

class CallsInFlight {
public:
    // One call running on the calling thread, from construction to destruction.
    class Scope {
    public:
        explicit Scope(CallsInFlight& calls);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallsInFlight& calls_;
        uint64_t id_;
    };

    // The calls running on one thread at one moment: those begun up to latest (0 for none).
    struct OnThread {
        std::thread::id thread;
        uint64_t latest = 0;
    };

    CallsInFlight() = default;
    CallsInFlight(const CallsInFlight&) = delete;
    CallsInFlight& operator=(const CallsInFlight&) = delete;

    // The calls running on the calling thread now.
    OnThread onThisThread();
    // Whether one of those calls still runs.
    bool inProgress(const OnThread& calls);
    // Returns once none of those calls runs any more.
    void waitUntilReturned(const OnThread& calls);
    // Returns once no call begun before this was called still runs on another thread.
    void waitForOtherThreads();

private:
    struct Call {
        uint64_t id;
        std::thread::id thread;
    };
    bool inProgressLocked(const OnThread& calls) const;

    std::mutex mutex_;
    std::condition_variable returned_;
    uint64_t lastId_ = 0;
    std::vector<Call> calls_;  // one entry per call running
};

}  // namespace orvane
