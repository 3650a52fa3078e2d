// Fails a test that hangs: a thread waits for the scope to end and, when it has not ended within
// the limit, reports what was running and ends the test program. The limit is a generous bound for
// a deadlock, never a measure of speed: nothing a test asserts depends on it. A test of many rounds
// calls progress() after each, so the limit bounds one round: a slow machine (ThreadSanitizer on a
// loaded host) only makes rounds slower, while a deadlock stops them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace ctltest {

class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(120))
        : what_(std::move(what)), thread_([this, limit] { watch(limit); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    // A round ended: the limit starts again.
    void progress() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++rounds_;
        }
        ended_.notify_all();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            const unsigned long seen = rounds_;
            if (!ended_.wait_for(lock, limit, [&] { return done_ || rounds_ != seen; })) break;
            if (done_) return;
        }
        std::fprintf(stderr, "FAILED: hang (deadlock) in %s\n", what_.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    unsigned long rounds_ = 0;
    std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace ctltest
