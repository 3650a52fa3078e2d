#include "engine/KelvoLoggingSetup.h"

#include "common/KelvoLog.h"

#if __has_include("log/KelvoLogManager.h")
#include "log/KelvoLogManager.h"
#define KELVO_HAS_LOG_MANAGER 1
#endif

namespace kelvo {

LogLevel clampLogLevel(int level) {
  if (level < kLogVerbose) {
    return kLogVerbose;
  }
  return level > kLogNone ? kLogNone : static_cast<LogLevel>(level);
}

void configureLogging(LogLevel level, const char* dir, size_t maxSize) {
  // Read the level as its underlying int, so a value outside the enumeration is clamped safely.
  const LogLevel clamped = clampLogLevel(static_cast<int>(level));
#ifdef KELVO_HAS_LOG_MANAGER
  ConfigLogging(clamped, dir, maxSize);
#else
  // Without the log manager only the threshold of the platform log and standard error is set.
  LogMessage::LogToDebug(static_cast<LoggingSeverity>(clamped));
  KELVO_LOG(LS_INFO) << "ConfigLogging, level: " << static_cast<int>(clamped) << ", dir: " << kelvoTextOr(dir, "")
                     << ", max_log_size:" << maxSize;
#endif
}

}  // namespace kelvo
