// Edge-triggered epoll backend (the default).
#pragma once

#include "evloop/IOPoll.h"

namespace evloop {

// Edge-triggered backend whose notifier lets another thread end a wait; init must succeed before
// any descriptor is registered.
class EPoll : public IOPoll {
public:
    EPoll();
    ~EPoll() override;

    bool init() override;
    int registerFd(int fd, uint32_t events, IOCallback cb) override;
    int unregisterFd(int fd) override;
    int updateFd(int fd, uint32_t events) override;
    int wait(uint32_t ms) override;
    void notify() override { notifier_->notify(); }
    PollType getType() const override { return PollType::kEPoll; }
    bool isLevelTriggered() const override { return false; }

private:
    // -1 until init succeeds; closed by the destructor.
    int epfd_ = -1;
    std::unique_ptr<Notifier> notifier_;
};

}  // namespace evloop
