/*
 * Records, per target, the one owner registered with it, so that a render clears only a
 * registration it still holds.
 */
#include "ohos/OrvaneRenderRegistrations.h"

OrvaneRenderRegistrations& OrvaneRenderRegistrations::instance() {
    // Never destroyed: a teardown still running while the process exits releases its renders here.
    static auto* registrations = new OrvaneRenderRegistrations();
    return *registrations;
}

void OrvaneRenderRegistrations::take(const void* target, const void* owner, const std::function<void()>& install) {
    auto turn = turns_.take();
    install();
    std::lock_guard<std::mutex> lock(mutex_);
    owners_[target] = owner;
}

bool OrvaneRenderRegistrations::release(const void* target, const void* owner, const std::function<void()>& clear) {
    auto turn = turns_.take();
    // The check and clear() run in the same turn that take() also needs, so a newer render's
    // install cannot fall between them.
    if (!holds(target, owner)) return false;
    clear();
    std::lock_guard<std::mutex> lock(mutex_);
    owners_.erase(target);
    return true;
}

bool OrvaneRenderRegistrations::holds(const void* target, const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = owners_.find(target);
    return it != owners_.end() && it->second == owner;
}
