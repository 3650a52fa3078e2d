/*
 * Sends the process's standard output and standard error into a log file while a DemoConsole
 * lives, yet keeps the terminal reachable. The constructor saves both descriptors, opens g_out and
 * g_err on copies of them, and only then points descriptors 1 and 2 at the log; the destructor
 * restores them. The globals are process-wide, so one console at a time.
 */
#include "DemoConsole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace {

// The terminal's streams while a DemoConsole is alive; null otherwise (the process's own are used).
std::FILE* g_out = nullptr;
std::FILE* g_err = nullptr;

// A stream of its own on a copy of `fd`; null when it cannot be made.
std::FILE* streamOn(int fd) {
    // The stream owns this copy, so fclose in the destructor leaves savedOut_ and savedErr_ open
    // for their own close.
    const int copy = ::dup(fd);
    if (copy < 0) return nullptr;
    std::FILE* stream = ::fdopen(copy, "w");
    if (!stream) ::close(copy);
    return stream;
}

void write(std::FILE* console, std::FILE* fallback, const char* format, va_list args) {
    std::FILE* to = console ? console : fallback;
    std::vfprintf(to, format, args);
    std::fflush(to);
}

}  // namespace

DemoConsole::DemoConsole(const std::filesystem::path& logFile) {
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) return;
    // Flushing first keeps output buffered before the redirect on the terminal instead of in the
    // log.
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = ::dup(STDOUT_FILENO);
    savedErr_ = ::dup(STDERR_FILENO);
    if (savedOut_ < 0 || savedErr_ < 0) {
        for (int fd : {log, savedOut_, savedErr_})
            if (fd >= 0) ::close(fd);
        savedOut_ = savedErr_ = -1;
        return;
    }
    // If a stream cannot be made its global stays null, and demoOut or demoErr then write to
    // stdout or stderr, which by then lead into the log.
    g_out = streamOn(savedOut_);
    g_err = streamOn(savedErr_);
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::close(log);
}

DemoConsole::~DemoConsole() {
    if (!redirected()) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut_, STDOUT_FILENO);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(savedOut_);
    ::close(savedErr_);
    for (std::FILE** stream : {&g_out, &g_err}) {
        if (*stream) std::fclose(*stream);
        *stream = nullptr;
    }
}

void demoOut(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(g_out, stdout, format, args);
    va_end(args);
}

void demoErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    write(g_err, stderr, format, args);
    va_end(args);
}
