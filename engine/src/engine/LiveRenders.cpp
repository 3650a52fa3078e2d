#include "engine/LiveRenders.h"

#include <algorithm>

#include "ohos/IOrvaneWbRender.h"

void LiveRenders::add(IOrvaneWbRender* render) {
    std::lock_guard<std::mutex> lock(mutex_);
    renders_.push_back(render);
}

void LiveRenders::remove(IOrvaneWbRender* render) {
    std::unique_lock<std::mutex> lock(mutex_);
    renders_.erase(std::remove(renders_.begin(), renders_.end(), render), renders_.end());
    // Questions asked from here on no longer see the render; those already asking may.
    const uint64_t before = lastQuestion_;
    const std::thread::id self = std::this_thread::get_id();
    answered_.wait(lock, [&] {
        return std::none_of(asking_.begin(), asking_.end(), [&](const Question& question) {
            return question.id <= before && question.thread != self;
        });
    });
}

bool LiveRenders::onDrawingThreadOfOne() {
    std::vector<IOrvaneWbRender*> renders;
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renders = renders_;
        id = ++lastQuestion_;
        asking_.push_back({id, std::this_thread::get_id()});
    }
    const bool found = std::any_of(renders.begin(), renders.end(),
                                   [](IOrvaneWbRender* render) { return render->onOwnThread(); });
    std::lock_guard<std::mutex> lock(mutex_);
    asking_.erase(std::find_if(asking_.begin(), asking_.end(), [&](const Question& question) {
        return question.id == id;
    }));
    answered_.notify_all();
    return found;
}
