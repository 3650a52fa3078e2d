// Initialisation, the hand-off onto the work loop, waitProgress and cleanup.
#include <future>
#include <thread>

#include "input/tests/InputTestKit.h"
#include "input/tests/LoopThread.h"

namespace {

// An input controller initialised on a loop that a thread of its own runs, with cursor sync on.
class InputOnWorkLoop : public ::testing::Test {
protected:
    // The loop belongs to work's own thread, so calls made from the test thread are posted to it
    // rather than run at once.
    void SetUp() override {
        ASSERT_EQ(input->initialize(&work.loop, controller), 0);
        input->enableCursorSync(true);
    }
    void TearDown() override { input->cleanup(); }

    // Declared before controller and input, so it is destroyed after them; its destructor stops
    // and joins the loop thread last.
    LoopThread work;
    std::shared_ptr<RecordingWbController> controller = std::make_shared<RecordingWbController>();
    std::shared_ptr<COrvaneWbExternalControllerImpl> input = std::make_shared<COrvaneWbExternalControllerImpl>();
};

TEST(InputControllerInit, NullArgumentsAreRefusedAndNothingRunsBeforeInitialisation) {
    evloop::EventLoop loop;
    auto controller = std::make_shared<RecordingWbController>();
    COrvaneWbExternalControllerImpl input;
    // Either null argument gives -4 and registers no observer.
    EXPECT_EQ(input.initialize(nullptr, controller), -4);
    EXPECT_EQ(input.initialize(&loop, nullptr), -4);
    EXPECT_EQ(controller->observer(), nullptr);
    // Before a successful initialise, the cursor, laser and view calls return -8.
    EXPECT_EQ(input.onCursorPos({1, 1}, true, kOrvaneAlignLeft), -8);
    EXPECT_EQ(input.onCursorClear(true), -8);
    EXPECT_EQ(input.onLaserCheck(), -8);
    EXPECT_EQ(input.onViewClose(), -8);
    bool canUndo = true, canRedo = true;
    EXPECT_EQ(input.getUndoRedoStatus(canUndo, canRedo), 0);
    EXPECT_TRUE(canUndo && canRedo) << "without an undo manager the arguments stay as they were";
    input.waitProgress();  // returns at once before initialisation
    EXPECT_TRUE(controller->calls().empty());
}

TEST(InputControllerInit, InitialiseRegistersTheObserverAndMakesTheUndoManager) {
    evloop::EventLoop loop;  // not run: initialisation needs only the loop object
    auto controller = std::make_shared<RecordingWbController>();
    COrvaneWbExternalControllerImpl input;
    ASSERT_EQ(input.initialize(&loop, controller), 0);
    // initialise registers the input itself, through its cmdObserver base, as the controller's
    // observer.
    EXPECT_EQ(controller->observer(), static_cast<IOrvaneWbController::cmdObserver*>(&input));
    bool canUndo = true, canRedo = true;
    EXPECT_EQ(input.getUndoRedoStatus(canUndo, canRedo), 0);
    // A fresh undo manager has nothing to undo or redo.
    EXPECT_FALSE(canUndo);
    EXPECT_FALSE(canRedo);
    EXPECT_EQ(input.getActionCount(), 0u);
    input.cleanup();
}

TEST_F(InputOnWorkLoop, CallsFromAnotherThreadRunOnTheLoopAndWaitProgressDrainsThem) {
    // The test thread is not the loop's, so calls must switch threads.
    EXPECT_TRUE(input->needSwitchThread());
    // Twenty positions, x = 0 to 19, are posted; waitProgress then blocks until the loop has run
    // them all.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(input->onCursorPos({float(i), 0}, true, kOrvaneAlignLeft), 0);
    input->waitProgress();
    const auto sentCalls = controller->calls("sendCursorResourceInfo");
    ASSERT_EQ(sentCalls.size(), 20u) << "every posted position has run when waitProgress returns";
    for (size_t i = 0; i < sentCalls.size(); ++i) {
        // Each send ran on the work thread, in posting order, so x equals its index.
        EXPECT_EQ(sentCalls[i].thread, work.id());
        EXPECT_EQ(sentCalls[i].point.x, float(i)) << "posted in order";
    }
}

TEST_F(InputOnWorkLoop, OnTheLoopThreadACallRunsBeforeItReturns) {
    size_t sentBeforeReturn = 0;
    bool switchThere = true;
    // sync runs the lambda on the loop's thread and waits for it; there no switch is needed and
    // onCursorPos sends before it returns, so one send is counted.
    ASSERT_EQ(work.loop.sync([&] {
        switchThere = input->needSwitchThread();
        input->onCursorPos({3, 4}, true, kOrvaneAlignLeft);
        sentBeforeReturn = controller->calls("sendCursorResourceInfo").size();
        input->waitProgress();  // on the loop's own thread it returns at once
    }),
              0);
    EXPECT_FALSE(switchThere);
    EXPECT_EQ(sentBeforeReturn, 1u);
}

TEST_F(InputOnWorkLoop, AfterCleanupCallsRunOnTheCaller) {
    // After cleanup no switch is needed, and the send runs on the test thread.
    input->cleanup();
    EXPECT_FALSE(input->needSwitchThread());
    ASSERT_EQ(input->onCursorPos({1, 2}, true, kOrvaneAlignLeft), 0);
    const auto sentCalls = controller->calls("sendCursorResourceInfo");
    ASSERT_EQ(sentCalls.size(), 1u);
    EXPECT_EQ(sentCalls[0].thread, std::this_thread::get_id());
}

TEST_F(InputOnWorkLoop, WaitProgressReturnsOnceTheLoopHasStopped) {
    work.stop();
    input->waitProgress();  // the loop refuses the task: no wait
    // The call still returns 0 although the stopped loop never runs the send.
    EXPECT_EQ(input->onCursorPos({1, 2}, true, kOrvaneAlignLeft), 0);
    EXPECT_TRUE(controller->calls("sendCursorResourceInfo").empty()) << "a stopped loop drops the hand-off";
}

TEST(InputControllerThreads, CleanupWaitsForAWaitInProgressOnAnotherThread) {
    // A host thread keeps waiting on the loop while the owner stops the loop and cleans up; the
    // loop may be destroyed as soon as cleanup returns.
    auto controller = std::make_shared<RecordingWbController>();
    auto input = std::make_shared<COrvaneWbExternalControllerImpl>();
    auto work = std::make_unique<LoopThread>();
    ASSERT_EQ(input->initialize(&work->loop, controller), 0);
    std::atomic<bool> done{false};
    std::promise<void> firstWait;
    // The host waits once, signals, then keeps waiting until done, while the owner stops, cleans
    // up and destroys the loop.
    std::thread host([&] {
        input->waitProgress();
        firstWait.set_value();
        while (!done) input->waitProgress();
    });
    firstWait.get_future().wait();
    work->stop();
    // Cleanup must wait out any waitProgress in progress, because the next line destroys the loop
    // while the host keeps calling.
    input->cleanup();
    work.reset();
    done = true;
    host.join();
}

}  // namespace
