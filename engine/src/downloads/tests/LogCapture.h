// Collects the engine's log lines during a test and lets the test wait for one.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/LogMessage.h"

class LogCapture : public LogSink {
public:
    // Registers for the whole lifetime of the object at `LS_VERBOSE`, and the destructor
    // unregisters it so no line reaches a destroyed capture.
    LogCapture() { LogMessage::AddLogToStream(this, LS_VERBOSE); }
    ~LogCapture() override { LogMessage::RemoveLogToStream(this); }

    // Only complete lines are recorded. Text written through `WriteText` is dropped.
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity, const char*) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lines are kept for the lifetime of the capture, so later waits and counts also see lines
        // logged before they were called.
        lines_.push_back(text);
        cv_.notify_all();
    }

    // Lines holding the text.
    std::vector<std::string> matching(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const auto& line : lines_)
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }
    size_t count(const std::string& text) { return matching(text).size(); }

    // Waits until n lines hold the text.
    bool waitFor(const std::string& text, size_t n = 1, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, limit, [&] {
            size_t found = 0;
            for (const auto& line : lines_) found += line.find(text) != std::string::npos;
            return found >= n;
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
};
