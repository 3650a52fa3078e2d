// Touch scripts: the events a two-finger gesture produces, delivered through a component as the
// UI thread would, and the steps no device can produce.
#include "ace/xcomponent/touch_script.h"
#include "ace/xcomponent/xcomponent_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using namespace zv::platform;

std::vector<OH_NativeXComponent_TouchEvent>* g_received = nullptr;

// ASSERT in a void function only returns from it, so a failed fetch records nothing and shows up
// as a size mismatch later.
void onTouch(OH_NativeXComponent* component, void* window) {
    OH_NativeXComponent_TouchEvent event{};
    ASSERT_EQ(OH_NativeXComponent_GetTouchEvent(component, window, &event), OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
    g_received->push_back(event);
}

struct Expected {
    int32_t id;
    OH_NativeXComponent_TouchEventType type;
    float x, y;
    // pressed runs parallel to fingers, one flag per listed id.
    std::vector<int32_t> fingers;  // touchPoints ids, in order
    std::vector<bool> pressed;
};

TEST(TouchScript, TwoFingerGestureArrivesAsTheDeviceReportsIt) {
    std::vector<OH_NativeXComponent_TouchEvent> received;
    g_received = &received;
    OH_NativeXComponent* component = createXComponent("board");
    OH_NativeXComponent_Callback table{nullptr, nullptr, nullptr, &onTouch};
    ASSERT_EQ(OH_NativeXComponent_RegisterCallback(component, &table), 0);
    int window = 0;

    // Starts at 1000 with a 10 step per event. moveTo from (10,20) to (40,50) in 3 moves gives
    // (20,30), (30,40), (40,50). pause adds 1000 before the next step, so the move after 1040
    // comes at 2050.
    TouchScript(1'000, 10)
        .down(0, 10, 20)
        .moveTo(0, 40, 50, 3)
        .down(3, 100, 100)
        .pause(1'000)
        .move(3, 90, 110)
        .up(0)
        .up(3)
        .queueOn(component);
    // Fires until the queue is drained.
    while (fireTouchEvent(component, &window)) {
    }
    destroyXComponent(component);
    g_received = nullptr;

    // An up still lists its finger, unpressed, at its last position; only the following event
    // drops it.
    const std::vector<Expected> want = {
        {0, OH_NATIVEXCOMPONENT_DOWN, 10, 20, {0}, {true}},
        {0, OH_NATIVEXCOMPONENT_MOVE, 20, 30, {0}, {true}},
        {0, OH_NATIVEXCOMPONENT_MOVE, 30, 40, {0}, {true}},
        {0, OH_NATIVEXCOMPONENT_MOVE, 40, 50, {0}, {true}},
        {3, OH_NATIVEXCOMPONENT_DOWN, 100, 100, {0, 3}, {true, true}},
        {3, OH_NATIVEXCOMPONENT_MOVE, 90, 110, {0, 3}, {true, true}},
        {0, OH_NATIVEXCOMPONENT_UP, 40, 50, {0, 3}, {false, true}},
        {3, OH_NATIVEXCOMPONENT_UP, 90, 110, {3}, {false}},
    };
    const std::vector<int64_t> times = {1'000, 1'010, 1'020, 1'030, 1'040, 2'050, 2'060, 2'070};
    ASSERT_EQ(received.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const OH_NativeXComponent_TouchEvent& e = received[i];
        EXPECT_EQ(e.id, want[i].id);
        EXPECT_EQ(e.type, want[i].type);
        EXPECT_FLOAT_EQ(e.x, want[i].x);
        EXPECT_FLOAT_EQ(e.y, want[i].y);
        EXPECT_EQ(e.timeStamp, times[i]);
        ASSERT_EQ(e.numPoints, want[i].fingers.size());
        for (uint32_t p = 0; p < e.numPoints; ++p) {
            EXPECT_EQ(e.touchPoints[p].id, want[i].fingers[p]);
            EXPECT_EQ(e.touchPoints[p].isPressed, want[i].pressed[p]);
            EXPECT_EQ(e.touchPoints[p].timeStamp, times[i]);
            // Only the point whose id matches the event's own id echoes the event's type and
            // position.
            if (e.touchPoints[p].id == e.id) {
                EXPECT_EQ(e.touchPoints[p].type, e.type);
                EXPECT_FLOAT_EQ(e.touchPoints[p].x, e.x);
                EXPECT_FLOAT_EQ(e.touchPoints[p].y, e.y);
            }
        }
    }
}

// Cancel emits one event listing every finger down, all unpressed.
TEST(TouchScript, CancelLiftsEveryFingerAtOnce) {
    const auto events = TouchScript().down(0, 1, 1).down(1, 2, 2).cancel().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].type, OH_NATIVEXCOMPONENT_CANCEL);
    ASSERT_EQ(events[2].numPoints, 2u);
    EXPECT_FALSE(events[2].touchPoints[0].isPressed);
    EXPECT_FALSE(events[2].touchPoints[1].isPressed);
    EXPECT_EQ(TouchScript().cancel().events().size(), 0u);  // nothing down, nothing to cancel
}

TEST(TouchScript, StepsNoDeviceProducesAreRefused) {
    const std::vector<std::pair<const char*, std::function<void(TouchScript&)>>> cases = {
        {"down twice", [](TouchScript& s) { s.down(1, 0, 0).down(1, 5, 5); }},
        {"move before down", [](TouchScript& s) { s.move(2, 0, 0); }},
        {"moveTo before down", [](TouchScript& s) { s.moveTo(2, 0, 0, 3); }},
        {"up before down", [](TouchScript& s) { s.up(0); }},
        {"up twice", [](TouchScript& s) { s.down(0, 0, 0).up(0).up(0); }},
        {"eleven fingers",
         [](TouchScript& s) {
             // One more down than OH_MAX_TOUCH_POINTS_NUMBER, since the bound is inclusive.
             for (int32_t f = 0; f <= OH_MAX_TOUCH_POINTS_NUMBER; ++f) s.down(f, 0, 0);
         }},
    };
    // Each case runs on a fresh script, so earlier steps cannot leak into it.
    for (const auto& [name, steps] : cases) {
        TouchScript script;
        EXPECT_THROW(steps(script), std::logic_error) << name;
    }
}

}  // namespace
