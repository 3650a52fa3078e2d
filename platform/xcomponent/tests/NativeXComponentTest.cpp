/*
 * Exercises the native XComponent functions through the control hooks of xcomponent_control.h,
 * which create and destroy components, set ids and per-window sizes, force a chosen result for one
 * call, queue touch events and fire the registered callbacks. SetUp points the global g_calls at
 * the fixture's calls_ before anything can fire, and TearDown clears it after destroying the
 * component, so the free callback functions record into the running test only. Each recorded Call
 * keeps the callback's name, component and window. onTouch also fetches the touch event while the
 * callback runs and stores it with its result code, so the tests can compare it after the fact.
 */
#include "ace/xcomponent/xcomponent_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zv::platform;

// One callback invocation; event and touchResult are filled only by onTouch, while the other
// callbacks leave them value-initialised.
struct Call {
    std::string what;
    OH_NativeXComponent* component;
    void* window;
    OH_NativeXComponent_TouchEvent event;  // read inside DispatchTouchEvent
    int32_t touchResult;
};
// Null outside a test; the callbacks dereference it unchecked, so they must only fire between
// SetUp and TearDown.
std::vector<Call>* g_calls = nullptr;

void record(const char* what, OH_NativeXComponent* component, void* window) {
    g_calls->push_back({what, component, window, {}, 0});
}
void onCreated(OH_NativeXComponent* c, void* w) { record("created", c, w); }
void onChanged(OH_NativeXComponent* c, void* w) { record("changed", c, w); }
void onDestroyed(OH_NativeXComponent* c, void* w) { record("destroyed", c, w); }
void onTouch(OH_NativeXComponent* c, void* w) {
    record("touch", c, w);
    // back() is the record pushed by the line above, so the event lands beside its own "touch"
    // entry.
    g_calls->back().touchResult = OH_NativeXComponent_GetTouchEvent(c, w, &g_calls->back().event);
}

class NativeXComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = &calls_;
        component_ = createXComponent("board");
        ASSERT_NE(component_, nullptr);
    }
    void TearDown() override {
        destroyXComponent(component_);
        g_calls = nullptr;
    }
    // A fatal assertion here returns only from this helper, not from the calling test.
    void registerAll() { ASSERT_EQ(OH_NativeXComponent_RegisterCallback(component_, &table_), 0); }

    std::vector<Call> calls_;
    OH_NativeXComponent* component_ = nullptr;
    // Field order is surface created, changed, destroyed, then touch dispatch, matching the four
    // recording functions.
    OH_NativeXComponent_Callback table_{&onCreated, &onChanged, &onDestroyed, &onTouch};
    // Only the addresses matter: two distinct window keys.
    int windowA_ = 0;
    int windowB_ = 0;
};

// An id of exactly OH_XCOMPONENT_ID_LEN_MAX characters is accepted and one character more is
// refused, both by setXComponentId and by createXComponent.
TEST_F(NativeXComponentTest, IdNeedsRoomForTheLongestIdAndItsNul) {
    const std::string longest(OH_XCOMPONENT_ID_LEN_MAX, 'x');
    ASSERT_TRUE(setXComponentId(component_, longest));
    EXPECT_FALSE(setXComponentId(component_, longest + "y"));
    EXPECT_EQ(createXComponent(longest + "y"), nullptr);

    char buffer[OH_XCOMPONENT_ID_LEN_MAX + 1];
    uint64_t size = sizeof(buffer);
    ASSERT_EQ(OH_NativeXComponent_GetXComponentId(component_, buffer, &size), OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
    EXPECT_EQ(std::string(buffer), longest);
    // size comes back as the id's length without its NUL, although the buffer had to hold the NUL
    // too.
    EXPECT_EQ(size, longest.size());

    // A buffer of exactly the id's length leaves no room for the NUL, so the call is refused.
    size = OH_XCOMPONENT_ID_LEN_MAX;
    EXPECT_EQ(OH_NativeXComponent_GetXComponentId(component_, buffer, &size), OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER);
    // A forced result overrides an otherwise valid call.
    setXComponentResult(component_, XComponentCall::GetId, OH_NATIVEXCOMPONENT_RESULT_FAILED);
    size = sizeof(buffer);
    EXPECT_EQ(OH_NativeXComponent_GetXComponentId(component_, buffer, &size), OH_NATIVEXCOMPONENT_RESULT_FAILED);
}

TEST_F(NativeXComponentTest, SizesArePerWindow) {
    setXComponentSurfaceSize(component_, &windowA_, 1280, 720);
    setXComponentSurfaceSize(component_, &windowB_, 300, 200);
    uint64_t width = 0;
    uint64_t height = 0;
    ASSERT_EQ(OH_NativeXComponent_GetXComponentSize(component_, &windowA_, &width, &height), 0);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 720u);
    ASSERT_EQ(OH_NativeXComponent_GetXComponentSize(component_, &windowB_, &width, &height), 0);
    EXPECT_EQ(width, 300u);
    EXPECT_EQ(height, 200u);

    // A window that was never given a size fails rather than reporting zeroes.
    int unknown = 0;
    EXPECT_EQ(OH_NativeXComponent_GetXComponentSize(component_, &unknown, &width, &height),
              OH_NATIVEXCOMPONENT_RESULT_FAILED);
    setXComponentResult(component_, XComponentCall::GetSize, OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER);
    EXPECT_EQ(OH_NativeXComponent_GetXComponentSize(component_, &windowA_, &width, &height),
              OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER);
}

