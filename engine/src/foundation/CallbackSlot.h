#pragma once
// Holds the target of calls that leave an object (a host callback, an observer, a helper, an owner
// that completions report to) so that calls are made with no lock held.
//
// call() copies the target under the slot's mutex, counts the call as in flight, releases the
// mutex and only then runs the caller's function, so the target may call straight back into the
// object (and even into call() again). set() replaces the target and waits until no call made on
// another thread is still running with the old one; calls in flight on the calling thread are not
// waited for, so a target may replace or clear itself from inside a call. After set() returns, no
// other thread uses the old target any more. This is the one rule of every in-flight slot of the
// library (InFlightSlot is this slot for a plain pointer; RenderSlot splits the swap from the wait).
//
// The caller must not hold a lock in set() that a call in flight may need.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace orvane {

template <typename Target>
class CallbackSlot {
public:
    CallbackSlot() = default;
    explicit CallbackSlot(Target target) : target_(std::move(target)) {}
    CallbackSlot(const CallbackSlot&) = delete;
    CallbackSlot& operator=(const CallbackSlot&) = delete;

    // Replaces the target; returns once no other thread runs a call that began with the previous
    // one. Calls that begin after the swap get the new target and are not waited for, so a steady
    // stream of calls cannot hold the replacement back.
    void set(Target target) {
        [[maybe_unused]] Target previous;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            previous = std::exchange(target_, std::move(target));
            const uint64_t replaced = ++generation_;
            const std::thread::id self = std::this_thread::get_id();
            idle_.wait(lock, [&] {
                return std::none_of(inFlight_.begin(), inFlight_.end(), [&](const Call& call) {
                    return call.generation < replaced && call.thread != self;
                });
            });
        }
        // The previous target (a function object may own captured state) goes with no lock held.
    }

    // Runs fn(target) with no lock held while a target is set; false without one.
    template <typename Fn>
    bool call(Fn&& fn) {
        Target target;
        uint64_t id = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!target_) return false;
            target = target_;
            id = ++lastCall_;
            inFlight_.push_back({id, generation_, std::this_thread::get_id()});
        }
        InFlight done{*this, id};
        fn(target);
        return true;
    }

    // Whether a call through this slot runs on the calling thread right now.
    bool callingOnThisThread() {
        std::lock_guard<std::mutex> lock(mutex_);
        const std::thread::id self = std::this_thread::get_id();
        return std::any_of(inFlight_.begin(), inFlight_.end(), [&](const Call& call) { return call.thread == self; });
    }

    // Whether a target is set now (it may be replaced right after).
    bool has() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<bool>(target_);
    }

private:
    struct Call {
        uint64_t id;
        uint64_t generation;  // the target's: set() waits for the calls of earlier ones
        std::thread::id thread;
    };
    struct InFlight {
        CallbackSlot& slot;
        uint64_t id;
        ~InFlight() {
            // Notified under the mutex: once set() sees the call gone, the slot's owner may destroy it.
            std::lock_guard<std::mutex> lock(slot.mutex_);
            auto it = std::find_if(slot.inFlight_.begin(), slot.inFlight_.end(),
                                   [&](const Call& call) { return call.id == id; });
            if (it != slot.inFlight_.end()) slot.inFlight_.erase(it);
            slot.idle_.notify_all();
        }
    };

    std::mutex mutex_;
    std::condition_variable idle_;
    Target target_{};
    uint64_t generation_ = 0;  // how many times the target was replaced
    uint64_t lastCall_ = 0;
    std::vector<Call> inFlight_;  // one entry per call running
};

}  // namespace orvane
