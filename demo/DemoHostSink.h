// The demo host's side of an engine: what a host application does with the engine's reports.
// Outgoing whiteboard messages are queued for the relay; every other report is ignored, as a host
// with no user interface of its own would.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/EmptyEngineSink.h"

class DemoHostSink : public EmptyEngineSink {
public:
    // The messages sent since the last call, oldest first. Called on the host's thread.
    std::vector<std::string> takeOutgoing();

    void onSendData(const std::string& message, OrvaneMsgSendType type, bool finalState) override;

private:
    std::mutex mutex_;
    std::vector<std::string> outgoing_;
};
