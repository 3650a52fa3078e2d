/*
 * Covers Timer and TimerManager: firing times, repeat phase, cancelling, rescheduling or
 * destroying inside callbacks, the computed sleep, shutdown, moves, and use from other threads.
 * The fixture's loop runs on the test thread with a FakeClock installed in its timer manager. Each
 * loopOnce(0) is one non-blocking iteration, so callbacks fire at the exact tick the clock shows.
 * The TimerThreadTest cases instead use a LoopThread and its real clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "LoopTestSupport.h"
#include "evloop/EventLoop.h"
#include "evloop/EventLoopImpl.h"
#include "evloop/Timer.h"
#include "evloop/TimerManager.h"

namespace evloop::test {
namespace {

// A loop driven by hand on the test thread with a fake clock.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(loop.init());
        loop.pimpl()->timerManager()->setClock(clock.fn());
    }
    // Moves the clock one millisecond at a time, running an iteration at each.
    void step(int64_t ms) {
        // Giving every millisecond its own iteration makes the recorded firing time equal the
        // exact expiry.
        for (int64_t i = 0; i < ms; ++i) {
            clock.advance(1);
            loop.loopOnce(0);
        }
    }
    TimerManager& manager() { return *loop.pimpl()->timerManager(); }

    // Declared before loop, so the loop is destroyed first and the clock the manager calls is
    // still alive meanwhile.
    FakeClock clock{5000};
    EventLoop loop;
};

TEST_F(TimerTest, OneShotFiresOnceAtItsDelay) {
    Timer timer(&loop);
    std::vector<int64_t> firedAt;
    ASSERT_TRUE(timer.schedule(40, Timer::kOneShot, [&] { firedAt.push_back(clock.now()); }));
    int64_t start = clock.now();
    step(100);
    // Start 5000 plus delay 40 gives exactly one firing, at 5040.
    EXPECT_EQ(firedAt, (std::vector<int64_t>{start + 40}));
}

TEST_F(TimerTest, ZeroDelayRunsOneTickLater) {
    uint64_t wait = 0;
    manager().checkExpire(&wait);  // brings the wheel time to the current tick
    Timer timer(&loop);
    std::vector<int64_t> firedAt;
    ASSERT_TRUE(timer.schedule(0, Timer::kOneShot, [&] { firedAt.push_back(clock.now()); }));
    // Without moving the clock, the zero-delay timer is not yet due.
    loop.loopOnce(0);
    EXPECT_TRUE(firedAt.empty());
    int64_t start = clock.now();
    step(1);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{start + 1}));
}

// With a period of 1000, a jump to 3500 gives one firing, not three. The next expiry stays on the
// 1000-step grid: 4000, then 5000.
TEST_F(TimerTest, RepeatingTimerSkipsMissedPeriodsAndKeepsPhase) {
    Timer timer(&loop);
    std::vector<int64_t> firedAt;
    int64_t start = clock.now();
    ASSERT_TRUE(timer.schedule(1000, Timer::kRepeating, [&] { firedAt.push_back(clock.now() - start); }));
    clock.advance(3500);  // the loop was blocked
    loop.loopOnce(0);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{3500}));
    step(600);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{3500, 4000}));
    step(1000);
    EXPECT_EQ(firedAt, (std::vector<int64_t>{3500, 4000, 5000}));
}

TEST_F(TimerTest, SameDelayKeepsScheduleDifferentDelayRestarts) {
    Timer timer(&loop);
    std::vector<std::string> fired;
    int64_t start = clock.now();
    ASSERT_TRUE(timer.schedule(100, Timer::kOneShot, [&] { fired.push_back("first@" + std::to_string(clock.now() - start)); }));
    step(50);
    // The delay matches and the timer is armed, so the call keeps the 100 ms expiry and the first
    // callback; only first@100 appears.
    ASSERT_TRUE(timer.schedule(100, Timer::kRepeating, [&] { fired.push_back("second"); }));
    step(60);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@100"}));

    ASSERT_TRUE(timer.schedule(100, Timer::kOneShot, [&] { fired.push_back("third@" + std::to_string(clock.now() - start)); }));
    step(50);
    // A different delay restarts from now: scheduled at 160 with a delay of 30, it fires at 190.
    // The third callback never runs.
    ASSERT_TRUE(timer.schedule(30, Timer::kOneShot, [&] { fired.push_back("fourth@" + std::to_string(clock.now() - start)); }));
    step(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@100", "fourth@190"}));
}

TEST_F(TimerTest, RepeatingCancelledInOwnCallbackIsNotRearmed) {
    Timer timer(&loop);
    int runs = 0;
    ASSERT_TRUE(timer.schedule(10, Timer::kRepeating, [&] {
        ++runs;
        // Cancelling inside its own run stops the re-arm, and the manager holds no timer
        // afterwards.
        timer.cancel();
    }));
    step(100);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(manager().timerCount(), 0);
}

TEST_F(TimerTest, RescheduledInOwnCallbackKeepsNewSchedule) {
    Timer timer(&loop);
    std::vector<std::string> fired;
    int64_t start = clock.now();
    ASSERT_TRUE(timer.schedule(10, Timer::kRepeating, [&] {
        fired.push_back("old@" + std::to_string(clock.now() - start));
        // The new one-shot, scheduled at 10 with a delay of 25, replaces the repeating schedule:
        // it fires at 35, and there is no old@20.
        timer.schedule(25, Timer::kOneShot, [&] { fired.push_back("new@" + std::to_string(clock.now() - start)); });
    }));
    step(100);
    EXPECT_EQ(fired, (std::vector<std::string>{"old@10", "new@35"}));
}

// The callback destroys its own timer: nothing may touch the freed node afterwards (ASan checks).
TEST_F(TimerTest, CallbackMayDestroyItsOwnTimer) {
    for (Timer::Mode mode : {Timer::kOneShot, Timer::kRepeating}) {
        auto timer = std::make_unique<Timer>(&loop);
        // Shared by the callback, so use_count shows whether the callback was released.
        auto captured = std::make_shared<int>(3);
        int runs = 0;
        ASSERT_TRUE(timer->schedule(5, mode, [&, captured] {
            ++runs;
            timer.reset();
            EXPECT_EQ(*captured, 3);  // the running callback itself is still intact
        }));
        step(50);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(timer, nullptr);
        EXPECT_EQ(captured.use_count(), 1);
        EXPECT_EQ(manager().timerCount(), 0);
    }
}

// Both are due at tick 5, and the test expects first to run before second. Destroying second there
// must keep its callback from running.
TEST_F(TimerTest, CallbackMayDestroyAnotherDueTimer) {
    auto first = std::make_unique<Timer>(&loop);
    auto second = std::make_unique<Timer>(&loop);
    int secondRuns = 0;
    ASSERT_TRUE(first->schedule(5, Timer::kOneShot, [&] { second.reset(); }));
    ASSERT_TRUE(second->schedule(5, Timer::kOneShot, [&] { ++secondRuns; }));
    step(10);
    EXPECT_EQ(secondRuns, 0);
}

// The loop sleeps until the next timer that is due, whichever level of the wheel holds it: no
// wake-up at the 256 ms boundaries in between (an idle loop with a 1000 ms timer wakes once a second).
TEST_F(TimerTest, WaitReachesTheNextDueTimerOnAnyLevel) {
    struct Case {
        std::vector<uint32_t> delays;
        // Scheduled at tick t, the wait is measured at t+1, so the expected value is the delay
        // minus one.
        uint64_t wait;  // one millisecond after scheduling
    };
    const Case cases[] = {
        {{7}, 6},                         // level 0
        {{1000}, 999},                    // level 1
        {{100000}, 99999},                // level 2
        {{20000000}, 19999999},           // level 3
        {{100000, 1000, 300}, 299},       // the nearest, across levels
        {{70000, 65000}, 64999},          // level 2 against level 1
        {{UINT32_MAX - 10}, UINT32_MAX - 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "first delay " << c.delays.front());
        // Destroyed at the end of each round, so the next case sees only its own timers.
        std::vector<std::unique_ptr<Timer>> timers;
        for (uint32_t delay : c.delays) {
            timers.push_back(std::make_unique<Timer>(&loop));
            ASSERT_TRUE(timers.back()->schedule(delay, Timer::kOneShot, [] {}));
        }
        uint64_t wait = 0;
        clock.advance(1);
        manager().checkExpire(&wait);
        EXPECT_EQ(wait, c.wait);
    }
}

TEST_F(TimerTest, ShorterTimerScheduledOnLoopThreadIsNotOverslept) {
    Timer longTimer(&loop);
    ASSERT_TRUE(longTimer.schedule(200, Timer::kOneShot, [] {}));
    uint64_t wait = 0;
    clock.advance(1);
    manager().checkExpire(&wait);
    EXPECT_EQ(wait, 199u);
    Timer shortTimer(&loop);
    ASSERT_TRUE(shortTimer.schedule(5, Timer::kOneShot, [] {}));
    // A shorter timer added on the loop thread must lower the wait reported at the same
    // millisecond, from 199 to 5.
    manager().checkExpire(&wait);  // same millisecond
    EXPECT_EQ(wait, 5u);
}

TEST_F(TimerTest, ScheduleFailsAfterLoopIsGone) {
    auto owner = std::make_unique<EventLoop>();
    Timer timer(owner.get());
    auto captured = std::make_shared<int>(1);
    ASSERT_TRUE(timer.schedule(10, Timer::kOneShot, [captured] {}));
    owner.reset();
    // Destroying the loop frees the armed callback. A later schedule fails and keeps no copy of
    // the callback it was given. cancel still works afterwards.
    EXPECT_EQ(captured.use_count(), 1);  // the loop's shutdown destroyed the callback
    EXPECT_FALSE(timer.schedule(10, Timer::kOneShot, [captured] {}));
    EXPECT_EQ(captured.use_count(), 1);
    timer.cancel();
}

TEST_F(TimerTest, ScheduleRefusedAfterShutdown) {
    Timer timer(&loop);
    manager().shutdown();
    EXPECT_FALSE(timer.schedule(10, Timer::kOneShot, [] {}));
}

TEST_F(TimerTest, MovedTimerKeepsItsState) {
    Timer a(&loop);
    int runs = 0;
    ASSERT_TRUE(a.schedule(5, Timer::kOneShot, [&] { ++runs; }));
    Timer b(std::move(a));
    // The moved-from timer keeps no state, while the pending callback moves along with it and runs
    // once.
    EXPECT_EQ(a.pimpl(), nullptr);
    Timer c(&loop);
    c = std::move(b);
    step(10);
    EXPECT_EQ(runs, 1);
}

TEST(TimerThreadTest, ForeignScheduleWakesSleepingLoop) {
    LoopThread runner;
    Timer timer(&runner.loop());
    Latch fired;
    // The loop thread is asleep with an unbounded wait, so scheduling from the test thread must
    // wake it.
    ASSERT_TRUE(timer.schedule(1, Timer::kOneShot, [&] { fired.open(); }));
    EXPECT_TRUE(fired.wait());
}

TEST(TimerThreadTest, ForeignCancelWaitsForRunningCallback) {
    LoopThread runner;
    Timer timer(&runner.loop());
    Latch started;
    Latch release;
    std::atomic<bool> finished{false};
    std::atomic<int> runs{0};
    ASSERT_TRUE(timer.schedule(1, Timer::kRepeating, [&] {
        if (++runs > 1) return;
        started.open();
        release.wait();
        finished.store(true);
    }));
    ASSERT_TRUE(started.wait());
    // The test thread blocks inside cancel until the running callback returns, so another thread
    // has to open release.
    std::thread opener([&] { release.open(); });
    timer.cancel();
    EXPECT_TRUE(finished.load());
    int runsAtCancel = runs.load();
    opener.join();
    // sync runs an empty task on the loop thread, so no further run can still be pending when runs
    // is compared.
    runner.loop().sync([] {});
    EXPECT_EQ(runs.load(), runsAtCancel);
}

TEST(TimerThreadTest, DestroyingTimerFromAnotherThreadWhileItRuns) {
    LoopThread runner;
    auto timer = std::make_unique<Timer>(&runner.loop());
    Latch started;
    std::atomic<bool> finished{false};
    ASSERT_TRUE(timer->schedule(1, Timer::kRepeating, [&] {
        started.open();
        finished.store(true);
    }));
    ASSERT_TRUE(started.wait());
    // Destroying the timer from another thread must wait for the running callback to return.
    timer.reset();
    EXPECT_TRUE(finished.load());
}

// Another thread keeps rescheduling a timer (each schedule wakes the loop) while the loop is
// destroyed: the wake-ups must stop before the loop's poller goes away.
TEST(TimerThreadTest, ScheduleRacingLoopDestructionLeavesThePollerAlone) {
    // The race is timing dependent, so it is repeated 100 times.
    for (int round = 0; round < 100; ++round) {
        auto loop = std::make_unique<EventLoop>();
        ASSERT_TRUE(loop->init());
        Timer timer(loop.get());
        std::atomic<bool> started{false};
        std::thread scheduler([&] {
            started.store(true);
            // Alternating delays: every call re-arms the only timer, which makes it wake the loop.
            for (uint32_t i = 0; timer.schedule(1000 + i % 2, Timer::kOneShot, [] {}); ++i) {
            }
        });
        // Ensures the scheduler thread is running before the loop is destroyed. Its loop ends once
        // schedule returns false.
        spinUntil([&] { return started.load(); });
        loop.reset();
        scheduler.join();
        EXPECT_FALSE(timer.schedule(5, Timer::kOneShot, [] {}));
    }
}

}  // namespace
}  // namespace evloop::test
