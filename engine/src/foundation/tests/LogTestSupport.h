// Helpers of the logging tests: a sink that records lines, a hilog capture, and a fixture that
// starts every test from the initial logging settings and puts them back afterwards.
#pragma once

#include "TextShape.h"
#include "foundation/LogMessage.h"
#include "hilog/log_control.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

// One delivered line, with the tag copied so it outlives the log call.
struct RecordedLine {
    std::string text;
    LoggingSeverity severity;
    std::string tag;
};

// Records only whole lines passed to WriteLine; WriteText is ignored. A null tag is stored as an
// empty string.
class RecordingSink : public LogSink {
public:
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) override {
        // The lock is needed because sinks are called from several logging threads at once.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back({text, severity, tag != nullptr ? tag : ""});
    }
    // Returns a copy, so callers can read it while other threads keep logging.
    std::vector<RecordedLine> lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<RecordedLine> lines_;
};

struct HilogLine {
    LogLevel level;
    unsigned int domain;
    std::string tag;
    std::string text;
};

class LoggingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends every platform-log call to capture, with this fixture as the context pointer.
        ZvHilogSetCapture(&LoggingFixture::capture, this);
    }
    void TearDown() override {
        // Removes only the sinks added through addSink. The settings are then reset to the initial
        // state: debug off, timestamps and thread ids on.
        for (LogSink* sink : registered_) {
            LogMessage::RemoveLogToStream(sink);
        }
        LogMessage::LogToDebug(LS_NONE);
        LogMessage::LogTimestamps(true);
        LogMessage::LogThreads(true);
        ZvHilogSetCapture(nullptr, nullptr);
    }
    // Registers the sink and remembers it, so TearDown can remove it.
    void addSink(LogSink* sink, LoggingSeverity level) {
        LogMessage::AddLogToStream(sink, level);
        registered_.push_back(sink);
    }
    void clearHilog() {
        std::lock_guard<std::mutex> lock(hilogMutex_);
        hilog_.clear();
    }
    std::vector<HilogLine> hilog() {
        std::lock_guard<std::mutex> lock(hilogMutex_);
        return hilog_;
    }

private:
    // Static, so it fits the capture callback's C signature. The context pointer leads back to the
    // fixture that installed it.
    static void capture(void* context, LogType, LogLevel level, unsigned int domain, const char* tag, const char* text) {
        auto* self = static_cast<LoggingFixture*>(context);
        std::lock_guard<std::mutex> lock(self->hilogMutex_);
        self->hilog_.push_back({level, domain, tag, text});
    }

    std::vector<LogSink*> registered_;
    std::mutex hilogMutex_;
    std::vector<HilogLine> hilog_;
};


// Shape of the timestamp prefix, matched with matchesShape instead of compared exactly.
inline const std::string kStampShape = "[####-##-## ##:##:##.###]";
