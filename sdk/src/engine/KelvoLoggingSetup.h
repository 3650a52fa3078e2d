// The host's logging configuration (configKelvoLog, IKelvoEngine::configLogging): the level is
// clamped to 0..6 and handed to the log manager when it is part of the build, otherwise to the
// engine's logging threshold alone (no log files).
#pragma once

#include <zorviwhiteboard/KelvoTypes.h>

#include <cstddef>

namespace kelvo {

LogLevel clampLogLevel(int level);
void configureLogging(LogLevel level, const char* dir, size_t maxSize);

}  // namespace kelvo
