/*
 * Holds the trace level and the optional trace function in process-wide atomics. traceWrite hands
 * text to that function when one is installed, and otherwise to printTrace. printTrace and
 * tracePrint both format through buildLine with a local timestamp in front; tracePrint also
 * formats printf-style itself.
 */
#include "evloop/Trace.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "evloop/Utils.h"

namespace evloop {

// Entries are indexed by the kTrace level constants 0 to 5.
const char* const kTraceStrings[6] = {"NONE", "ERROR", "WARN", "INFO", "DEBUG", "VERBOS"};

namespace {

// Set before loops start; atomics keep a late change from being a data race.
std::atomic<int> g_traceLevel{kTraceInfo};
std::atomic<TraceFunc> g_traceFunc{nullptr};

// Out-of-range levels are clamped, and so is level 0. For example, 0 or -2 print as "ERROR" and 7
// prints as "VERBOS".
const char* levelName(int level) {
    if (level < kTraceError) return kTraceStrings[kTraceError];
    if (level > kTraceVerbose) return kTraceStrings[kTraceVerbose];
    return kTraceStrings[level];
}

// "<LEVEL> [<kernel tid>] <text>\n"
std::string buildLine(int level, const char* text) {
    std::string line = levelName(level);
    line += " [";
    // Uses the kernel thread id from gettid rather than std::thread::id, so the number matches
    // what the operating system's tools show.
    line += std::to_string(static_cast<long>(::syscall(SYS_gettid)));
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

std::string nowStamp() {
    auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    return toString(now, false);
}

}  // namespace

int getTraceLevel() { return g_traceLevel.load(std::memory_order_relaxed); }

void setTraceLevel(int level) { g_traceLevel.store(level, std::memory_order_relaxed); }

void setTraceFunc(TraceFunc func) { g_traceFunc.store(func); }

void setLogCallback(TraceFunc func) { setTraceFunc(func); }

// The trace function takes an rvalue, so this overload hands it a fresh copy of the text.
void traceWrite(int level, const std::string& text) {
    if (TraceFunc func = g_traceFunc.load()) {
        func(level, std::string(text));
    } else {
        printTrace(level, text);
    }
}

void traceWrite(int level, std::string&& text) {
    if (TraceFunc func = g_traceFunc.load()) {
        func(level, std::move(text));
    } else {
        printTrace(level, text);
    }
}

void printTrace(int level, const std::string& text) {
    std::string line = buildLine(level, text.c_str());
    std::printf("%s %s", nowStamp().c_str(), line.c_str());
}

void tracePrint(int level, const char* format, ...) {
    char buffer[2048] = {0};
    va_list args;
    va_start(args, format);
    // Text that does not fit in the buffer is cut at 2047 characters, and vsnprintf always writes
    // the terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::string line = buildLine(level, buffer);
    std::printf("%s, %s", nowStamp().c_str(), line.c_str());
}

}  // namespace evloop
