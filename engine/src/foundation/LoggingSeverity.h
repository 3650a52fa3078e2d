// Severities of the engine's log lines, lowest first.
#pragma once

enum LoggingSeverity : int {
    LS_VERBOSE = 0,
    LS_DEBUG = 1,
    LS_INFO = 2,
    LS_WARNING = 3,
    LS_ERROR = 4,
    LS_FATAL = 5,
    LS_NONE = 6,
};

// What the error value of a log line means: nothing, an errno value (its text is appended), or
// any other code (appended as hexadecimal only).
enum LogErrorContext : int {
    ERRCTX_NONE = 0,
    ERRCTX_ERRNO = 1,
};
