/*
 * Tests for the cancellation tokens of EventLoop. A task posted or delayed with a token is
 * dropped, and its closure released, when the token is cancelled, reset, reassigned or destroyed,
 * while tasks without a token still run. Cancelling from inside a task of the token lets that task
 * finish. Cancelling from another thread blocks until a running task of the token returns. Delayed
 * cases run on a FakeClock installed into the timer manager, so each advance fires exactly the
 * timers that are due, and a stress test races two cancellers against a live loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "LoopTestSupport.h"
#include "evloop/EventLoop.h"
#include "evloop/EventLoopImpl.h"
#include "evloop/Timer.h"
#include "evloop/TokenImpl.h"

namespace evloop::test {
namespace {

TEST(TokenTest, CancelledTaskNeverRunsAndIsReleasedByCanceller) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EventLoop::Token token = loop.createToken();
    auto captured = std::make_shared<int>(1);
    bool ran = false;
    ASSERT_EQ(loop.post([captured, &ran] { ran = true; }, &token), kEvOk);
    // The queued closure holds the second reference to captured, so the count shows whether the
    // task is still stored.
    EXPECT_EQ(captured.use_count(), 2);
    // Cancelling from a thread other than the loop's releases the task at once, before any loop
    // iteration runs.
    std::thread([&] { loop.cancel(&token); }).join();
    EXPECT_EQ(captured.use_count(), 1);
    loop.loopOnce(0);
    EXPECT_FALSE(ran);
}

TEST(TokenTest, TaskCancellingItsOwnTokenFinishesAndDropsTheOthers) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EventLoop::Token token = loop.createToken();
    std::vector<int> seen;
    auto captured = std::make_shared<int>(42);
    loop.post(
        [&, captured] {
            seen.push_back(1);
            // The task is the one running, so cancel does not wait on it; the token's other task
            // is dropped from the queue.
            loop.cancel(&token);
            seen.push_back(*captured);  // still intact after cancelling itself
        },
        &token);
    loop.post([&] { seen.push_back(2); }, &token);
    loop.post([&] { seen.push_back(3); });
    loop.loopOnce(0);
    // 2 is missing because its token was cancelled; 3 runs because it was posted without a token.
    EXPECT_EQ(seen, (std::vector<int>{1, 42, 3}));
}

TEST(TokenTest, ForeignCancelWaitsForRunningTask) {
    LoopThread runner;
    EventLoop& loop = runner.loop();
    EventLoop::Token token = loop.createToken();
    // started proves the task is running before the cancel begins, and release holds it there
    // until the canceller thread exists.
    Latch started;
    Latch release;
    std::atomic<bool> finished{false};
    loop.post(
        [&] {
            started.open();
            release.wait();
            finished.store(true);
        },
        &token);
    ASSERT_TRUE(started.wait());
    bool finishedWhenCancelReturned = false;
    std::thread canceller([&] {
        loop.cancel(&token);
        // Read right after cancel returns, so it is true only if cancel waited for the running
        // task to finish.
        finishedWhenCancelReturned = finished.load();
    });
    release.open();
    canceller.join();
    EXPECT_TRUE(finishedWhenCancelReturned);
}

TEST(TokenTest, ResetCancelsPendingAndKeepsTokenUsable) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EventLoop::Token token = loop.createToken();
    std::vector<int> seen;
    loop.post([&] { seen.push_back(1); }, &token);
    // reset cancels task 1 but leaves the token bound to the loop, so the next post is accepted.
    token.reset();
    EXPECT_EQ(loop.post([&] { seen.push_back(2); }, &token), kEvOk);
    loop.loopOnce(0);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(TokenTest, MoveAssignAndDestructionCancel) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    std::vector<int> seen;
    EventLoop::Token token = loop.createToken();
    loop.post([&] { seen.push_back(1); }, &token);
    // Move-assigning a fresh token cancels the tasks of the token it replaces.
    token = loop.createToken();  // cancels task 1
    loop.post([&] { seen.push_back(2); }, &token);
    {
        EventLoop::Token scoped = loop.createToken();
        // scoped goes out of scope at the brace below, which cancels task 3 before any loop
        // iteration.
        loop.post([&] { seen.push_back(3); }, &scoped);
    }
    EventLoop::Token moved(std::move(token));
    // The moved-from token refers to no implementation any more, and task 2 stays with moved, so
    // it runs.
    EXPECT_EQ(token.pimpl(), nullptr);
    loop.loopOnce(0);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(TokenTest, AppendingDropsFinishedEntries) {
    EventLoop loop;
    ASSERT_TRUE(loop.init());
    EventLoop::Token token = loop.createToken();
    for (int i = 0; i < 5; ++i) loop.post([] {}, &token);
    EXPECT_EQ(token.pimpl()->pendingTaskEntries(), 5u);
    loop.loopOnce(0);
    // Posting prunes the entries of tasks that already ran: the five finished entries are dropped
    // and only the new one remains.
    loop.post([] {}, &token);
    EXPECT_EQ(token.pimpl()->pendingTaskEntries(), 1u);
}

class DelayedTokenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loop.init());
        // The loop's timers read time from the fake clock, which moves only through advance.
        loop.pimpl()->timerManager()->setClock(clock.fn());
    }
    // Moves the clock, then runs one non-blocking loop iteration, so due timers fire before
    // advance returns.
    void advance(int64_t ms) {
        clock.advance(ms);
        loop.loopOnce(0);
    }
    // Declared before loop, so the loop is destroyed first while the clock function it holds is
    // still alive.
    FakeClock clock;
    EventLoop loop;
};

TEST_F(DelayedTokenTest, CancelledDelayedTaskNeverRunsOthersDo) {
    EventLoop::Token token = loop.createToken();
    std::vector<int> seen;
    ASSERT_EQ(loop.postDelayed(50, [&] { seen.push_back(1); }, &token), kEvOk);
    ASSERT_EQ(loop.postDelayed(50, [&] { seen.push_back(2); }), kEvOk);
    // At 10 ms neither timer is due, so the cancel removes only task 1, and task 2 fires at 50 ms
    // inside the next advance.
    advance(10);
    loop.cancel(&token);
    advance(100);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(DelayedTokenTest, DelayedTaskRunsAfterItsDelayOnly) {
    std::vector<int64_t> ranAt;
    loop.postDelayed(300, [&] { ranAt.push_back(clock.now()); });
    int64_t start = clock.now();
    // Stepping one millisecond at a time shows the task fires neither early nor twice: ranAt holds
    // exactly start + 300.
    for (int i = 0; i < 400; ++i) advance(1);
    EXPECT_EQ(ranAt, (std::vector<int64_t>{start + 300}));
}

// A delay the wheel cannot hold (here: 2^32 - 1 ms while another timer keeps the wheel time
// behind the clock) never runs; its task is freed by a cancel of its token, else with the loop.
TEST(DelayedTaskTest, UnplaceableDelayIsFreedByCancelOrWithTheLoop) {
    for (bool withToken : {false, true}) {
        SCOPED_TRACE(withToken ? "with token" : "without token");
        FakeClock clock;
        auto loop = std::make_unique<EventLoop>();
        ASSERT_TRUE(loop->init());
        loop->pimpl()->timerManager()->setClock(clock.fn());
        Timer keep(loop.get());
        ASSERT_TRUE(keep.schedule(10, Timer::kOneShot, [] {}));
        // The clock moves without a loop iteration, so the wheel time is 5 ms behind it when the
        // long delay is posted.
        clock.advance(5);
        EventLoop::Token token = loop->createToken();
        auto captured = std::make_shared<int>(1);
        bool ran = false;
        // The post is accepted even though the task can never be placed to fire.
        EXPECT_EQ(loop->postDelayed(UINT32_MAX, [captured, &ran] { ran = true; }, withToken ? &token : nullptr), kEvOk);
        loop->loopOnce(0);
        EXPECT_FALSE(ran);
        if (withToken) {
            loop->cancel(&token);
            EXPECT_EQ(captured.use_count(), 1);
        }
        // Destroying the loop is what frees the closure in the case without a token.
        loop.reset();
        EXPECT_EQ(captured.use_count(), 1);
        EXPECT_FALSE(ran);
    }
}

TEST_F(DelayedTokenTest, DelayedTaskCancellingItsOwnTokenFinishes) {
    EventLoop::Token token = loop.createToken();
    auto captured = std::make_shared<std::string>("alive");
    std::vector<std::string> seen;
    loop.postDelayed(
        5,
        [&, captured] {
            loop.cancel(&token);
            seen.push_back(*captured);
        },
        &token);
    // Same delay and same token, so the first task's cancel drops this one before it fires.
    loop.postDelayed(5, [&] { seen.push_back("other"); }, &token);
    advance(10);
    EXPECT_EQ(seen, (std::vector<std::string>{"alive"}));
    // Both closures, the one that ran and the dropped one, have released captured.
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(DelayedTokenTest, ForeignCancelWhileDelayedTaskRunsWaits) {
    EventLoop::Token token = loop.createToken();
    Latch started;
    Latch release;
    std::atomic<bool> finished{false};
    loop.postDelayed(
        1,
        [&] {
            started.open();
            release.wait();
            finished.store(true);
        },
        &token);
    bool finishedWhenCancelReturned = false;
    std::thread canceller([&] {
        // Both helper threads wait until the task is running; the task itself runs on this thread
        // inside advance.
        started.wait();
        loop.cancel(&token);
        finishedWhenCancelReturned = finished.load();
    });
    std::thread opener([&] {
        started.wait();
        release.open();
    });
    // Blocks inside the delayed task until opener opens release.
    advance(5);
    canceller.join();
    opener.join();
    EXPECT_TRUE(finishedWhenCancelReturned);
}

// Two threads cancelling the same token at once, with its delayed and queued tasks pending or
// firing: every task is dropped or run exactly once, and nothing of the token runs afterwards.
TEST(TokenStressTest, ConcurrentCancelsDropEachTaskOnce) {
    for (bool running : {false, true}) {
        for (int round = 0; round < 150; ++round) {
            SCOPED_TRACE(::testing::Message() << (running ? "running loop" : "idle loop") << ", round " << round);
            LoopThread runner;
            EventLoop& loop = runner.loop();
            // The loop thread is stopped here, so in idle mode nothing fires and every task is
            // still pending when cancelled.
            if (!running) runner.stopAndJoin();  // nothing fires: every task is pending when cancelled
            loop.reset();
            EventLoop::Token token = loop.createToken();
            auto captured = std::make_shared<int>(0);
            std::atomic<int> runs{0};
            // Delays cycle through 0, 1 and 2 ms, and every fourth iteration (i = 0, 4, ..., 20)
            // adds a queued task, which makes 30 tasks in all.
            for (int i = 0; i < 24; ++i) {
                ASSERT_EQ(loop.postDelayed(i % 3, [captured, &runs] { ++runs; }, &token), kEvOk);
                if (i % 4 == 0) loop.post([captured, &runs] { ++runs; }, &token);
            }
            std::atomic<int> arrived{0};
            auto cancel = [&] {
                ++arrived;
                while (arrived.load() < 2) std::this_thread::yield();
                loop.cancel(&token);
            };
            std::thread first(cancel);
            std::thread second(cancel);
            first.join();
            second.join();
            // Every closure, whether it ran or was dropped, has been released by the time both
            // cancels return.
            EXPECT_EQ(captured.use_count(), 1);
            int runsAfterCancel = runs.load();
            if (running) {
                // sync gives any task that could still fire an iteration to do so, and runs must
                // stay unchanged.
                EXPECT_EQ(loop.sync([] {}), kEvOk);
            }
            EXPECT_EQ(runs.load(), runsAfterCancel);
        }
    }
}

}  // namespace
}  // namespace evloop::test
