// Poll backends: the table of registered descriptors with their callbacks, the wait for readiness
// and the notifier through which other threads wake the waiting loop. Everything except notify()
// belongs to the loop thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "evloop/EvTypes.h"
#include "evloop/Notifier.h"

namespace evloop {

// One entry of the descriptor table, indexed by descriptor number.
struct PollItem {
    int fd = -1;
    int index = -1;  // position in the backend's own descriptor list (-1: none; epoll keeps none)
    uint32_t events = 0;
    IOCallback cb;
};

class IOPoll {
public:
    virtual ~IOPoll() = default;
    virtual bool init() = 0;
    virtual int registerFd(int fd, uint32_t events, IOCallback cb) = 0;
    virtual int unregisterFd(int fd) = 0;
    virtual int updateFd(int fd, uint32_t events) = 0;
    virtual int wait(uint32_t ms) = 0;
    virtual void notify() = 0;
    virtual PollType getType() const = 0;
    virtual bool isLevelTriggered() const = 0;

    // Grows the table so that entry fd exists: by 1024 entries, or to fd + 1 when that is further.
    void resizePollItems(int fd);
    size_t pollItemCount() const { return pollItems_.size(); }

protected:
    // Calls the entry's callback with the reported bits masked by its registered events. The
    // callback is copied first so it may unregister its own descriptor while it runs.
    void dispatch(int fd, uint32_t reported);
    // Registers the notifier's descriptor for read and error with a draining callback.
    void registerNotifier(Notifier& notifier);
    // Frees entry fd (shrinking the table when it is the last); returns the entry's old list index.
    int releaseItem(int fd);

    std::vector<PollItem> pollItems_;
};

std::unique_ptr<IOPoll> createIOPoll(PollType type);
std::unique_ptr<IOPoll> createEPoll();
std::unique_ptr<IOPoll> createVPoll();
std::unique_ptr<IOPoll> createSelectPoll();
std::unique_ptr<IOPoll> createDefaultIOPoll();

}  // namespace evloop
