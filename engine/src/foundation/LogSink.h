// An output of the engine's log lines (implemented by the SDK facade's rotating log files).
#pragma once

#include "foundation/LoggingSeverity.h"

#include <string>

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void WriteText(const std::string& text) = 0;
    // Receives one finished line (line feed included) with its severity and tag. Called under the
    // process-wide log mutex, one line at a time; the sink may log itself from here.
    virtual void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) = 0;
};
