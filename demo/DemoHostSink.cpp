#include "DemoHostSink.h"

std::vector<std::string> DemoHostSink::takeOutgoing() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.swap(outgoing_);
    return out;
}

void DemoHostSink::onSendData(const std::string& message, OrvaneMsgSendType, bool) {
    // Called on the engine's work thread: queue only, the host's thread relays.
    std::lock_guard<std::mutex> lock(mutex_);
    outgoing_.push_back(message);
}
