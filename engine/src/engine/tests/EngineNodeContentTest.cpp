// An engine shown in a stand-in NodeContent (node mode): the library builds the node tree, the
// engine makes its render for the NodeContent on its work thread, the board's surface brings
// presented frames and remote cursors appear in the overlay node's draw events. The test thread is
// the host's strict UI thread and runs the tasks the library hands it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ace/xcomponent/xcomponent_control.h"
#include "arkui/node_control.h"
#include "engine/RenderFactory.h"
#include "engine/tests/EngineParticipant.h"
#include "engine/tests/PixelProbe.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneArkUILabelNode.h"
#include "ohos/OrvaneArkUIWbNode.h"
#include "ohos/OrvaneArkUIXComponentNode.h"
#include "ohos/OrvaneWbRenderIds.h"
#include "ohos/OrvaneWhiteboardView.h"
#include "ohos/tests/NodeTestKit.h"

namespace {

using enginetest::EngineParticipant;
using namespace std::chrono_literals;
namespace arkui = zv::platform::arkui;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

OrvaneCursor remoteCursor(float x, float y) {
    OrvaneCursor c;
    c.user = {"peer", "app"};
    c.name = "Peer";
    c.x = x;
    c.y = y;
    c.color = {1, 0, 0, 1};
    return c;
}

class EngineNodeContent : public ::testing::Test {
protected:
    void SetUp() override {
        liveAtStart_ = arkui::liveNodeCount();
        content = arkui::createNodeContent();
        view = createOrvaneWhiteboardView(content, false, false);
        ASSERT_NE(view, nullptr);
        const std::string id = orvane::renderids::toNodeId(content);
        auto registry = OrvaneWbRenderMgrOhos::instance();
        container = registry->getWbNode(id)->GetHandle();
        label = registry->getLabelNode(id).get();
        auto boardNode = registry->getXComponentNode(id);
        board = boardNode->GetHandle();
        component = boardNode->GetNativeXComponent();
        boardNode.reset();

        // The platform's factory, with the opaque switch of the test and the render kept for it.
        RenderFactory factory = RenderFactory::platform();
        factory.create = [this, create = factory.create](void* handle, OrvaneWbRenderProp prop,
                                                          IOrvaneWbRender::Callback* callback) {
            prop.opaque = 0;
            IOrvaneWbRender* made = create(handle, prop, callback);
            render = dynamic_cast<COrvaneWbRenderOhos*>(made);
            return made;
        };
        p.engine().setRenderFactory(factory);
        ASSERT_EQ(p.engine().addWhiteBoardView(static_cast<void*>(content)), 0);
        ASSERT_EQ(p.drain(), 0);
        ASSERT_NE(render, nullptr);
        loop.runPending();

        window = zv::platform::createNativeWindow(kWidth, kHeight);
        zv::platform::setXComponentSurfaceSize(component, window, kWidth, kHeight);
        ASSERT_TRUE(zv::platform::fireSurfaceCreated(component, window));
        ASSERT_EQ(p.engine().setWhiteboardViewSize({kWidth, kHeight}), 0);
        ASSERT_EQ(p.drain(), 0);
        arkui::measureAndLayout(container, kWidth, kHeight);
    }
    // The SDK layer's order: the view goes before the engine's window.
    void TearDown() override {
        destroyOrvaneWhiteboardView(view);
        EXPECT_EQ(p.engine().removeWhiteBoardView(static_cast<void*>(content)), 0);
        EXPECT_EQ(p.drain(), 0);
        loop.runPending();
        zv::platform::destroyNativeWindow(window);
        arkui::disposeNodeContent(content);
        EXPECT_EQ(arkui::liveNodeCount(), liveAtStart_);
    }

