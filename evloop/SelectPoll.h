// Level-triggered select(2) backend. Handles descriptors 0 to FD_SETSIZE - 1 only.
#pragma once

#include <sys/select.h>

#include <utility>

#include "evloop/IOPoll.h"

namespace evloop {

class SelectPoll : public IOPoll {
public:
    SelectPoll();
    ~SelectPoll() override = default;

    bool init() override;
    int registerFd(int fd, uint32_t events, IOCallback cb) override;
    int unregisterFd(int fd) override;
    int updateFd(int fd, uint32_t events) override;
    int wait(uint32_t ms) override;
    void notify() override { notifier_->notify(); }
    PollType getType() const override { return PollType::kSelectPoll; }
    bool isLevelTriggered() const override { return true; }

private:
    void updateFdSets(int fd, uint32_t events);

    std::unique_ptr<Notifier> notifier_;
    // Registered descriptors with their masks. A removal moves the last entry into the gap, so
    // order is not kept, and each poll item's index points into this list.
    std::vector<std::pair<int, uint32_t>> fds_;
    fd_set readSet_;
    fd_set writeSet_;
    fd_set errorSet_;
    // Highest descriptor in any set; select is given maxFd_ + 1. It is 0 when nothing is
    // registered.
    int maxFd_ = 0;
};

}  // namespace evloop
