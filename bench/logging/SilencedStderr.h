// Sends standard error (and the platform log's copy of it) to /dev/null while alive, so a
// benchmark measures formatting and the write call rather than a terminal.
#pragma once

#include "hilog/log_control.h"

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
        ZvHilogSetStderrEcho(0);
    }
    ~SilencedStderr() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        ZvHilogSetStderrEcho(1);
    }

private:
    int saved_ = -1;
};
