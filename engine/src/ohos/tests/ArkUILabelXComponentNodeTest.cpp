// The overlay node (painting on draw events, refreshes handed to the UI thread) and the XComponent
// node (its own surface callbacks, the render bound before or after its surface), with the test
// thread as the strict UI thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ace/xcomponent/xcomponent_control.h"
#include "ffrt/timer_control.h"
#include "native_window/native_window_control.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderHost.h"
#include "ohos/tests/NodeTestKit.h"
#include "ohos/tests/OverlayTestKit.h"
#include "ohos/tests/XComponentHostKit.h"

namespace {

using nodetest::NodeTest;
namespace arkui = zv::platform::arkui;

constexpr float kSideVp = 100;  // 200 px at 320 dpi

class LabelNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        label = orvane::ui::makeUiOwned<OrvaneArkUILabelNode>(api);
        label->SetWidth(kSideVp);
        label->SetHeight(kSideVp);
        arkui::flushDrawEvents();  // the refresh of the construction
    }
    void TearDown() override {
        label.reset();
        NodeTest::TearDown();
    }
    bool marked() { return arkui::isDirty(label->GetHandle(), NODE_NEED_RENDER); }
    static size_t markDirtyCalls() {
        size_t n = 0;
        for (const auto& call : arkui::recordedCalls()) n += call.function == "markDirty" ? 1 : 0;
        return n;
    }

    std::shared_ptr<OrvaneArkUILabelNode> label;
};

TEST_F(LabelNodeTest, TouchesPassThroughIt) {
    EXPECT_EQ(ints(label->GetHandle(), NODE_HIT_TEST_BEHAVIOR), std::vector<int32_t>{ARKUI_HIT_TEST_MODE_NONE});
}

TEST_F(LabelNodeTest, ADrawEventPaintsTheOverlayOnTheEventsCanvas) {
    label->onCursorAdded(overlaytest::cursor("u1", "Ann", 100, 100, kOrvaneCursorNone, kOrvaneAlignLeft));
    label->onDrawUpdate();
    ASSERT_TRUE(marked());
    ASSERT_GE(arkui::flushDrawEvents(), 1);
    EXPECT_FALSE(marked());

    const arkui::DrawnPicture picture = arkui::lastPicture(label->GetHandle());
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 200);
    // The label box of a cursor without a picture ends 12 px above the cursor, in its colour.
    const uint8_t* inBox = &picture.rgba[(86u * 200 + 102) * 4];
    EXPECT_EQ(inBox[0], 255);
    EXPECT_EQ(inBox[1], 0);
    EXPECT_EQ(inBox[3], 255);
    const uint8_t* away = &picture.rgba[(180u * 200 + 20) * 4];
    EXPECT_EQ(away[3], 0);
    EXPECT_FALSE(picture.operations.empty());
}

TEST_F(LabelNodeTest, SettingTheRectColourKeepsItAndAsksForARender) {
    EXPECT_EQ(label->GetRectColor(), 0xFFFFE4B5u);
    label->SetRectColor(0xFF00FF00u);
    EXPECT_EQ(label->GetRectColor(), 0xFF00FF00u);
    EXPECT_TRUE(marked());
}

// A remote cursor reported on the engine's work thread: the refresh is handed to the UI thread
// instead of marking the node there.
TEST_F(LabelNodeTest, ARefreshFromAnotherThreadIsMarkedOnTheUiThread) {
    std::thread work([&] {
        label->onCursorAdded(overlaytest::cursor("u2", "Bo", 50, 50, kOrvaneCursorNone, kOrvaneAlignLeft));
        label->onDrawUpdate();
    });
    work.join();
    EXPECT_FALSE(marked());
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(arkui::callsOffUiThread().empty());
}

// A peer's cursor burst asks for many refreshes from the work thread: one task waits for the UI
// thread and marks the node for all of them; a refresh after it ran queues the next one.
TEST_F(LabelNodeTest, RefreshesFromAnotherThreadQueueOneTaskAtATime) {
    std::thread work([&] {
        for (int i = 0; i < 1000; ++i) label->onDrawUpdate();
    });
    work.join();
    EXPECT_EQ(loop.queued(), 1u);
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_TRUE(marked());
    std::thread again([&] { label->onDrawUpdate(); });
    again.join();
    EXPECT_EQ(loop.runPending(), 1);
}

// The laser trail's ticks run on the timer's thread and ask for refreshes there.
TEST_F(LabelNodeTest, LaserTrailTicksRefreshTheNodeOnTheUiThread) {
    label.reset();
    ASSERT_TRUE(zv::platform::setFfrtManualTime(true));
    label = orvane::ui::makeUiOwned<OrvaneArkUILabelNode>(api);
    label->SetWidth(kSideVp);
    label->SetHeight(kSideVp);
    arkui::flushDrawEvents();
    label->showLaser(true);
    label->enableLaserTrail(true);
    label->onUpdateLaser({40, 40});
    arkui::flushDrawEvents();
    std::thread timer([] { zv::platform::advanceFfrtTime(20); });
    timer.join();
    EXPECT_GE(loop.runPending(), 1);
    EXPECT_TRUE(marked());
    label.reset();  // stops the trail's ticks
    loop.runPending();
    EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
    EXPECT_TRUE(zv::platform::setFfrtManualTime(false));
}

