// Platform log interface as the engine uses it: one formatted line per call, with a log type,
// level, domain and tag. On this machine the line goes to a test's capture hook and, when switched
// on, to standard error (see log.cpp and log_control.h).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LOG_APP = 0,
} LogType;

typedef enum {
    LOG_DEBUG = 3,
    LOG_INFO = 4,
    LOG_WARN = 5,
    LOG_ERROR = 6,
    LOG_FATAL = 7,
} LogLevel;

// Formats like printf after removing the privacy specifiers "{public}" and "{private}" that may
// follow a '%' (so the compiler's printf format check does not apply). Returns the number of
// bytes of the text, or -1 when there is no format.
int OH_LOG_Print(LogType type, LogLevel level, unsigned int domain, const char* tag, const char* fmt, ...);

#ifdef __cplusplus
}
#endif
