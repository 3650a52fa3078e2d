// One engine with its real render in a stand-in XComponent ("wbR"), the test playing the host, with
// a sink whose reports the test can answer the way a host does, from whatever thread they come on.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ace/xcomponent/touch_script.h"
#include "controller/tests/Watchdog.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/TouchStrokeKit.h"
#include "ohos/COrvaneWbXComponentView.h"
#include "ohos/OrvaneWbRenderMgrOhos.h"
#include "ohos/tests/XComponentHostKit.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/tests/TestImages.h"

namespace {

using namespace std::chrono_literals;
using xctest::HostComponent;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr auto kHangLimit = 30s;
constexpr const char* kWindow = "wbR";

// Records every report; a whole snapshot's completion also runs the host's answer to it.
class HostSink : public RecordingEngineSink {
public:
    void onSnapshotComplete(OrvaneResult result, const std::string& path) override {
        RecordingEngineSink::onSnapshotComplete(result, path);
        std::function<void()> answer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answer = std::move(onSnapshot);
        }
        if (answer) answer();
    }
    void answerSnapshot(std::function<void()> answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        onSnapshot = std::move(answer);
    }

private:
    std::mutex mutex_;
    std::function<void()> onSnapshot;
};

class EngineRenderHost : public ::testing::Test {
protected:
    void SetUp() override {
        board.init();
        board.create();
        cache.setLocalTempPath(cacheDir.path().string().c_str());
        engine = std::make_unique<COrvaneWbEngineImpl>();
        OrvaneWbEngineConfig config;
        config.id = "wb-1";
        config.opaque = true;
        config.renderLocal = true;
        ASSERT_EQ(engine->initialize(config, &cache, nullptr, &sink), 0);
        ASSERT_EQ(engine->onWhiteboardJoined("ch1", "n1"), 0);
        ASSERT_EQ(drain(), 0);
    }
    void TearDown() override { engine.reset(); }

    int drain() { return engine->loop().sync([] {}); }
    IOrvaneWbExternalController& input() {
        IOrvaneWbExternalController* input = nullptr;
        EXPECT_EQ(engine->getWbExternalController(&input), 0);
        return *input;
    }
    void setWorkerThread(bool on) {
        uint8_t byte = on ? 1 : 0;
        ASSERT_EQ(engine->setOption(kOptionWorkerThread, &byte, 1), 0);
    }

    HostComponent board{kWindow, kWidth, kHeight};
    zvtest::TempDir cacheDir;
    orvane::OrvaneCacheMgr cache;
    HostSink sink;
    std::unique_ptr<COrvaneWbEngineImpl> engine;
};

