// Turns the host's touch events into one-finger pointer input and two-finger pan and pinch steps.
// The finger with id 0 is the primary finger: alone it is the pointer (down, move, up, cancel).
// With a second finger down, moving the primary finger 15 px from where it went down starts a pan
// (the view follows the primary finger), and changing the fingers' distance by 10 px from where the
// second finger went down starts a pinch (the view scales about their midpoint); either start
// cancels the pointer's gesture. Both end when an event lists fewer than two fingers. A pointer
// whose gesture was cancelled so does nothing more (no move, no up) until every finger has lifted.
//
// Input from the platform is bounded: at most the points an event can hold are read, points of
// an unknown type are ignored, an event with a non-finite position is dropped whole, a finger that
// has lifted or that an event no longer lists is no longer tracked, a gesture step uses only
// fingers the event lists, and a pinch step at a distance near zero is skipped (no zero, infinite
// or NaN scale).
//
// Threads: dispatch may come from any thread; the state is guarded by a mutex that is released
// before the handler is called, so a handler may dispatch again.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ace/xcomponent/native_interface_xcomponent.h"
#include "drawing/OvGeometry.h"

class OrvaneTouchGestures {
public:
    // What a touch becomes; implemented by the render.
    class Handler {
    public:
        virtual void mouseDown(OvPoint point) = 0;
        virtual void mouseUp(OvPoint point) = 0;
        virtual void mouseDragged(OvPoint point) = 0;
        virtual void touchesCancelled() = 0;
        virtual void handlePan(OvPoint delta) = 0;
        virtual void handleScale(OvPoint center, float factor) = 0;
        virtual ~Handler() = default;
    };

    // Gesture flags: bit 0 a pinch is active, bit 1 a pan.
    static constexpr uint32_t kPinch = 1;
    static constexpr uint32_t kPan = 2;
    static constexpr float kPinchStart = 10.0f;
    static constexpr float kPanStart = 15.0f;
    // Below this finger distance a pinch step has no ratio to scale by (nor a scale to reach).
    static constexpr float kMinPinchDistance = 1e-3f;

    void dispatch(const OH_NativeXComponent_TouchEvent& event, Handler& handler);
    uint32_t flags();

private:
    // One call the event turns into.
    struct Step {
        enum Kind { Down, Up, Dragged, Cancelled, Pan, Scale } kind;
        OvPoint point;
        float factor;
    };
    std::vector<Step> steps(const OH_NativeXComponent_TouchEvent& event);
    void oneFinger(bool primarySeen, int primaryType, OvPoint primary, std::vector<Step>& out);
    void twoFingers(bool primarySeen, OvPoint primary, bool secondSeen, OvPoint second, std::vector<Step>& out);

    std::mutex mutex_;
    OvPoint firstStart_{0, 0};
    OvPoint lastPan_{0, 0};
    int32_t firstId_ = -1;
    OvPoint secondStart_{0, 0};
    int32_t secondId_ = -1;
    float startDistance_ = 0;
    float lastDistance_ = 0;
    uint32_t flags_ = 0;
    bool pointerCancelled_ = false;  // a pan or pinch cancelled the pointer; until every finger lifts
};
