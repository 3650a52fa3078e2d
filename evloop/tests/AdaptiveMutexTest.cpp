// The posted-task queue's lock: mutual exclusion under contention, and waiters that went to sleep in
// the kernel are woken by the release.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "evloop/AdaptiveMutex.h"

namespace evloop {
namespace {

// The scheduler state letter of one thread of this process ('S': asleep, e.g. in a futex wait).
char threadState(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');  // the command name may hold blanks and parentheses
    return end == std::string::npos || end + 2 >= text.size() ? '?' : text[end + 2];
}

TEST(AdaptiveMutexTest, ContendedIncrementsAreNeitherLostNorTorn) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    AdaptiveMutex mutex;
    long counter = 0;  // plain: only the lock protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard<AdaptiveMutex> lock(mutex);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(AdaptiveMutexTest, WaitersAsleepInTheKernelAreWokenOneByOne) {
    constexpr int kWaiters = 3;
    AdaptiveMutex mutex;
    mutex.lock();
    EXPECT_FALSE(mutex.try_lock());
    std::atomic<int> done{0};
    std::vector<std::atomic<pid_t>> tids(kWaiters);
    std::vector<std::thread> threads;
    for (int t = 0; t < kWaiters; ++t) {
        threads.emplace_back([&, t] {
            tids[t].store(static_cast<pid_t>(::syscall(SYS_gettid)));
            std::lock_guard<AdaptiveMutex> lock(mutex);
            done.fetch_add(1);
        });
    }
    // Every waiter has given up spinning and sleeps on the held lock.
    for (int t = 0; t < kWaiters; ++t) {
        while (tids[t].load() == 0 || threadState(tids[t].load()) != 'S') std::this_thread::yield();
    }
    EXPECT_EQ(done.load(), 0);
    mutex.unlock();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(done.load(), kWaiters);
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
}

}  // namespace
}  // namespace evloop
