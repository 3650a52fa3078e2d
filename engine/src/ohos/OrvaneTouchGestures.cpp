#include "ohos/OrvaneTouchGestures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/LogMessage.h"

namespace {

float distance(OvPoint a, OvPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The point's type as the platform wrote it: read as raw bytes, since any value may arrive and
// an enumeration object holding one outside its range must not be read as such.
int32_t typeOf(const OH_NativeXComponent_TouchPoint& point) {
    int32_t type = -1;
    static_assert(sizeof point.type == sizeof type);
    std::memcpy(&type, &point.type, sizeof type);
    return type;
}

bool knownType(int32_t type) { return type >= OH_NATIVEXCOMPONENT_DOWN && type <= OH_NATIVEXCOMPONENT_CANCEL; }

bool listedId(const OH_NativeXComponent_TouchEvent& event, uint32_t count, int32_t id) {
    for (uint32_t i = 0; i < count; ++i)
        if (event.touchPoints[i].id == id && knownType(typeOf(event.touchPoints[i]))) return true;
    return false;
}

}  // namespace

uint32_t OrvaneTouchGestures::flags() {
    std::lock_guard<std::mutex> lock(mutex_);
    return flags_;
}

void OrvaneTouchGestures::dispatch(const OH_NativeXComponent_TouchEvent& event, Handler& handler) {
    for (const Step& step : steps(event)) {
        switch (step.kind) {
            case Step::Down: handler.mouseDown(step.point); break;
            case Step::Up: handler.mouseUp(step.point); break;
            case Step::Dragged: handler.mouseDragged(step.point); break;
            case Step::Cancelled: handler.touchesCancelled(); break;
            case Step::Pan: handler.handlePan(step.point); break;
            case Step::Scale: handler.handleScale(step.point, step.factor); break;
        }
    }
}

std::vector<OrvaneTouchGestures::Step> OrvaneTouchGestures::steps(const OH_NativeXComponent_TouchEvent& event) {
    std::vector<Step> out;
    const uint32_t count = std::min<uint32_t>(event.numPoints, OH_MAX_TOUCH_POINTS_NUMBER);
    for (uint32_t i = 0; i < count; ++i) {
        const OH_NativeXComponent_TouchPoint& p = event.touchPoints[i];
        if (knownType(typeOf(p)) && !(std::isfinite(p.x) && std::isfinite(p.y))) return out;
    }

    std::lock_guard<std::mutex> lock(mutex_);
    OvPoint primary{0, 0}, second{0, 0};
    bool primarySeen = false, secondSeen = false;
    int primaryType = -1;
    uint32_t listed = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const OH_NativeXComponent_TouchPoint& p = event.touchPoints[i];
        const int32_t type = typeOf(p);
        if (!knownType(type)) continue;
        ++listed;
        const OvPoint at{p.x, p.y};
        if (p.id == 0) {
            primaryType = type;
            primary = at;
            primarySeen = true;
            if (type == OH_NATIVEXCOMPONENT_DOWN) {
                firstStart_ = lastPan_ = at;
                firstId_ = 0;
            } else if (type == OH_NATIVEXCOMPONENT_UP || type == OH_NATIVEXCOMPONENT_CANCEL) {
                firstId_ = -1;  // a lifted finger is no longer tracked
            }
            continue;
        }
        if (type == OH_NATIVEXCOMPONENT_DOWN) {
            if (secondId_ != -1) continue;
            second = secondStart_ = at;
            secondId_ = p.id;
            secondSeen = true;
            startDistance_ = distance(firstStart_, at);
        } else if (p.id == secondId_) {
            second = at;
            secondSeen = true;
            if (type != OH_NATIVEXCOMPONENT_MOVE) secondId_ = -1;
        }
    }
    // An event lists every finger on the surface: one it leaves out has lifted, whether or not
    // its up arrived.
    if (!secondSeen && !listedId(event, count, secondId_)) secondId_ = -1;
    if (!primarySeen) firstId_ = -1;
    if (listed < 2) {
        oneFinger(primarySeen, primaryType, primary, out);
    } else {
        twoFingers(primarySeen, primary, secondSeen, second, out);
    }
    // The pointer acts again once every finger has lifted.
    if (firstId_ == -1 && secondId_ == -1) pointerCancelled_ = false;
    return out;
}

void OrvaneTouchGestures::oneFinger(bool primarySeen, int primaryType, OvPoint primary, std::vector<Step>& out) {
    flags_ = 0;
    // A gesture cancelled the pointer's action: its finger does nothing more (an eraser would
    // otherwise go on outside its action group).
    if (!primarySeen || pointerCancelled_) return;
    switch (primaryType) {
        case OH_NATIVEXCOMPONENT_DOWN: out.push_back({Step::Down, primary, 0}); break;
        case OH_NATIVEXCOMPONENT_UP: out.push_back({Step::Up, primary, 0}); break;
        case OH_NATIVEXCOMPONENT_MOVE: out.push_back({Step::Dragged, primary, 0}); break;
        default: out.push_back({Step::Cancelled, primary, 0}); break;
    }
}

void OrvaneTouchGestures::twoFingers(bool primarySeen, OvPoint primary, bool secondSeen, OvPoint second,
                                     std::vector<Step>& out) {
    // Only fingers this event lists take part: a finger it leaves out has no position in it.
    if (firstId_ == -1 || secondId_ == -1 || !primarySeen || !secondSeen) return;
    const float d = distance(primary, second);
    if (std::fabs(d - startDistance_) >= kPinchStart && (flags_ & kPinch) == 0) {
        flags_ |= kPinch;
        ORVANE_LOG_THIS(LS_INFO) << "dispatchTouchEvent scale begin";
        lastDistance_ = d;
        out.push_back({Step::Cancelled, primary, 0});
        pointerCancelled_ = true;
    }
    if (distance(primary, firstStart_) >= kPanStart && (flags_ & kPan) == 0) {
        flags_ |= kPan;
        ORVANE_LOG_THIS(LS_INFO) << "dispatchTouchEvent pan begin";
        out.push_back({Step::Cancelled, primary, 0});
        pointerCancelled_ = true;
    }
    if ((flags_ & kPan) != 0) {
        out.push_back({Step::Pan, {primary.x - lastPan_.x, primary.y - lastPan_.y}, 0});
        lastPan_ = primary;
    }
    // Fingers at one point give no ratio: such a step is skipped, and the next step scales from
    // the last distance that had one.
    if ((flags_ & kPinch) != 0 && d >= kMinPinchDistance && std::isfinite(d)) {
        const float factor = d / lastDistance_;
        const OvPoint center{primary.x / 2 + second.x / 2, primary.y / 2 + second.y / 2};
        if (lastDistance_ >= kMinPinchDistance && std::isfinite(factor)) out.push_back({Step::Scale, center, factor});
        lastDistance_ = d;
    }
}
