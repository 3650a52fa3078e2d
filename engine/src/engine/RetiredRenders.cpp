#include "engine/RetiredRenders.h"

#include "ohos/IOrvaneWbRender.h"

void RetiredRenders::retire(IOrvaneWbRender* render) {
    if (render == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        renders_.push_back(render);
    }
    if (onWorkThread_() && destroyHere() == 0) return;
    // Left for a later task on the work thread; when the work thread takes none, destroyed here
    // if it may go here, else by the teardown.
    if (!post_([this] { destroyHere(); })) destroyHere();
}

bool RetiredRenders::mayGoHere(IOrvaneWbRender* render) { return !render->onOwnThread() && !inCallHere_(render); }

size_t RetiredRenders::destroyHere() {
    // Taken out whole, so two threads never pick the same render; the renders are asked with no
    // lock held, and those that may not go here are put back.
    std::vector<IOrvaneWbRender*> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(renders_);
    }
    std::vector<IOrvaneWbRender*> kept;
    for (IOrvaneWbRender* render : taken) {
        if (mayGoHere(render)) {
            destroy_(render);
        } else {
            kept.push_back(render);
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    renders_.insert(renders_.end(), kept.begin(), kept.end());
    return renders_.size();
}

size_t RetiredRenders::destroyAll() { return destroyHere(); }
