// Which render the window has follows the host's calls in their order, whichever thread they come
// from and whatever the worker-thread option says; renders are destroyed on a thread that is not
// their own, and the engine's teardown destroys every render it ever made, also those whose
// destruction was put off by a call still running in them.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "engine/tests/EngineViewTestKit.h"

namespace {

using enginetest::ViewRig;

// Keeps the work thread inside one task until end(): calls handed to it queue up meanwhile.
class BusyWorkThread {
public:
    explicit BusyWorkThread(COrvaneWbEngineImpl& engine) {
        auto entered = std::make_shared<std::promise<void>>();
        std::future<void> inside = entered->get_future();
        std::shared_future<void> released = release_.get_future().share();
        engine.loop().post([entered, released] {
            entered->set_value();
            released.wait();
        });
        inside.wait();
    }
    ~BusyWorkThread() { end(); }
    void end() {
        if (!ended_.exchange(true)) release_.set_value();
    }

private:
    std::promise<void> release_;
    std::atomic<bool> ended_{false};
};

void setWorkerThread(COrvaneWbEngineImpl& engine, bool on) {
    uint8_t byte = on ? 1 : 0;
    ASSERT_EQ(engine.setOption(kOptionWorkerThread, &byte, 1), 0);
}

// A host that re-attaches its view (rotation, navigation) removes its window and adds it again
// while the work thread still works on something else: the window ends with the render the add made.
TEST(EngineRenderOrder, RemoveThenAddWhileTheWorkThreadIsBusyKeepsTheNewRender) {
    for (bool workerThread : {false, true}) {
        SCOPED_TRACE(workerThread ? "option 20 on" : "option 20 off");
        ViewRig rig;
        rig.addWindow("xc-1");
        setWorkerThread(*rig.engine, workerThread);
        {
            BusyWorkThread busy(*rig.engine);
            EXPECT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
            EXPECT_EQ(rig.engine->addWhiteBoardView("xc-1"), 0);
        }
        rig.drain();
        EXPECT_EQ(rig.renders->created(), 2);
        EXPECT_EQ(rig.renders->destroyed(), 1);
        ASSERT_EQ(rig.renders->live().size(), 1u);
        EXPECT_EQ(rig.renders->live().front(), rig.renders->latest());
        EXPECT_TRUE(rig.engine->isRenderExist());
        // The window is there and shown by its render: removing it works, a second add is refused.
        EXPECT_EQ(rig.engine->addWhiteBoardView("xc-1"), -2);
        EXPECT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
        rig.drain();
        EXPECT_EQ(rig.renders->destroyed(), 2);
    }
}

// The engine ends while a report on the render's own thread removes the window: the removal comes
// after the work thread has stopped and before the teardown reaches the render. The render is
// destroyed by the teardown, not on its own thread.
TEST(EngineRenderOrder, AWindowRemovedOnTheRenderThreadWhileTheEngineEndsIsNotDestroyedThere) {
    ctltest::Watchdog watchdog("EngineRenderOrder.AWindowRemovedOnTheRenderThreadWhileTheEngineEndsIsNotDestroyedThere");
    ViewRig rig;
    rig.renders->ownThreads = true;
    rig.addWindow("xc-1");
    setWorkerThread(*rig.engine, false);
    COrvaneWbEngineImpl* engine = rig.engine.get();  // rig.engine is null while it is destroyed
    // The host answers the render's report by removing its window, once the work thread has stopped.
    std::promise<void> stopped;
    std::shared_future<void> workThreadStopped = stopped.get_future().share();
    std::promise<int> removed;
    std::shared_future<int> answer = removed.get_future().share();
    std::promise<void> reported;
    rig.sink.setOnReport([&](const std::string& text) {
        if (text.rfind("onErrorReport(", 0) != 0) return;
        reported.set_value();
        workThreadStopped.wait();
        removed.set_value(engine->removeWhiteBoardView("xc-1"));
    });
    // The work thread's last line: the teardown is past stopping it. The teardown's next step that
    // reaches the controller waits there for the removal.
    std::atomic<bool> stopSeen{false};
    EngineLogLines log;
    log.onLine = [&](const std::string& line) {
        if (line.find("COrvaneWbEngineImpl work thread exit...") != std::string::npos && !stopSeen.exchange(true)) {
            stopped.set_value();
        }
    };
    const std::thread::id teardownThread = std::this_thread::get_id();
    rig.controller->onCall = [&](const ControllerCall& call) {
        if (call.name == "onRenderStatus" && std::this_thread::get_id() == teardownThread) answer.wait();
    };
    enginetest::RecordingRender* render = rig.renders->latest();
    std::thread reporter([&] { EXPECT_TRUE(render->reportFromOwnThread()); });
    reported.get_future().wait();  // the report is with the host when the engine starts to end
    rig.engine.reset();
    reporter.join();
    EXPECT_EQ(answer.get(), 0);
    EXPECT_EQ(rig.renders->destroyed(), 1);
    EXPECT_EQ(rig.renders->destroyedOnOwnThread(), 0);
    EXPECT_EQ(rig.renders->runningThreads(), 0);
}

// A PDF completion still queued when the engine ends runs in the work loop's last pass; its report
// makes the host remove the window from inside that call through the render. The render, whose
// destruction waits for the call to return, is destroyed by the teardown all the same.
TEST(EngineRenderOrder, ARenderReleasedInsideItsOwnCallDuringTheTeardownIsDestroyed) {
    ctltest::Watchdog watchdog("EngineRenderOrder.ARenderReleasedInsideItsOwnCallDuringTheTeardownIsDestroyed");
    ViewRig rig;
    rig.addWindow("xc-1");
    COrvaneWbEngineImpl* engine = rig.engine.get();  // rig.engine is null while it is destroyed
    rig.renders->latest()->setOnCall("onPdfLoadComplete",
                                     [engine] { EXPECT_EQ(engine->removeWhiteBoardView("xc-1"), 0); });
    BusyWorkThread busy(*rig.engine);
    ASSERT_EQ(rig.engine->onPdfLoadComplete("wb-doc1", {}), 0);
    // The teardown has stopped the loop when it logs this: the completion then runs in its last pass.
    EngineLogLines log;
    log.onLine = [&](const std::string& line) {
        if (line.find("COrvaneWbEngineImpl::stopWorkerThread") != std::string::npos) busy.end();
    };
    rig.engine.reset();
    EXPECT_EQ(rig.renders->log.named("onPdfLoadComplete").size(), 1u);
    EXPECT_EQ(rig.renders->created(), 1);
    EXPECT_EQ(rig.renders->destroyed(), 1);
    EXPECT_EQ(rig.renders->callsInProgressAtDestroy(), std::vector<int>{0});
}

}  // namespace
