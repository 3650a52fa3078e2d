// Fails a test that hangs: a thread waits for the scope to end and, when it has not ended within
// the limit, reports what was running and ends the test program. The limit is a generous bound for
// a deadlock, never a measure of speed: nothing a test asserts depends on it. A test made of many
// rounds calls progressed() after each, so the limit bounds one round and a slow machine that is
// still moving is not taken for a hang.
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
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // The test moved on: the limit starts again.
    void progressed() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++rounds_;
        }
        ended_.notify_all();
    }

private:
    void watch(std::chrono::seconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        unsigned long seen = rounds_;
        while (ended_.wait_for(lock, limit, [this, &seen] { return done_ || rounds_ != seen; })) {
            if (done_) return;
            seen = rounds_;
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
