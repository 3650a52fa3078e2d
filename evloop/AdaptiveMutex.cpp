#include "evloop/AdaptiveMutex.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace evloop {

namespace {

// Rounds of looking at a held lock before sleeping: about as long as the queue's critical section.
constexpr int kSpins = 100;

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

long futex(std::atomic<int>* word, int op, int value) {
    static_assert(sizeof(std::atomic<int>) == sizeof(int), "the kernel waits on the lock word itself");
    return ::syscall(SYS_futex, reinterpret_cast<int*>(word), op, value, nullptr, nullptr, 0);
}

}  // namespace

void AdaptiveMutex::lockContended() {
    for (int i = 0; i < kSpins; ++i) {
        int expected = kFree;
        if (state_.load(std::memory_order_relaxed) == kFree &&
            state_.compare_exchange_weak(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
        cpuRelax();
    }
    // Marked as having sleepers from here on, so whoever holds the lock wakes one on release. A
    // thread that takes the lock this way keeps the mark: another one may still be asleep.
    while (state_.exchange(kSleepers, std::memory_order_acquire) != kFree) {
        futex(&state_, FUTEX_WAIT_PRIVATE, kSleepers);
    }
}

void AdaptiveMutex::wakeOne() { futex(&state_, FUTEX_WAKE_PRIVATE, 1); }

}  // namespace evloop
