// Notifier over one eventfd: writes add to its counter, so many notifications cost one wake-up.
#pragma once

#include <atomic>

#include "evloop/Notifier.h"

namespace evloop {

class EventNotifier : public Notifier {
public:
    EventNotifier() = default;
    ~EventNotifier() override;

    bool init() override;
    bool ready() const override { return fd_ >= 0; }
    void notify() override;
    int getReadFD() const override { return fd_; }
    int onEvent(uint32_t events) override;

private:
    std::atomic<int> fd_{-1};  // read by notifying threads while the loop thread initialises it
};

}  // namespace evloop
