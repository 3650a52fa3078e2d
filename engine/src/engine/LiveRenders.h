// Every render the engine has made and not destroyed yet, wherever it is held: in the window's
// slot, in a change being applied, among the retired ones. One question is asked of them: whether
// the calling thread is one of their drawing threads. A teardown asked for on such a thread cannot
// run there (it would join the thread it runs on, or the work thread while that destroys the
// render and joins its thread), whether the render is the window's or one removed and not yet
// destroyed.
//
// The renders are asked with no lock held; a render is forgotten before its destruction, which
// waits until no other thread still asks it.
#pragma once

#include <mutex>
#include <vector>

#include "foundation/CallsInFlight.h"

class IOrvaneWbRender;

class LiveRenders {
public:
    LiveRenders() = default;
    LiveRenders(const LiveRenders&) = delete;
    LiveRenders& operator=(const LiveRenders&) = delete;

    // A render just made.
    void add(IOrvaneWbRender* render);
    // A render about to be destroyed: forgotten, and returns once no question that may still ask
    // it runs on another thread.
    void remove(IOrvaneWbRender* render);
    // Whether the calling thread is the drawing thread of a render made and not destroyed.
    bool onDrawingThreadOfOne();

private:
    std::mutex mutex_;
    std::vector<IOrvaneWbRender*> renders_;
    orvane::CallsInFlight questions_;  // the questions being asked, each from its start
};
