// Helpers of the statistics tests: a fixed clock, a sender that records what it is given, and a
// sink that keeps the SDK's log lines.
#pragma once

#include "foundation/LogMessage.h"
#include "stats/IKelvoStatsSender.h"
#include "stats/StatsClock.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::test {

// Always the same instant; the calendar text shows which milliseconds it was asked for.
class FixedStatsClock : public StatsClock {
public:
    explicit FixedStatsClock(uint64_t ms) : ms_(ms) {}
    uint64_t NowMs() const override { return ms_; }
    std::string LocalDate(uint64_t ms) const override { return "local:" + std::to_string(ms); }

private:
    uint64_t ms_;
};

class RecordingStatsSender : public IKelvoStatsSender {
public:
    int sendEventTracking(const std::string& channelId, const std::string& log) override {
        sent.emplace_back(channelId, log);
        return 0;
    }
    std::vector<std::pair<std::string, std::string>> sent;
};

class LineSink : public LogSink {
public:
    LineSink() { LogMessage::AddLogToStream(this, LS_VERBOSE); }
    ~LineSink() override { LogMessage::RemoveLogToStream(this); }
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity severity, const char*) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(text);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace kelvo::test
