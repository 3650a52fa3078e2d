// Which render the window has follows the host's calls in their order, whichever thread they come
// from and whatever the worker-thread option says; renders are destroyed on a thread that is not
// their own, and the engine's teardown destroys every render it ever made, also those whose
// destruction was put off by a call still running in them.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "controller/tests/Watchdog.h"
#include "engine/EngineTeardowns.h"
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

// The engine ends while the host, called on the render's own thread (from inside a call the engine
// made on the render, as the render calls the host's view proxy), removes the window: the removal
// comes after the work thread has stopped and before the teardown reaches the render. The render is
// destroyed by the teardown, not on its own thread.
TEST(EngineRenderOrder, AWindowRemovedOnTheRenderThreadWhileTheEngineEndsIsNotDestroyedThere) {
    ctltest::Watchdog watchdog("EngineRenderOrder.AWindowRemovedOnTheRenderThreadWhileTheEngineEndsIsNotDestroyedThere");
    ViewRig rig;
    rig.renders->ownThreads = true;
    rig.addWindow("xc-1");
    setWorkerThread(*rig.engine, false);
    COrvaneWbEngineImpl* engine = rig.engine.get();  // rig.engine is null while it is destroyed
    enginetest::RecordingRender* render = rig.renders->latest();
    // The teardown tells the controller the window's render is going: the host removes its window
    // then, on the render's thread, and the teardown goes on once the removal has answered.
    std::promise<void> teardownReached, inside;
    std::shared_future<void> reached = teardownReached.get_future().share();
    std::promise<int> removed;
    std::shared_future<int> answer = removed.get_future().share();
    const std::thread::id teardownThread = std::this_thread::get_id();
    std::atomic<bool> reachedOnce{false};
    rig.controller->onCall = [&](const ControllerCall& call) {
        if (call.name != "onRenderStatus" || std::this_thread::get_id() != teardownThread) return;
        if (!reachedOnce.exchange(true)) teardownReached.set_value();
        answer.wait();
    };
    render->setOnSetRenderSize([&] {
        if (!render->onOwnThread()) return;
        inside.set_value();
        reached.wait();
        removed.set_value(engine->removeWhiteBoardView("xc-1"));
    });
    std::thread hostOnRenderThread([&] {
        EXPECT_TRUE(render->ownThread()->run([&] { EXPECT_EQ(engine->setWhiteboardViewSize({320, 240}), 0); }));
    });
    inside.get_future().wait();
    rig.engine.reset();
    hostOnRenderThread.join();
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

// The host destroys its engine on the thread of a render whose window it has removed and whose
// destruction still waits behind the busy work thread, outside any report (as from inside a call
// the render makes to the host's view proxy). That thread is the render's own as long as the
// render lives: the teardown goes to a thread of its own instead of running there, where it would
// join the work thread while the work thread destroys that render and joins its thread.
TEST(EngineRenderOrder, ADestroyOnTheThreadOfARemovedRenderNotYetDestroyedIsHandedOff) {
    ctltest::Watchdog watchdog("EngineRenderOrder.ADestroyOnTheThreadOfARemovedRenderNotYetDestroyedIsHandedOff",
                               std::chrono::seconds(60));
    ViewRig rig;
    rig.renders->ownThreads = true;
    rig.addWindow("xc-1");
    setWorkerThread(*rig.engine, false);
    enginetest::RecordingRender* render = rig.renders->latest();
    BusyWorkThread busy(*rig.engine);
    EXPECT_EQ(rig.engine->removeWhiteBoardView("xc-1"), 0);
    EXPECT_FALSE(rig.engine->isRenderExist());
    ASSERT_EQ(rig.renders->live().size(), 1u) << "the removed render waits for the work thread";
    // A teardown that stops the work thread lets it go on: its last pass destroys the render.
    EngineLogLines log;
    log.onLine = [&](const std::string& line) {
        if (line.find("COrvaneWbEngineImpl::stopWorkerThread") != std::string::npos) busy.end();
    };
    IOrvaneWbEngine* engine = rig.engine.release();
    EXPECT_TRUE(render->ownThread()->run([&] { destroyOrvaneWbEngine(engine); }));
    EXPECT_EQ(engine, nullptr);
    busy.end();
    EngineTeardowns::waitAll();
    EXPECT_EQ(log.containing("destroyOrvaneWbEngine on one of the engine's own threads").size(), 1u);
    EXPECT_EQ(rig.renders->destroyed(), 1);
    EXPECT_EQ(rig.renders->destroyedOnOwnThread(), 0);
    EXPECT_EQ(rig.renders->runningThreads(), 0);
}

}  // namespace
