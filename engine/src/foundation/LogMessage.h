// One log line of the engine. The line is built on the caller's stack and emitted when the object
// is destroyed: to the platform log and standard error when its severity reaches that threshold,
// and to every registered LogSink whose own level it reaches. The settings are process-wide.
//
// Statements test Loggable() first so a disabled line costs one comparison:
//   ORVANE_LOG(LS_INFO) << "text";        // "[Orvane] text"
//   ORVANE_LOG_THIS(LS_INFO) << "text";   // "[Orvane] [0x...] text" inside member functions
#pragma once

#include "foundation/LogSink.h"
#include "foundation/LoggingSeverity.h"

#include <sstream>
#include <string>

class LogMessage {
public:
    LogMessage(const char* file, int line, LoggingSeverity severity);
    LogMessage(const char* file, int line, LoggingSeverity severity, const char* tag);
    LogMessage(const char* file, int line, LoggingSeverity severity, LogErrorContext context, int error);
    ~LogMessage();

    LogMessage(const LogMessage&) = delete;
    LogMessage& operator=(const LogMessage&) = delete;

    std::ostream& stream() { return print_stream_; }

    static bool Loggable(LoggingSeverity severity);

    // Threshold of the platform log and standard error (none at start).
    static void LogToDebug(LoggingSeverity severity);
    static LoggingSeverity GetLogToDebug();

    // Sinks, called in registration order. The list does not own them; a sink added twice is
    // called twice. After RemoveLogToStream returns, the removed entry is not called again.
    static LoggingSeverity GetLogToStream(LogSink* sink);
    static void AddLogToStream(LogSink* sink, LoggingSeverity severity);
    static void RemoveLogToStream(LogSink* sink);

    static void LogThreads(bool on);
    static void LogTimestamps(bool on);

    // Keyword list separated by blanks: "tstamp", "thread", a level name, "loglevel".
    static void ConfigureLogging(const char* text);

    // Recomputes the minimum severity; the caller holds the log mutex.
    static void UpdateMinLogSeverity();

    // Writes a finished line to the platform log (in numbered pieces when long) and stderr.
    static void OutputToDebug(const std::string& text, LoggingSeverity severity, const char* tag);

    static int CurrentThreadId();

private:
    void Init(const char* file, int line);
    void PrintTimeStamp();
    void FinishPrintStream();

    std::ostringstream print_stream_;
    LoggingSeverity severity_;
    const char* tag_;
    std::string extra_;
};

// Turns the stream expression into void so it fits the conditional operator of the macros.
struct LogMessageVoidify {
    void operator&(std::ostream&) {}
};

#define ORVANE_LOG(sev)                                                                    \
    !LogMessage::Loggable(sev) ? (void)0                                                   \
                               : LogMessageVoidify() &                                     \
                                     LogMessage(__FILE__, __LINE__, sev, "Orvane").stream() \
                                         << "[Orvane] "

#define ORVANE_LOG_THIS(sev) ORVANE_LOG(sev) << "[" << static_cast<const void*>(this) << "] "
