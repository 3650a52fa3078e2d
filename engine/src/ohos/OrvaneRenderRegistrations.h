// Which render is registered with a controller (as its object-update observer) or with an input
// controller (as its callback). Both hold one registration only, so a render that goes must clear
// its own and never the one a newer render made: renders replace one another on different threads
// (a window removed and added again, two host threads adding and removing).
//
// A registration and its record are made in one turn (OrvaneCallTurns), and so is a release, which
// clears the registration only while the record still names the releasing render. No mutex is held
// while the controller is called: clearing an observer waits for reports in flight, which may come
// straight back into the render.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "ohos/OrvaneCallTurns.h"

class OrvaneRenderRegistrations {
public:
    // The process's one record.
    static OrvaneRenderRegistrations& instance();

    // Runs install() (which registers owner with target) and records owner as target's registrant.
    void take(const void* target, const void* owner, const std::function<void()>& install);
    // Runs clear() and forgets the record only while owner is target's registrant; returns whether.
    bool release(const void* target, const void* owner, const std::function<void()>& clear);
    // Whether owner is target's registrant now.
    bool holds(const void* target, const void* owner);

private:
    orvane::OrvaneCallTurns turns_;
    std::mutex mutex_;
    std::map<const void*, const void*> owners_;  // target -> registrant, under mutex_
};
