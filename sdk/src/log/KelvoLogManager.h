// Process-wide logging settings of the SDK: the level of the engine's logging and, once the host
// has named a directory, a sink writing every line into rotating files "kelvo_<i>.log" there.
//
// ConfigLogging runs whole under the manager's mutex. Lock order: the manager's mutex, then the
// engine's log mutex (taken by the LogMessage calls); the sink, called under the log mutex, never
// takes the manager's mutex, so the order is never reversed.
#pragma once

#include "SessionFileRotatingLogSink.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kelvo {

// Levels are numerically the engine's LoggingSeverity: 0 verbose ... 6 none.

class KelvoLogManager {
public:
    static constexpr int kDefaultLevel = 2;
    static constexpr size_t kDefaultMaxLogSize = 0xA00000;  // 10 MiB
    static constexpr const char* kFilePrefix = SessionLogRotatingStream::kDefaultPrefix;

    static KelvoLogManager& instance();

    KelvoLogManager() = default;
    ~KelvoLogManager();
    KelvoLogManager(const KelvoLogManager&) = delete;
    KelvoLogManager& operator=(const KelvoLogManager&) = delete;

    // Sets the level everywhere. A null or empty dir keeps the previous directory, a maxSize of 0
    // keeps the previous budget. A call that changes only the level keeps the current files; a
    // new directory or budget starts the files afresh.
    void ConfigLogging(int level, const char* dir, size_t maxSize);

private:
    static int CheckedLevel(int level);
    static void WarnIfBudgetClamped(size_t maxSize);
    void RebuildSink();
    void ReregisterSink();

    std::mutex mutex_;
    int level_ = kDefaultLevel;
    std::string dir_;
    size_t maxLogSize_ = kDefaultMaxLogSize;
    std::unique_ptr<SessionFileRotatingLogSink> sink_;
};

// What the SDK's exported configKelvoLog forwards to.
void ConfigLogging(int level, const char* dir, uint64_t maxSize);

}  // namespace kelvo
