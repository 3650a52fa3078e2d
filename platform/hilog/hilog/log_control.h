// Test hook of the platform-log stand-in: every formatted line is also handed to the installed
// callback, which receives the line's type, level, domain, tag and text (no line feed added).
#pragma once

#include "hilog/log.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*ZvHilogCaptureFn)(void* context, LogType type, LogLevel level, unsigned int domain,
                                 const char* tag, const char* text);

// Installs (or, with a null function, removes) the capture callback. The callback is called with
// the stand-in's lock held, so lines of different threads arrive one at a time.
void ZvHilogSetCapture(ZvHilogCaptureFn fn, void* context);

// Switches the copy to standard error on or off. It is off at start: the engine's logging already
// writes every line it hands here to standard error itself, so a copy would show it twice.
void ZvHilogSetStderrEcho(int on);

#ifdef __cplusplus
}
#endif
