/*
 * Tests of the process-wide timer scheduler through its C interface and test controls.
 * ManualTimerTest turns manual time on before each test, which also restarts it at 0. Afterwards
 * it requires that no timer is left, because setFfrtManualTime refuses to switch back while timers
 * exist. Recorder notes the thread of each callback and wakes waiters, so real-time tests can
 * block, with a generous time limit, until enough callbacks have run.
 */
#include "ffrt/timer.h"
#include "ffrt/timer_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using zv::platform::activeFfrtTimerCount;
using zv::platform::advanceFfrtTime;
using zv::platform::setFfrtManualTime;

constexpr ffrt_qos_t kQos = ffrt_qos_default;

// Holds the thread id of every call, guarded by its own mutex; `changed` lets a test wait for a
// given count.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;

    static void onTimer(void* data) {
        auto* self = static_cast<Recorder*>(data);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->threads.push_back(std::this_thread::get_id());
        self->changed.notify_all();
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return threads.size();
    }
};

class ManualTimerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setFfrtManualTime(true)); }
    // The count is checked first, because a leftover timer would also make the switch back to real
    // time fail.
    void TearDown() override {
        EXPECT_EQ(activeFfrtTimerCount(), 0u);
        EXPECT_TRUE(setFfrtManualTime(false));
    }
};

TEST_F(ManualTimerTest, OneShotFiresOnceWhenDueOnTheAdvancingThread) {
    Recorder rec;
    const ffrt_timer_t id = ffrt_timer_start(kQos, 20, &rec, &Recorder::onTimer, false);
    ASSERT_GE(id, 0);
    // Started at manual time 0 with timeout 20, so it is due at 20: 19 ms is one short and the
    // next 1 ms reaches it.
    advanceFfrtTime(19);
    EXPECT_EQ(rec.count(), 0u);
    advanceFfrtTime(1);
    ASSERT_EQ(rec.count(), 1u);
    // In manual mode the callback runs inside advanceFfrtTime, on the test's own thread.
    EXPECT_EQ(rec.threads[0], std::this_thread::get_id());
    advanceFfrtTime(100);
    EXPECT_EQ(rec.count(), 1u);
    EXPECT_EQ(activeFfrtTimerCount(), 0u);
    // A one-shot timer is erased after its callback, so its handle is no longer known.
    EXPECT_EQ(ffrt_timer_stop(kQos, id), -1);  // already gone
}

TEST_F(ManualTimerTest, RepeatingTimerFiresEveryPeriodUntilStopped) {
    Recorder rec;
    const ffrt_timer_t id = ffrt_timer_start(kQos, 20, &rec, &Recorder::onTimer, true);
    // Due at 20, 40, 60, 80 and 100 gives 5 runs; the next is due at 120, which the later +10
    // (110) misses and the second +10 reaches.
    advanceFfrtTime(100);
    EXPECT_EQ(rec.count(), 5u);
    advanceFfrtTime(10);
    EXPECT_EQ(rec.count(), 5u);
    advanceFfrtTime(10);
    EXPECT_EQ(rec.count(), 6u);
    EXPECT_EQ(ffrt_timer_stop(kQos, id), 0);
    advanceFfrtTime(100);
    EXPECT_EQ(rec.count(), 6u);
}

TEST_F(ManualTimerTest, RefusedStartsAndStops) {
    // A null callback is refused before a handle is handed out.
    EXPECT_EQ(ffrt_timer_start(kQos, 20, nullptr, nullptr, true), -1);
    Recorder rec;
    const ffrt_timer_t id = ffrt_timer_start(kQos, 20, &rec, &Recorder::onTimer, true);
    EXPECT_FALSE(setFfrtManualTime(false));  // timers exist
    // A QoS mismatch is refused and leaves the timer in place, so the stop with kQos below still
    // succeeds.
    EXPECT_EQ(ffrt_timer_stop(ffrt_qos_user_initiated, id), -1);
    EXPECT_EQ(ffrt_timer_stop(kQos, id + 1000), -1);
    EXPECT_EQ(ffrt_timer_stop(kQos, id), 0);
    EXPECT_EQ(ffrt_timer_stop(kQos, id), -1);
}

