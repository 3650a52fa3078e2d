// Sends standard error to /dev/null while alive, so a benchmark measures formatting and the write
// call rather than a terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class SilencedStderr {
public:
    SilencedStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~SilencedStderr() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_ = -1;
};
