#include "foundation/CallsInFlight.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using orvane::CallsInFlight;

// A call held open on a thread of its own until released.
class HeldCall {
public:
    explicit HeldCall(CallsInFlight& calls)
        : thread_([this, &calls] {
              CallsInFlight::Scope scope(calls);
              begun_.set_value(calls.onThisThread());
              release_.get_future().wait();
          }) {
        mark_ = begun_.get_future().get();
    }
    ~HeldCall() {
        if (thread_.joinable()) release();
    }
    void release() {
        release_.set_value();
        thread_.join();
    }
    const CallsInFlight::OnThread& mark() const { return mark_; }

private:
    std::promise<CallsInFlight::OnThread> begun_;
    std::promise<void> release_;
    CallsInFlight::OnThread mark_;
    std::thread thread_;
};

TEST(CallsInFlight, AThreadsCallsAreWaitedForUntilTheyReturn) {
    CallsInFlight calls;
    EXPECT_EQ(calls.onThisThread().latest, 0u);
    HeldCall held(calls);
    ASSERT_NE(held.mark().latest, 0u);
    EXPECT_TRUE(calls.inProgress(held.mark()));
    {
        // A call of this thread does not make the held thread's calls return.
        const CallsInFlight::Scope here(calls);
        EXPECT_NE(calls.onThisThread().latest, 0u);
    }
    EXPECT_TRUE(calls.inProgress(held.mark()));
    auto waited = std::async(std::launch::async, [&] { calls.waitUntilReturned(held.mark()); });
    held.release();
    waited.get();
    EXPECT_FALSE(calls.inProgress(held.mark()));
}

// The wait for other threads returns once the calls begun on them before it have returned, and
// never waits for the caller's own call (a removal made from inside a call of the same object).
TEST(CallsInFlight, TheWaitForOtherThreadsSkipsTheCallersOwnCall) {
    CallsInFlight calls;
    const CallsInFlight::Scope own(calls);
    HeldCall before(calls);
    std::thread releaser([&] { before.release(); });
    calls.waitForOtherThreads();
    EXPECT_FALSE(calls.inProgress(before.mark())) << "returned while a call begun before it still ran";
    releaser.join();
}

}  // namespace
