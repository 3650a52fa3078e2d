// The render is never used after its release: a call made through it on another thread holds the
// release (on the work thread) back until it returns, and the work thread, not the caller's thread,
// destroys the render.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "engine/tests/EngineViewTestKit.h"

namespace {

using enginetest::ViewRig;

// Fulfilled once, by whichever side comes first.
struct Once {
    std::promise<void> promise;
    std::atomic<bool> done{false};
    void fire() {
        if (!done.exchange(true)) promise.set_value();
    }
};

TEST(EngineRenderRelease, ACallInProgressHoldsTheReleaseBack) {
    ctltest::Watchdog watchdog("EngineRenderRelease.ACallInProgressHoldsTheReleaseBack");
    // The caller stays inside the render until the release either waits for it (a log line) or,
    // wrongly, destroys the render under it.
    Once releaseProgressed;
    std::shared_future<void> progressed = releaseProgressed.promise.get_future().share();
    EngineLogLines log;
    log.onLine = [&](const std::string& line) {
        if (line.find("COrvaneWbEngineImpl::releaseWhiteboardRender waits for 1 calls in progress") !=
            std::string::npos)
            releaseProgressed.fire();
    };
    ViewRig rig;
    rig.addWindow("xc-1");
    rig.renders->onDestroy = [&] { releaseProgressed.fire(); };
    std::promise<void> inside;
    rig.renders->latest()->setOnSetRenderSize([&] {
        inside.set_value();
        progressed.wait();
    });

    std::thread caller([&] { EXPECT_EQ(rig.engine->setWhiteboardViewSize({320, 240}), 0); });
    inside.get_future().wait();
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    caller.join();
    rig.drain();

    std::thread::id workThread;
    ASSERT_EQ(rig.engine->loop().sync([&] { workThread = std::this_thread::get_id(); }), 0);
    EXPECT_EQ(rig.renders->callsInProgressAtDestroy(), std::vector<int>{0});
    EXPECT_EQ(rig.renders->destroyThreads(), std::vector<std::thread::id>{workThread});
    EXPECT_EQ(rig.renders->latest()->callsAfterDestroy(), 0);
}

TEST(EngineRenderRelease, ACallbackThatCallsBackInWhileTheWindowGoesAndTheEngineEnds) {
    ctltest::Watchdog watchdog("EngineRenderRelease.ACallbackThatCallsBackInWhileTheWindowGoesAndTheEngineEnds");
    ViewRig rig;
    rig.addWindow("xc-1");
    // A render that answers a size change by asking the engine for its view and for the limit: a
    // call back in from inside a call through the slot.
    rig.renders->latest()->setOnSetRenderSize([&] {
        OvPoint offset;
        OvSize size;
        float scale = 0;
        rig.engine->getWhiteboardViewInfo(offset, size, scale);
        rig.engine->onVisionLimited(800, 600);
    });
    std::thread caller([&] {
        for (int i = 0; i < 200; ++i) rig.engine->setWhiteboardViewSize({float(100 + i), 100});
    });
    ASSERT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    caller.join();
    rig.engine.reset();  // teardown with the release possibly still queued
    for (int inProgress : rig.renders->callsInProgressAtDestroy()) EXPECT_EQ(inProgress, 0);
    EXPECT_EQ(rig.renders->destroyed(), 1);
}

// A render released from inside a call made through its own slot on the work thread (the window
// removed from a report the render's call led to): the render outlives that call and goes after it.
TEST(EngineRenderRelease, ARenderReleasedFromInsideItsOwnCallGoesAfterTheCall) {
    ctltest::Watchdog watchdog("EngineRenderRelease.ARenderReleasedFromInsideItsOwnCallGoesAfterTheCall");
    ViewRig rig;
    rig.addWindow("xc-1");
    uint8_t off = 0;
    ASSERT_EQ(rig.engine->setOption(kOptionWorkerThread, &off, 1), 0);
    rig.renders->latest()->setOnSetRenderSize([&] { EXPECT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0); });
    ASSERT_EQ(rig.engine->loop().sync([&] { EXPECT_EQ(rig.engine->setWhiteboardViewSize({320, 240}), 0); }), 0);
    rig.drain();
    EXPECT_EQ(rig.renders->destroyed(), 1);
    EXPECT_EQ(rig.renders->callsInProgressAtDestroy(), std::vector<int>{0});
    EXPECT_EQ(rig.renders->latest()->callsAfterDestroy(), 0);
}

}  // namespace
