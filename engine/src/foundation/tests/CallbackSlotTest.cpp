#include "foundation/CallbackSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

using orvane::CallbackSlot;

namespace {

struct Target {
    int calls = 0;
};

}  // namespace

TEST(CallbackSlot, CallsTheTargetAndNothingWithoutOne) {
    CallbackSlot<Target*> slot;
    int ran = 0;
    EXPECT_FALSE(slot.call([&](Target*) { ++ran; }));
    Target t;
    slot.set(&t);
    EXPECT_TRUE(slot.call([&](Target* p) { ++p->calls; ++ran; }));
    slot.set(nullptr);
    EXPECT_FALSE(slot.call([&](Target*) { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(t.calls, 1);
}

// The target calls back in: a nested call and a replacement from inside a call on the same thread
// neither wait for the call they run in nor hang.
TEST(CallbackSlot, TargetMayCallBackInAndReplaceItself) {
    CallbackSlot<Target*> slot;
    Target first, second;
    slot.set(&first);
    bool nested = false;
    EXPECT_TRUE(slot.call([&](Target* p) {
        nested = slot.call([](Target* q) { ++q->calls; });
        slot.set(&second);
        ++p->calls;
    }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(first.calls, 2);
    EXPECT_TRUE(slot.call([](Target* p) { ++p->calls; }));
    EXPECT_EQ(second.calls, 1);
}

// A function target that clears itself from inside its own call keeps its captured state for the
// rest of that call.
TEST(CallbackSlot, FunctionTargetOutlivesItsOwnReplacement) {
    CallbackSlot<std::function<void()>> slot;
    auto text = std::make_shared<std::string>("kept");
    std::string seen;
    slot.set([&slot, &seen, text] {
        slot.set(nullptr);
        seen = *text;
    });
    text.reset();
    EXPECT_TRUE(slot.call([](std::function<void()>& f) { f(); }));
    EXPECT_EQ(seen, "kept");
    EXPECT_FALSE(slot.has());
}

// Replacing from another thread returns only after the call in flight with the old target ended.
TEST(CallbackSlot, ReplacingWaitsForACallInFlightOnAnotherThread) {
    for (int round = 0; round < 50; ++round) {
        CallbackSlot<Target*> slot;
        Target t;
        slot.set(&t);
        std::promise<void> entered, release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> callEnded{false};
        std::thread caller([&] {
            slot.call([&](Target* p) {
                entered.set_value();
                released.wait();
                ++p->calls;
                callEnded = true;
            });
        });
        entered.get_future().wait();
        std::promise<void> replacing;
        std::thread replacer([&] {
            replacing.set_value();
            slot.set(nullptr);
            EXPECT_TRUE(callEnded.load()) << "round " << round;
        });
        replacing.get_future().wait();
        release.set_value();
        replacer.join();
        caller.join();
        EXPECT_EQ(t.calls, 1);
    }
}

// A call that begins while a replacement waits gets the new target, and the replacement does not
// wait for it: a steady stream of calls on other threads cannot hold a replacement back.
TEST(CallbackSlot, ACallBegunDuringAReplacementGetsTheNewTargetAndIsNotWaitedFor) {
    CallbackSlot<Target*> slot;
    Target first, second;
    slot.set(&first);
    std::promise<void> oldEntered, releaseOld;
    std::shared_future<void> oldReleased = releaseOld.get_future().share();
    std::thread oldCaller([&] {
        slot.call([&](Target*) {
            oldEntered.set_value();
            oldReleased.wait();
        });
    });
    oldEntered.get_future().wait();
    std::promise<void> replaced;
    std::thread replacer([&] {
        slot.set(&second);
        replaced.set_value();
    });
    // Polls until a call gets the new target; only a slot that swaps after waiting never gives it.
    std::promise<void> newEntered, releaseNew;
    std::shared_future<void> newReleased = releaseNew.get_future().share();
    std::atomic<bool> sawSecond{false};
    std::thread newCaller([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!sawSecond.load() && std::chrono::steady_clock::now() < limit) {
            slot.call([&](Target* p) {
                if (p != &second) return;
                sawSecond = true;
                newEntered.set_value();
                newReleased.wait();
            });
            std::this_thread::yield();
        }
        if (!sawSecond.load()) newEntered.set_value();
    });
    newEntered.get_future().wait();
    EXPECT_TRUE(sawSecond.load());
    releaseOld.set_value();
    // The replacement returns while the new target's call still runs.
    auto done = replaced.get_future();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    releaseNew.set_value();
    oldCaller.join();
    replacer.join();
    newCaller.join();
}
