#pragma once
// Holds the target of calls that leave an object (a host callback, an observer, a helper, an owner
// that completions report to) so that calls are made with no lock held.
//
// call() copies the target under the slot's mutex, counts the call as in flight, releases the
// mutex and only then runs the caller's function, so the target may call straight back into the
// object (and even into call() again). set() replaces the target and waits until no call made on
// another thread is still running with the old one; calls in flight on the calling thread are not
// waited for, so a target may replace or clear itself from inside a call. After set() returns, no
// other thread uses the old target any more.
//
// The caller must not hold a lock in set() that a call in flight may need.
#include <algorithm>
#include <condition_variable>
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

    // Replaces the target; returns once no other thread runs a call with the previous one.
    void set(Target target) {
        [[maybe_unused]] Target previous;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const std::thread::id self = std::this_thread::get_id();
            idle_.wait(lock, [&] {
                return std::all_of(inFlight_.begin(), inFlight_.end(), [&](std::thread::id t) { return t == self; });
            });
            previous = std::exchange(target_, std::move(target));
        }
        // The previous target (a function object may own captured state) goes with no lock held.
    }

    // Runs fn(target) with no lock held while a target is set; false without one.
    template <typename Fn>
    bool call(Fn&& fn) {
        Target target;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!target_) return false;
            target = target_;
            inFlight_.push_back(std::this_thread::get_id());
        }
        InFlight done{*this};
        fn(target);
        return true;
    }

    // Whether a target is set now (it may be replaced right after).
    bool has() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<bool>(target_);
    }

private:
    struct InFlight {
        CallbackSlot& slot;
        ~InFlight() {
            std::lock_guard<std::mutex> lock(slot.mutex_);
            auto it = std::find(slot.inFlight_.begin(), slot.inFlight_.end(), std::this_thread::get_id());
            if (it != slot.inFlight_.end()) slot.inFlight_.erase(it);
            slot.idle_.notify_all();
        }
    };

    std::mutex mutex_;
    std::condition_variable idle_;
    Target target_{};
    std::vector<std::thread::id> inFlight_;  // one entry per call running, by its thread
};

}  // namespace orvane
