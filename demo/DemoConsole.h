// The demo hosts' console: their own lines (what they wrote, their verdict) stay on the terminal,
// while everything the libraries print on standard output and standard error (the event loops'
// trace lines, log lines echoed to standard error) goes into a log file, as it does for a host
// application that has no terminal.
#pragma once

#include <filesystem>

class DemoConsole {
public:
    // Points standard output and standard error at `logFile` (created or emptied) until destroyed.
    // One at a time.
    explicit DemoConsole(const std::filesystem::path& logFile);
    ~DemoConsole();
    DemoConsole(const DemoConsole&) = delete;
    DemoConsole& operator=(const DemoConsole&) = delete;

    // False when the log file could not be opened: the libraries' lines then stay on the console.
    bool redirected() const { return savedOut_ >= 0; }

private:
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// A line of the demo's own, on the terminal's standard output or standard error (printf format).
void demoOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
void demoErr(const char* format, ...) __attribute__((format(printf, 1, 2)));