    arkui::StrictUiThread strict;
    nodetest::UiTaskLoop loop;
    EngineParticipant p{"p0"};
    ArkUI_NodeContentHandle content = nullptr;
    OrvaneWhiteboardView* view = nullptr;
    ArkUI_NodeHandle container = nullptr;
    ArkUI_NodeHandle board = nullptr;
    OrvaneArkUILabelNode* label = nullptr;  // alive while the view is
    OH_NativeXComponent* component = nullptr;
    COrvaneWbRenderOhos* render = nullptr;  // the engine's
    OHNativeWindow* window = nullptr;

private:
    size_t liveAtStart_ = 0;
};

uint32_t backgroundOf(ArkUI_NodeHandle node) {
    const ArkUI_AttributeItem* item =
        OrvaneWbRenderMgrOhos::instance()->nodeApi()->getAttribute(node, NODE_BACKGROUND_COLOR);
    return item == nullptr || item->size < 1 ? 0xDEADBEEFu : item->value[0].u32;
}

int32_t hitTestModeOf(ArkUI_NodeHandle node) {
    const ArkUI_AttributeItem* item =
        OrvaneWbRenderMgrOhos::instance()->nodeApi()->getAttribute(node, NODE_HIT_TEST_BEHAVIOR);
    return item == nullptr || item->size < 1 ? -1 : item->value[0].i32;
}

TEST_F(EngineNodeContent, TheBoardsSurfaceShowsTheBoardAndARemoteCursorAppearsInTheOverlay) {
    ASSERT_TRUE(zv::platform::waitForPresentedFrame(window, 1, 30s));
    const zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
    EXPECT_EQ(frame.width, kWidth);
    EXPECT_TRUE(enginetest::background(frame.rgba.data(), frame.width, {160, 120}));

    // The render reports a remote cursor from the engine's side: the overlay gets it and a
    // refresh, which reaches the overlay node on the UI thread.
    std::thread work([&] {
        label->onCursorAdded(remoteCursor(100, 100));
        render->onLabelUpdate();
    });
    work.join();
    EXPECT_GE(loop.runPending(), 1);
    ASSERT_GE(arkui::flushDrawEvents(), 1);
    const arkui::DrawnPicture overlay = arkui::lastPicture(label->GetHandle());
    ASSERT_EQ(overlay.width, kWidth);
    ASSERT_EQ(overlay.height, kHeight);
    const uint8_t* inLabel = enginetest::pixelOf(overlay.rgba.data(), overlay.width, 102, 86);
    EXPECT_EQ(inLabel[0], 255);
    EXPECT_EQ(inLabel[3], 255);
    EXPECT_TRUE(enginetest::background(overlay.rgba.data(), overlay.width, {200, 200}));
}

TEST_F(EngineNodeContent, TheRendersSwitchesSetTheBoardNode) {
    // Made with the opaque switch clear: the board is transparent.
    EXPECT_EQ(backgroundOf(board), 0u);
    OvColor background;
    p.controller().getBgColor(background);
    ASSERT_EQ(background.a, 1.0f);
    std::thread work([&] {
        render->setOpaque(true);
        render->enableUIResponse(false);
    });
    work.join();
    EXPECT_EQ(loop.runPending(), 2);
    EXPECT_EQ(backgroundOf(board) >> 24, 0xFFu);
    EXPECT_NE(backgroundOf(board), 0u);
    EXPECT_EQ(hitTestModeOf(board), ARKUI_HIT_TEST_MODE_NONE);
    render->enableUIResponse(true);
    EXPECT_EQ(hitTestModeOf(board), ARKUI_HIT_TEST_MODE_DEFAULT);
}

// The view is destroyed while the engine's side keeps reporting cursors to the render: the render
// lets go of the overlay node first, so nothing freed is painted or refreshed.
TEST_F(EngineNodeContent, DestroyingTheViewBeforeTheEngineWhileCursorsArrive) {
    std::atomic<int> reports{0};
    std::atomic<bool> stop{false};
    std::thread work([&] {
        for (int i = 0; !stop.load(); ++i) {
            render->enableLaserTrail(i % 2 == 0);
            render->onLabelUpdate();
            reports.fetch_add(1);
            reports.notify_all();
        }
    });
    auto waitForReports = [&](int atLeast) {
        for (int seen = reports.load(); seen < atLeast; seen = reports.load()) reports.wait(seen);
    };
    waitForReports(5);
    label = nullptr;
    destroyOrvaneWhiteboardView(view);
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(arkui::nodeContentChildren(content).empty());
    loop.runPending();
    waitForReports(reports.load() + 5);
    stop = true;
    work.join();
    loop.runPending();
}

}  // namespace
