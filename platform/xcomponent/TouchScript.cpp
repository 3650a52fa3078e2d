/*
 * Builds a finger-by-finger touch sequence as a list of platform touch events. fingers_ holds the
 * fingers currently down; each step validates the finger, updates that list and calls emit. emit
 * snapshots every finger into one event stamped nextNs_, then advances the clock by stepNs_, while
 * pause adds extra time. queueOn then hands the recorded events to a component's queue in order.
 */
#include "ace/xcomponent/touch_script.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ace/xcomponent/xcomponent_control.h"

namespace zv::platform {

TouchScript::TouchScript(int64_t startNs, int64_t stepNs) : nextNs_(startNs), stepNs_(stepNs) {}

TouchScript::Finger* TouchScript::find(int32_t finger) {
    // Returns a pointer into fingers_, which a later push_back or erase invalidates, so callers
    // use it before changing the list.
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [finger](const Finger& f) { return f.id == finger; });
    return it == fingers_.end() ? nullptr : &*it;
}

TouchScript::Finger& TouchScript::fingerDown(int32_t finger, const char* step) {
    Finger* found = find(finger);
    if (found == nullptr) {
        throw std::logic_error(std::string("touch script: ") + step + " of finger " + std::to_string(finger) +
                               ", which is not down");
    }
    return *found;
}

TouchScript& TouchScript::down(int32_t finger, float x, float y) {
    if (find(finger) != nullptr) {
        throw std::logic_error("touch script: finger " + std::to_string(finger) + " is already down");
    }
    // With at most 10 fingers down, emit never writes past the 10-entry touchPoints array.
    if (fingers_.size() >= OH_MAX_TOUCH_POINTS_NUMBER) {
        throw std::logic_error("touch script: more fingers than the platform reports");
    }
    // The finger is added before emitting, so the down event lists it among touchPoints.
    fingers_.push_back({finger, x, y});
    emit(fingers_.back(), OH_NATIVEXCOMPONENT_DOWN);
    return *this;
}

TouchScript& TouchScript::move(int32_t finger, float x, float y) {
    Finger& f = fingerDown(finger, "move");
    f.x = x;
    f.y = y;
    emit(f, OH_NATIVEXCOMPONENT_MOVE);
    return *this;
}

TouchScript& TouchScript::moveTo(int32_t finger, float x, float y, int steps) {
    // The start position is a copy because each move() updates the finger. For example, moving x
    // from 10 to 50 in 4 steps gives 20, 30, 40, 50. Steps of 0 or fewer emit nothing.
    const Finger from = fingerDown(finger, "move");
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(finger, from.x + (x - from.x) * t, from.y + (y - from.y) * t);
    }
    return *this;
}

TouchScript& TouchScript::up(int32_t finger) {
    // Emitting before the erase keeps the lifting finger in touchPoints, marked as not pressed.
    const Finger lifted = fingerDown(finger, "up");
    emit(lifted, OH_NATIVEXCOMPONENT_UP);
    std::erase_if(fingers_, [finger](const Finger& f) { return f.id == finger; });
    return *this;
}

TouchScript& TouchScript::cancel() {
    if (!fingers_.empty()) {
        // Reports the first finger down as the changed one; emit marks every finger as not pressed
        // on a cancel. With no fingers down, no event is emitted.
        emit(fingers_.front(), OH_NATIVEXCOMPONENT_CANCEL);
        fingers_.clear();
    }
    return *this;
}

TouchScript& TouchScript::pause(int64_t ns) {
    // Adds to the regular step. With the default 16 ms step, pause(50 ms) puts the next event 66
    // ms after the previous one.
    nextNs_ += ns;
    return *this;
}

void TouchScript::emit(const Finger& changed, OH_NativeXComponent_TouchEventType type) {
    OH_NativeXComponent_TouchEvent event{};
    event.id = changed.id;
    event.x = event.screenX = changed.x;
    event.y = event.screenY = changed.y;
    event.type = type;
    event.timeStamp = nextNs_;
    const bool lifting = type == OH_NATIVEXCOMPONENT_UP || type == OH_NATIVEXCOMPONENT_CANCEL;
    for (const Finger& f : fingers_) {
        OH_NativeXComponent_TouchPoint& point = event.touchPoints[event.numPoints++];
        point.id = f.id;
        point.x = point.screenX = f.x;
        point.y = point.screenY = f.y;
        // Fingers other than the changed one are reported as MOVE.
        point.type = f.id == changed.id ? type : OH_NATIVEXCOMPONENT_MOVE;
        point.timeStamp = nextNs_;
        // On UP only the changed finger is released; on CANCEL every finger is.
        point.isPressed = !(lifting && (f.id == changed.id || type == OH_NATIVEXCOMPONENT_CANCEL));
    }
    events_.push_back(event);
    // Advances after recording, so the first event carries startNs exactly.
    nextNs_ += stepNs_;
}

void TouchScript::queueOn(OH_NativeXComponent* component) const {
    for (const OH_NativeXComponent_TouchEvent& event : events_) queueTouchEvent(component, event);
}

}  // namespace zv::platform
