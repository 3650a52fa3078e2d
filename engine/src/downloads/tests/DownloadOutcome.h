// Records the callbacks of one download and lets a test wait for them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct DownloadOutcome {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> bodies;  // one per success
    std::vector<std::string> failures;         // one per failure
    // One entry per callback of either kind, in call order.
    std::vector<std::thread::id> threads;      // where each callback ran

    // Each record is taken under the mutex and wakes wait(), since callbacks run on the
    // downloader's thread while the test waits on its own.
    void succeed(std::vector<uint8_t> body) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(std::move(body));
        threads.push_back(std::this_thread::get_id());
        cv.notify_all();
    }
    void fail(const std::string& msg) {
        std::lock_guard<std::mutex> lock(mutex);
        failures.push_back(msg);
        threads.push_back(std::this_thread::get_id());
        cv.notify_all();
    }
    // True at the first callback of either kind, false after the limit; a later duplicate shows
    // only in calls().
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, limit, [&] { return !bodies.empty() || !failures.empty(); });
    }
    size_t calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.size() + failures.size();
    }
    // Only the first body, as text; it is empty both when no success came and when the body was
    // empty.
    std::string body() {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies.empty() ? std::string() : std::string(bodies[0].begin(), bodies[0].end());
    }
};
