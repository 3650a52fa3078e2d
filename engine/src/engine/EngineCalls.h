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

#include "foundation/CallsInFlight.h"

// The calls of one engine (CallsInFlight), and whether the calling thread is inside a call of any
// engine of the process (a thread an engine's teardown may be waiting for).
class EngineCalls : public orvane::CallsInFlight {
public:
    // One engine call on the calling thread, from construction to destruction.
    class Scope {
    public:
        explicit Scope(EngineCalls& calls);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        orvane::CallsInFlight::Scope inFlight_;
    };

    // Whether the calling thread is inside a call of any engine of the process.
    static bool anyOnThisThread();
};
