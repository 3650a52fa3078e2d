// The SDK's file sink: a rotating log sink over a SessionLogRotatingStream.
#pragma once

#include "RotatingLogSink.h"
#include "SessionLogRotatingStream.h"

namespace kelvo {

class SessionFileRotatingLogSink : public RotatingLogSink {
public:
    SessionFileRotatingLogSink(const std::string& dir, const std::string& prefix, size_t maxTotalSize)
        : RotatingLogSink(std::make_unique<SessionLogRotatingStream>(dir, prefix, maxTotalSize)) {}
};

}  // namespace kelvo
