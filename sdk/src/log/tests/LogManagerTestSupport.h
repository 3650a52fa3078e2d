// Fixture of the log manager tests: each test gets its own manager and temporary directory, and
// the engine's logging is put back to its initial settings afterwards.
#pragma once

#include "LogFileTestSupport.h"
#include "foundation/LogMessage.h"
#include "log/KelvoLogManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvo::test {

inline void Log(LoggingSeverity severity, const std::string& text) {
    if (LogMessage::Loggable(severity)) {
        LogMessage(__FILE__, __LINE__, severity).stream() << text;
    }
}

class LogManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = std::make_unique<KelvoLogManager>();
    }
    void TearDown() override {
        manager_.reset();
        LogMessage::LogToDebug(LS_NONE);
    }

    std::string LogFile(const std::string& name) const { return ReadWholeFile(dir_.path(name)); }

    TempDir dir_;
    std::unique_ptr<KelvoLogManager> manager_;
};

}  // namespace kelvo::test
