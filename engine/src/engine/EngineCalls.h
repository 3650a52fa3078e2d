// The engine calls in progress, by thread. Every way a thread enters an engine holds a Scope while
// it runs there: the IOrvaneWbEngine operations (on the host's threads, or on the work thread once
// handed off), the controller's and the render's reports to the engine (whatever thread they come
// on: a touch's, a drawing pass's, the work thread) and the download helper's domain switch.
//
// The engine reports to the host from inside such calls, and the call goes on using the engine
// after the report has returned (a received message goes to the data observer and then to the
// controller, which reports again as it applies it). A host that destroys its engine from inside a
// report therefore has the teardown handed to a thread of its own (destroyOrvaneWbEngine), which
// first waits until the calls that were in progress on the asking thread have returned. Calls that
// begin after the destroy are not waited for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class EngineCalls {
public:
    // One call in progress on the calling thread, from construction to destruction.
    class Scope {
    public:
        explicit Scope(EngineCalls& calls);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        EngineCalls& calls_;
        uint64_t id_;
    };

    // The calls in progress on one thread at one moment: the latest of them (0 for none).
    struct OnThread {
        std::thread::id thread;
        uint64_t latest = 0;
    };

    EngineCalls() = default;
    EngineCalls(const EngineCalls&) = delete;
    EngineCalls& operator=(const EngineCalls&) = delete;

    // The calls in progress on the calling thread now.
    OnThread onThisThread();
    // Whether one of those calls is still in progress.
    bool inProgress(const OnThread& calls);
    // Returns once none of those calls is in progress any more.
    void waitUntilReturned(const OnThread& calls);

    // Whether the calling thread is inside a call of any engine of the process.
    static bool anyOnThisThread();

private:
    struct Call {
        uint64_t id;
        std::thread::id thread;
    };
    bool inProgressLocked(const OnThread& calls) const;

    std::mutex mutex_;
    std::condition_variable returned_;
    uint64_t lastId_ = 0;
    std::vector<Call> calls_;  // one entry per call in progress
};
