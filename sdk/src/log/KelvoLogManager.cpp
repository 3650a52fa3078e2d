/*
 * Keeps the SDK's logging level, directory and size budget in one singleton, and keeps the
 * engine's LogMessage registry in step with them. ConfigLogging clamps the level and merges the
 * new settings. It then either registers the existing sink again at the new level or builds a new
 * sink.
 */
#include "KelvoLogManager.h"

#include "RotationLayout.h"
#include "foundation/LogMessage.h"

#include <cstdio>
#include <limits>

namespace kelvo {

namespace {

void LogLine(LoggingSeverity severity, const std::string& text) {
    if (LogMessage::Loggable(severity)) {
        LogMessage(__FILE__, __LINE__, severity).stream() << text;
    }
}

}  // namespace

KelvoLogManager& KelvoLogManager::instance() {
    static KelvoLogManager manager;
    return manager;
}

KelvoLogManager::~KelvoLogManager() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_ != nullptr) {
        LogMessage::RemoveLogToStream(sink_.get());
        sink_.reset();
    }
}

int KelvoLogManager::CheckedLevel(int level) {
    if (level >= LS_VERBOSE && level <= LS_NONE) {
        return level;
    }
    // A level out of range is clamped to the nearest end: -1 becomes LS_VERBOSE and 9 becomes
    // LS_NONE.
    const int used = level < LS_VERBOSE ? LS_VERBOSE : LS_NONE;
    std::fprintf(stderr, "ConfigLogging, level %d is outside %d..%d, using %d\n", level, LS_VERBOSE, LS_NONE, used);
    return used;
}

void KelvoLogManager::WarnIfBudgetClamped(size_t maxSize) {
    // ClampBudget's result is only compared here; maxLogSize_ keeps the value the host gave.
    const size_t used = RotationLayout::ClampBudget(maxSize);
    if (used != maxSize) {
        LogLine(LS_WARNING, "ConfigLogging, max_log_size " + std::to_string(maxSize) + " is outside the range " +
                                std::to_string(RotationLayout::kMinBudget) + ".." +
                                std::to_string(RotationLayout::kMaxBudget) + ", using " + std::to_string(used));
    }
}

void KelvoLogManager::ConfigLogging(int level, const char* dir, size_t maxSize) {
    std::lock_guard<std::mutex> lock(mutex_);
    level_ = CheckedLevel(level);
    const std::string newDir = dir != nullptr ? dir : "";
    // This is worked out before dir_ and maxLogSize_ are overwritten, and a null dir or a size of
    // 0 counts as unchanged: the same dir, size 0 and a new level keep the current files.
    const bool sameFiles = (newDir.empty() || newDir == dir_) && (maxSize == 0 || maxSize == maxLogSize_);
    if (!newDir.empty()) {
        dir_ = newDir;
    }
    if (maxSize != 0) {
        maxLogSize_ = maxSize;
    }
    LogMessage::LogToDebug(static_cast<LoggingSeverity>(level_));
    // With no sink, even a call that changes only the level tries to build one, so a sink that
    // failed to start is tried again.
    if (sink_ != nullptr && sameFiles) {
        ReregisterSink();
    } else {
        RebuildSink();
    }
    // Logged after the sink is set up so this line can reach the files; it shows the raw
    // arguments, not the clamped ones.
    LogLine(LS_INFO, "ConfigLogging, level: " + std::to_string(level) + ", dir: " + newDir +
                         ", max_log_size:" + std::to_string(maxSize));
    if (maxSize != 0) {
        WarnIfBudgetClamped(maxSize);
    }
}

void KelvoLogManager::ReregisterSink() {
    LogMessage::RemoveLogToStream(sink_.get());
    LogMessage::AddLogToStream(sink_.get(), static_cast<LoggingSeverity>(level_));
}

void KelvoLogManager::RebuildSink() {
    if (sink_ != nullptr) {
        LogMessage::RemoveLogToStream(sink_.get());
        sink_.reset();
    }
    if (dir_.empty()) {
        return;
    }
    auto sink = std::make_unique<SessionFileRotatingLogSink>(dir_, kFilePrefix, maxLogSize_);
    // When Init fails, sink_ stays null, so the next ConfigLogging call tries again.
    if (!sink->Init()) {
        LogLine(LS_WARNING, "Failed to init logSink[SessionFileRotatingLogSink] for path " + dir_);
        return;
    }
    LogMessage::LogTimestamps(true);
    LogMessage::LogThreads(true);
    sink_ = std::move(sink);
    LogMessage::AddLogToStream(sink_.get(), static_cast<LoggingSeverity>(level_));
}

void ConfigLogging(int level, const char* dir, uint64_t maxSize) {
    // Where size_t is narrower than 64 bits, a larger size is clamped to its maximum rather than
    // wrapped by the cast.
    const size_t size = maxSize > std::numeric_limits<size_t>::max() ? std::numeric_limits<size_t>::max()
                                                                     : static_cast<size_t>(maxSize);
    KelvoLogManager::instance().ConfigLogging(level, dir, size);
}

}  // namespace kelvo