// A refresh asked for after the node went reaches nothing.
TEST_F(LabelNodeTest, ARefreshHandedOffForANodeThatWentDoesNothing) {
    std::thread work([&] { label->onDrawUpdate(); });
    work.join();
    label.reset();  // released on the UI thread at once
    const size_t marksBefore = markDirtyCalls();
    EXPECT_EQ(loop.runPending(), 1);
    EXPECT_EQ(markDirtyCalls(), marksBefore);
}

class XComponentNodeTest : public NodeTest {
protected:
    void SetUp() override {
        NodeTest::SetUp();
        node = orvane::ui::makeUiOwned<OrvaneArkUIXComponentNode>(api, "orvane-node-77");
        window = zv::platform::createNativeWindow(64, 48);
        render->nameObject(window, "w");
    }
    void TearDown() override {
        node->SetRender(nullptr);
        node.reset();
        zv::platform::destroyNativeWindow(window);
        NodeTest::TearDown();
    }

    std::shared_ptr<OrvaneArkUIXComponentNode> node;
    std::shared_ptr<xctest::RecordingRender> render = std::make_shared<xctest::RecordingRender>();
    OHNativeWindow* window = nullptr;
};

TEST_F(XComponentNodeTest, RegistersItsOwnSurfaceAndTouchCallbacksUnderItsId) {
    OH_NativeXComponent* component = node->GetNativeXComponent();
    ASSERT_NE(component, nullptr);
    const OH_NativeXComponent_Callback* table = zv::platform::registeredXComponentCallback(component);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->OnSurfaceCreated, &OnSurfaceCreatedCB);
    EXPECT_EQ(table->OnSurfaceChanged, &OnSurfaceChangedCB);
    EXPECT_EQ(table->OnSurfaceDestroyed, &OnSurfaceDestroyedCB);
    EXPECT_EQ(table->DispatchTouchEvent, &DispatchTouchEventCB);
    char id[OH_XCOMPONENT_ID_LEN_MAX + 1] = {};
    uint64_t size = sizeof(id);
    ASSERT_EQ(OH_NativeXComponent_GetXComponentId(component, id, &size), OH_NATIVEXCOMPONENT_RESULT_SUCCESS);
    EXPECT_EQ(std::string(id), "orvane-node-77");
    EXPECT_EQ(ints(node->GetHandle(), NODE_XCOMPONENT_TYPE), std::vector<int32_t>{0});
}

struct ReplayCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    std::vector<std::string> replayed;
};

class XComponentNodeReplay : public XComponentNodeTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(XComponentNodeReplay, WindowAndSizeBeforeTheRenderAreReplayedWhenItIsBound) {
    node->OnSurfaceReady(window);
    node->SetRenderSize(GetParam().width, GetParam().height);
    node->SetRender(render);
    EXPECT_EQ(render->calls(), GetParam().replayed);
}

INSTANTIATE_TEST_SUITE_P(Cases, XComponentNodeReplay,
                         ::testing::Values(ReplayCase{"BothSides", 640, 480, {"surface w", "size 640x480"}},
                                           ReplayCase{"ZeroWidth", 0, 480, {"surface w"}},
                                           ReplayCase{"ZeroHeight", 640, 0, {"surface w"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XComponentNodeTest, ABoundRenderGetsSurfaceSizeAndTouchAtOnceAndUnbindingTakesItsOverlay) {
    node->SetRender(render);
    node->OnSurfaceReady(window);
    node->SetRenderSize(10, 20);
    OH_NativeXComponent_TouchEvent touch{};
    touch.x = 3;
    touch.y = 4;
    node->DispatchTouchEvent(touch);
    node->OnSurfaceDestroyed();
    node->SetRender(nullptr);
    node->DispatchTouchEvent(touch);
    EXPECT_EQ(render->calls(),
              (std::vector<std::string>{"surface w", "size 10x20", "touch 3,4", "surface gone", "overlay none"}));
}

// The render is called with no lock of the node held: a touch that unbinds the render from
// inside it returns.
TEST_F(XComponentNodeTest, ARenderMayCallBackIntoTheNodeFromATouch) {
    node->SetRender(render);
    render->onTouch = [this] {
        node->SetRenderSize(30, 40);
        node->SetRender(nullptr);
    };
    node->DispatchTouchEvent(OH_NativeXComponent_TouchEvent{});
    render->onTouch = nullptr;
    EXPECT_EQ(render->calls(), (std::vector<std::string>{"touch 0,0", "size 30x40", "overlay none"}));
    EXPECT_FALSE(node->HasRender());
}

}  // namespace
