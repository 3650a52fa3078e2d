// Level-triggered poll(2) backend.
#pragma once

#include <poll.h>

#include "evloop/IOPoll.h"

namespace evloop {

// Entries in pfds_ are reordered on removal, so each descriptor's position is looked up through
// pollItems_ rather than assumed.
class VPoll : public IOPoll {
public:
    VPoll();
    ~VPoll() override = default;

    bool init() override;
    int registerFd(int fd, uint32_t events, IOCallback cb) override;
    int unregisterFd(int fd) override;
    int updateFd(int fd, uint32_t events) override;
    int wait(uint32_t ms) override;
    void notify() override { notifier_->notify(); }
    PollType getType() const override { return PollType::kVPoll; }
    bool isLevelTriggered() const override { return true; }

private:
    // Created in the constructor; init registers it in the poll set, and notify forwards to it.
    std::unique_ptr<Notifier> notifier_;
    std::vector<struct pollfd> pfds_;
};

}  // namespace evloop
