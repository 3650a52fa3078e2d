// The lock of a loop's posted-task queue: held for a few dozen instructions by threads that take
// it at a high rate. Free, it costs one atomic instruction to take and one to release, inline. A
// waiter spins briefly (the holder is about to let go) before it sleeps in the kernel, so a
// contended append rarely costs a system call on either side, and a holder that was preempted
// does not keep the others burning processor time.
#pragma once

#include <atomic>

namespace evloop {

class AdaptiveMutex {
public:
    AdaptiveMutex() = default;
    AdaptiveMutex(const AdaptiveMutex&) = delete;
    AdaptiveMutex& operator=(const AdaptiveMutex&) = delete;

    void lock() {
        int expected = kFree;
        if (!state_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) {
            lockContended();
        }
    }
    bool try_lock() {
        int expected = kFree;
        return state_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() {
        if (state_.exchange(kFree, std::memory_order_release) == kSleepers) wakeOne();
    }

private:
    // kSleepers: held, and a thread may be asleep waiting for it, so the release wakes one.
    enum : int { kFree = 0, kLocked = 1, kSleepers = 2 };

    void lockContended();
    void wakeOne();

    std::atomic<int> state_{kFree};
};

}  // namespace evloop
