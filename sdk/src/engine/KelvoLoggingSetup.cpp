#include "engine/KelvoLoggingSetup.h"

#include "common/KelvoLog.h"

#include "log/KelvoLogManager.h"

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
  ConfigLogging(static_cast<int>(clamped), dir, maxSize);
}

}  // namespace kelvo