TEST_F(NativeXComponentTest, SurfaceCallbacksReachTheRegisteredTable) {
    // Before registration firing reports false and records nothing; the count of 3 below confirms
    // it.
    EXPECT_FALSE(fireSurfaceCreated(component_, &windowA_));
    registerAll();
    EXPECT_EQ(registeredXComponentCallback(component_), &table_);
    EXPECT_TRUE(fireSurfaceCreated(component_, &windowA_));
    EXPECT_TRUE(fireSurfaceChanged(component_, &windowA_));
    EXPECT_TRUE(fireSurfaceDestroyed(component_, &windowA_));
    ASSERT_EQ(calls_.size(), 3u);
    const char* expected[] = {"created", "changed", "destroyed"};
    for (size_t i = 0; i < calls_.size(); ++i) {
        EXPECT_EQ(calls_[i].what, expected[i]);
        EXPECT_EQ(calls_[i].component, component_);
        EXPECT_EQ(calls_[i].window, &windowA_);
    }
}

// Fills every one of the OH_MAX_TOUCH_POINTS_NUMBER slots, also those past numPoints, so the
// comparison proves the whole array is copied. For base 50 and i 2: x 70, y 48, type 2, pressed;
// timeStamp 50000.
OH_NativeXComponent_TouchEvent makeEvent(uint32_t numPoints, float base) {
    OH_NativeXComponent_TouchEvent event{};
    event.id = 0;
    event.type = OH_NATIVEXCOMPONENT_MOVE;
    event.x = base;
    event.y = base + 1;
    event.timeStamp = static_cast<int64_t>(base) * 1000;
    event.numPoints = numPoints;
    for (uint32_t i = 0; i < OH_MAX_TOUCH_POINTS_NUMBER; ++i) {
        event.touchPoints[i].id = static_cast<int32_t>(i);
        event.touchPoints[i].x = base + static_cast<float>(i) * 10;
        event.touchPoints[i].y = base - static_cast<float>(i);
        event.touchPoints[i].type = static_cast<OH_NativeXComponent_TouchEventType>(i % 4);
        event.touchPoints[i].isPressed = i % 2 == 0;
    }
    return event;
}

TEST_F(NativeXComponentTest, QueuedTouchEventsComeBackInOrderWithAllTenPoints) {
    registerAll();
    const std::vector<OH_NativeXComponent_TouchEvent> events = {makeEvent(1, 5), makeEvent(2, 50),
                                                                makeEvent(OH_MAX_TOUCH_POINTS_NUMBER, 500)};
    for (const auto& event : events) {
        queueTouchEvent(component_, event);
    }
    EXPECT_EQ(queuedTouchEventCount(component_), 3u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_TRUE(fireTouchEvent(component_, &windowA_));
    }
    // The three queued events are consumed, so a fourth fire finds nothing.
    EXPECT_FALSE(fireTouchEvent(component_, &windowA_));
    ASSERT_EQ(calls_.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(calls_[i].touchResult, OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
        const auto& got = calls_[i].event;
        EXPECT_EQ(got.numPoints, events[i].numPoints);
        EXPECT_EQ(got.x, events[i].x);
        EXPECT_EQ(got.timeStamp, events[i].timeStamp);
        for (uint32_t p = 0; p < OH_MAX_TOUCH_POINTS_NUMBER; ++p) {
            EXPECT_EQ(got.touchPoints[p].id, events[i].touchPoints[p].id);
            EXPECT_EQ(got.touchPoints[p].x, events[i].touchPoints[p].x);
            EXPECT_EQ(got.touchPoints[p].y, events[i].touchPoints[p].y);
            EXPECT_EQ(got.touchPoints[p].type, events[i].touchPoints[p].type);
            EXPECT_EQ(got.touchPoints[p].isPressed, events[i].touchPoints[p].isPressed);
        }
    }
    OH_NativeXComponent_TouchEvent event{};
    // windowB_ never received an event, so the fetch fails.
    EXPECT_EQ(OH_NativeXComponent_GetTouchEvent(component_, &windowB_, &event), OH_NATIVEXCOMPONENT_RESULT_FAILED);
    setXComponentResult(component_, XComponentCall::GetTouchEvent, OH_NATIVEXCOMPONENT_RESULT_FAILED);
    EXPECT_EQ(OH_NativeXComponent_GetTouchEvent(component_, &windowA_, &event), OH_NATIVEXCOMPONENT_RESULT_FAILED);
}

// The forced FAILED leaves nothing registered, yet a null table still gives BAD_PARAMETER, so the
// parameter check comes before the forced result.
TEST_F(NativeXComponentTest, RegistrationCanBeRefused) {
    setXComponentResult(component_, XComponentCall::RegisterCallback, OH_NATIVEXCOMPONENT_RESULT_FAILED);
    EXPECT_EQ(OH_NativeXComponent_RegisterCallback(component_, &table_), OH_NATIVEXCOMPONENT_RESULT_FAILED);
    EXPECT_EQ(registeredXComponentCallback(component_), nullptr);
    EXPECT_EQ(OH_NativeXComponent_RegisterCallback(component_, nullptr), OH_NATIVEXCOMPONENT_RESULT_BAD_PARAMETER);
}

TEST_F(NativeXComponentTest, NodesLeadToTheirAttachedComponentUntilDestroyed) {
    // The handle is only an address used as a key.
    auto* node = reinterpret_cast<ArkUI_NodeHandle>(&windowA_);
    EXPECT_EQ(OH_NativeXComponent_GetNativeXComponent(node), nullptr);
    OH_NativeXComponent* other = createXComponent("other");
    attachXComponentToNode(node, other);
    EXPECT_EQ(OH_NativeXComponent_GetNativeXComponent(node), other);
    EXPECT_EQ(OH_NativeXComponent_GetNativeXComponent(nullptr), nullptr);
    // Destroying the component also detaches it from the node.
    destroyXComponent(other);
    EXPECT_EQ(OH_NativeXComponent_GetNativeXComponent(node), nullptr);
}

}  // namespace