// Each call tries to stop its own timer and records the result.
struct SelfStopper {
    ffrt_timer_t id = -1;
    std::vector<int> results;
    static void onTimer(void* data) {
        auto* self = static_cast<SelfStopper*>(data);
        self->results.push_back(ffrt_timer_stop(kQos, self->id));
    }
};

TEST_F(ManualTimerTest, StopFromItsOwnCallbackIsRefusedAndTheTimerKeepsRunning) {
    SelfStopper stopper;
    stopper.id = ffrt_timer_start(kQos, 20, &stopper, &SelfStopper::onTimer, true);
    // It fires at 20 and 40; both self-stops return -1, and the timer stays registered until the
    // test stops it.
    advanceFfrtTime(40);
    EXPECT_EQ(stopper.results, (std::vector<int>{-1, -1}));
    EXPECT_EQ(activeFfrtTimerCount(), 1u);
    EXPECT_EQ(ffrt_timer_stop(kQos, stopper.id), 0);
}

TEST(RealTimeTimerTest, RepeatingTimerFiresOnTheWorkerThread) {
    Recorder rec;
    const ffrt_timer_t id = ffrt_timer_start(kQos, 2, &rec, &Recorder::onTimer, true);
    {
        std::unique_lock<std::mutex> lock(rec.mutex);
        ASSERT_TRUE(rec.changed.wait_for(lock, std::chrono::seconds(10), [&] { return rec.threads.size() >= 3; }));
    }
    // Once stop has returned, no callback of this timer may run again, so the count taken next
    // must not grow.
    EXPECT_EQ(ffrt_timer_stop(kQos, id), 0);
    const size_t afterStop = rec.count();
    for (auto thread : rec.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    EXPECT_EQ(activeFfrtTimerCount(), 0u);
    // A stop that has returned leaves no callback behind: a fresh timer's first run comes after
    // every earlier callback on the single worker.
    Recorder later;
    // Timeout 0 is due at once, so the worker runs it on its next pass.
    const ffrt_timer_t next = ffrt_timer_start(kQos, 0, &later, &Recorder::onTimer, false);
    {
        std::unique_lock<std::mutex> lock(later.mutex);
        ASSERT_TRUE(later.changed.wait_for(lock, std::chrono::seconds(10), [&] { return !later.threads.empty(); }));
    }
    EXPECT_EQ(rec.count(), afterStop);
    ffrt_timer_stop(kQos, next);  // a one-shot counts until its callback returns; gone after this
    EXPECT_EQ(activeFfrtTimerCount(), 0u);
}

// The callback blocks until released; a stop issued meanwhile must not return before it ends.
struct BlockingCallback {
    // Guards entered and release; the callback holds it while blocked, except inside the wait.
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    // Atomic because the stopper thread reads it without taking the mutex.
    std::atomic<bool> finished{false};

    static void onTimer(void* data) {
        auto* self = static_cast<BlockingCallback*>(data);
        std::unique_lock<std::mutex> lock(self->mutex);
        self->entered = true;
        self->changed.notify_all();
        // Keeps the worker inside the callback, so the timer stays marked as running.
        self->changed.wait(lock, [&] { return self->release; });
        self->finished = true;
    }
};

TEST(RealTimeTimerTest, StopWaitsForARunningCallback) {
    BlockingCallback cb;
    // Repeating with timeout 0, which re-arms 1 ms later after each run; the test needs only the
    // first run.
    const ffrt_timer_t id = ffrt_timer_start(kQos, 0, &cb, &BlockingCallback::onTimer, true);
    {
        std::unique_lock<std::mutex> lock(cb.mutex);
        ASSERT_TRUE(cb.changed.wait_for(lock, std::chrono::seconds(10), [&] { return cb.entered; }));
    }
    bool finishedWhenStopReturned = false;
    int stopResult = 1;
    std::thread stopper([&] {
        stopResult = ffrt_timer_stop(kQos, id);
        finishedWhenStopReturned = cb.finished;
    });
    // The stop removes the timer before it waits; release the callback only after that.
    while (activeFfrtTimerCount() != 0) {
        std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lock(cb.mutex);
        cb.release = true;
    }
    cb.changed.notify_all();
    stopper.join();
    EXPECT_EQ(stopResult, 0);
    // finished is set just before the callback returns, and the stop can only return after that,
    // once the running mark is cleared.
    EXPECT_TRUE(finishedWhenStopReturned);
}

}  // namespace
