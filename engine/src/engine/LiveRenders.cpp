#include "engine/LiveRenders.h"

#include <algorithm>

#include "ohos/IOrvaneWbRender.h"

void LiveRenders::add(IOrvaneWbRender* render) {
    std::lock_guard<std::mutex> lock(mutex_);
    renders_.push_back(render);
}

void LiveRenders::remove(IOrvaneWbRender* render) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renders_.erase(std::remove(renders_.begin(), renders_.end(), render), renders_.end());
    }
    // Questions begun from here on no longer see the render; those begun before may.
    questions_.waitForOtherThreads();
}

bool LiveRenders::onDrawingThreadOfOne() {
    // Begun before the renders are copied, so a removal that took one out after this waits for it.
    const orvane::CallsInFlight::Scope asking(questions_);
    std::vector<IOrvaneWbRender*> renders;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renders = renders_;
    }
    return std::any_of(renders.begin(), renders.end(), [](IOrvaneWbRender* render) { return render->onOwnThread(); });
}