// A whole-page snapshot completes inside a pass and reaches the sink on the render thread; the host
// removes its window there. The render is released on the work thread, not stopped on its own
// thread, and the process goes on: the window can be added again and shows the board.
TEST_F(EngineRenderHost, AWindowRemovedFromASnapshotReportOnTheRenderThreadIsReleasedElsewhere) {
    ctltest::Watchdog watchdog("EngineRenderHost.AWindowRemovedFromASnapshotReportOnTheRenderThreadIsReleasedElsewhere");
    setWorkerThread(false);
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    ASSERT_TRUE(zv::platform::waitForPresentedFrame(board.window, 1, kHangLimit));

    std::promise<std::string> removed;
    sink.answerSnapshot([&] {
        const int result = engine->removeWhiteBoardView(std::string(kWindow));
        removed.set_value(currentThreadName() + " " + std::to_string(result));
    });
    zvtest::TempDir pictures;
    ASSERT_EQ(input().snapshot(kOrvaneSnapshotView, pictures.file("page.png")), 0);
    auto answer = removed.get_future();
    ASSERT_EQ(answer.wait_for(kHangLimit), std::future_status::ready);
    // The thread name as the system keeps it (15 characters).
    EXPECT_EQ(answer.get(), "COrvaneWbRender 0");
    ASSERT_EQ(drain(), 0);

    const uint64_t shown = zv::platform::presentedFrame(board.window).number;
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    EXPECT_TRUE(zv::platform::waitForPresentedFrame(board.window, shown + 1, kHangLimit));
    EXPECT_EQ(engine->removeWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
}

// Touches keep reporting into the engine on the host's UI thread (pinches: each scale step reports
// the view's new scale to the sink there) while the engine ends: no report reaches a sink the
// teardown has let go of, and nothing the touches reach is used after its end.
TEST_F(EngineRenderHost, TheEngineEndsWhilePinchesReportIntoIt) {
    ctltest::Watchdog watchdog("EngineRenderHost.TheEngineEndsWhilePinchesReportIntoIt");
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    std::promise<void> scaleReported;
    std::atomic<bool> reported{false};
    sink.setOnReport([&](const std::string& text) {
        if (text.rfind("onWhiteboardViewInfoUpdate(", 0) == 0 && !reported.exchange(true)) scaleReported.set_value();
    });
    std::atomic<bool> stop{false};
    std::thread ui([&] {
        for (int i = 0; !stop.load(); ++i) {
            // Out and in by turns, so the scale keeps changing within its range.
            const float from = i % 2 == 0 ? 140.0f : 260.0f, to = i % 2 == 0 ? 260.0f : 140.0f;
            zv::platform::TouchScript().down(0, 100, 120).down(1, from, 120).moveTo(1, to, 120, 8).up(1).up(0).queueOn(
                board.component);
            while (zv::platform::queuedTouchEventCount(board.component) > 0)
                zv::platform::fireTouchEvent(board.component, board.window);
        }
    });
    // The pinches reach the engine's reports before it ends.
    ASSERT_EQ(scaleReported.get_future().wait_for(kHangLimit), std::future_status::ready);
    engine.reset();
    stop = true;
    ui.join();
    sink.setOnReport(nullptr);
}

// The window gets its render (surface, size, touches) only once the engine has configured it: a
// pen-down or the set-up pass never meets a render without its controller and input controller.
TEST_F(EngineRenderHost, TheWindowGetsItsRenderOnlyOnceTheRenderIsConfigured) {
    const RenderFactory platform = RenderFactory::platform();
    RenderFactory watched = platform;
    std::vector<bool> boundWhenMade;
    watched.create = [&](void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
        IOrvaneWbRender* made = platform.create(handle, prop, callback);
        auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(kWindow);
        boundWhenMade.push_back(view && view->hasWbRender());
        return made;
    };
    engine->setRenderFactory(watched);
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
    EXPECT_EQ(boundWhenMade, std::vector<bool>{false});
    auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(kWindow);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasWbRender());
    // The set-up pass the window's surface brings draws the board with no further change.
    EXPECT_TRUE(zv::platform::waitForPresentedFrame(board.window, 1, kHangLimit));
    EXPECT_EQ(engine->removeWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
}

// The pen chosen before the engine has any window: the first window's render takes it, so a stroke
// touched on the window is drawn, not a selection.
TEST_F(EngineRenderHost, ThePenChosenBeforeTheFirstWindowDrawsByTouch) {
    ASSERT_EQ(input().setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(drain(), 0);
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    enginetest::touchStroke(board, *engine);
    enginetest::expectStrokeShown(board, kHangLimit);
    EXPECT_EQ(engine->removeWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
}

// The host re-attaches its view (rotation, navigation) with the worker-thread option off while the
// work thread is busy: the render the add made keeps the window, and a pen stroke touched on it
// is drawn.
TEST_F(EngineRenderHost, AWindowRemovedAndAddedWhileTheWorkThreadIsBusyDrawsTheNextStroke) {
    ctltest::Watchdog watchdog("EngineRenderHost.AWindowRemovedAndAddedWhileTheWorkThreadIsBusyDrawsTheNextStroke");
    setWorkerThread(false);
    ASSERT_EQ(input().setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    ASSERT_TRUE(zv::platform::waitForPresentedFrame(board.window, 1, kHangLimit));
    {
        std::promise<void> release, entered;
        ASSERT_EQ(engine->loop().post([&] {
            entered.set_value();
            release.get_future().wait();
        }), 0);
        entered.get_future().wait();
        EXPECT_EQ(engine->removeWhiteBoardView(std::string(kWindow)), 0);
        EXPECT_EQ(engine->addWhiteBoardView(std::string(kWindow)), 0);
        release.set_value();
    }
    ASSERT_EQ(drain(), 0);
    auto view = OrvaneWbRenderMgrOhos::instance()->getXComponentView(kWindow);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->hasWbRender());
    ASSERT_EQ(engine->setWhiteboardViewSize({kWidth, kHeight}), 0);
    enginetest::touchStroke(board, *engine);
    enginetest::expectStrokeShown(board, kHangLimit);
    EXPECT_EQ(engine->removeWhiteBoardView(std::string(kWindow)), 0);
    ASSERT_EQ(drain(), 0);
}

}  // namespace
