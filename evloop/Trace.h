// Process-wide trace output of the event-loop library: a level filter, an optional trace function
// and formatted lines on standard output.
#pragma once

#include <string>

namespace evloop {

constexpr int kTraceNone = 0;
constexpr int kTraceError = 1;
constexpr int kTraceWarn = 2;
constexpr int kTraceInfo = 3;
constexpr int kTraceDebug = 4;
constexpr int kTraceVerbose = 5;

// Level names, indexed by level.
extern const char* const kTraceStrings[6];

using TraceFunc = void (*)(int level, std::string&& text);

int getTraceLevel();
void setTraceLevel(int level);

// Installs the function that receives every trace line (null restores standard output).
void setTraceFunc(TraceFunc func);
void setLogCallback(TraceFunc func);

// Hands one line to the trace function, or to standard output when none is installed.
// No level filter is applied here: callers compare with getTraceLevel() first.
void traceWrite(int level, const std::string& text);
void traceWrite(int level, std::string&& text);

// Writes "<time> <LEVEL> [<tid>] <text>\n" to standard output.
void printTrace(int level, const std::string& text);

// Formats into a 2048-byte buffer (longer text is cut) and writes "<time>, <LEVEL> [<tid>] <text>\n"
// to standard output, ignoring the trace level and the trace function.
void tracePrint(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace evloop
