// Internal helper for the library's own trace lines: builds the text with a stream only when the
// line's level passes the process-wide trace level.
#pragma once

#include <sstream>

#include "evloop/Trace.h"

#define EV_TRACE(level, expr)                                 \
    do {                                                      \
        if (::evloop::getTraceLevel() >= (level)) {           \
            std::ostringstream evTraceStream_;                \
            evTraceStream_ << expr;                           \
            ::evloop::traceWrite((level), evTraceStream_.str()); \
        }                                                     \
    } while (0)
