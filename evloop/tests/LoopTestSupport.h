// Helpers for the event-loop tests: a loop running on its own thread, a hand-driven clock and a
// trace capture.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "evloop/EventLoop.h"
#include "evloop/EventLoopImpl.h"
#include "evloop/Trace.h"

namespace evloop::test {

// Runs a loop on its own thread until stop(); joins on destruction.
class LoopThread {
public:
    explicit LoopThread(PollType type = PollType::kDefault) : loop_(type) {
        std::promise<bool> started;
        auto ready = started.get_future();
        thread_ = std::thread([this, &started] {
            bool ok = loop_.init();
            started.set_value(ok);
            if (ok) loop_.loop(UINT32_MAX);
        });
        initialised_ = ready.get();
    }
    ~LoopThread() { stopAndJoin(); }

    void stopAndJoin() {
        if (thread_.joinable()) {
            loop_.stop();
            thread_.join();
        }
    }
    EventLoop& loop() { return loop_; }
    bool initialised() const { return initialised_; }

private:
    EventLoop loop_;
    std::thread thread_;
    bool initialised_ = false;
};

// A millisecond clock that only moves when the test says so.
class FakeClock {
public:
    explicit FakeClock(int64_t start = 1000) : now_(start) {}
    int64_t now() const { return now_.load(); }
    void advance(int64_t ms) { now_ += ms; }
    void set(int64_t ms) { now_.store(ms); }
    std::function<int64_t()> fn() {
        return [this] { return now_.load(); };
    }

private:
    std::atomic<int64_t> now_;
};

// One-shot latch with a deadline, for waiting on another thread without sleeping.
class Latch {
public:
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool wait(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, deadline, [this] { return open_; });
    }
    bool isOpen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Collects trace lines while installed; restores the previous level afterwards.
class TraceCapture {
public:
    explicit TraceCapture(int level = kTraceInfo) : oldLevel_(getTraceLevel()) {
        lines().clear();
        setTraceLevel(level);
        setTraceFunc(&TraceCapture::record);
    }
    ~TraceCapture() {
        setTraceFunc(nullptr);
        setTraceLevel(oldLevel_);
    }
    static std::vector<std::pair<int, std::string>>& lines() {
        static std::vector<std::pair<int, std::string>> captured;
        return captured;
    }
    static bool has(int level, const std::string& text) {
        for (const auto& line : lines()) {
            if (line.first == level && line.second == text) return true;
        }
        return false;
    }

private:
    static void record(int level, std::string&& text) {
        static std::mutex mutex;
        std::lock_guard<std::mutex> lock(mutex);
        lines().emplace_back(level, std::move(text));
    }
    int oldLevel_;
};

// Waits (yielding, bounded) until the predicate holds; for states no callback reports.
template <typename Pred>
bool spinUntil(Pred pred, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace evloop::test
