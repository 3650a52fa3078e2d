/*
 * Implements a poll(2) backend with two views of each descriptor: pfds_, the dense array handed to
 * poll, and pollItems_, slots indexed by fd that hold the registered events, callback and position
 * in pfds_. registerFd appends to pfds_. unregisterFd fills the freed position with the last entry
 * and repoints that entry's item. updateFd rewrites events in place only after both views agree on
 * the fd. wait converts the timeout, polls, and passes each ready descriptor's translated events
 * to dispatch.
 */
#include "evloop/VPoll.h"

#include <cerrno>
#include <climits>

#include "evloop/TraceStream.h"

namespace evloop {

namespace {

// Asking for the error flags is harmless, since poll reports POLLERR, POLLHUP and POLLNVAL even
// when they are not requested.
short toPollEvents(uint32_t events) {
    short ev = 0;
    if (events & kEventRead) ev |= POLLIN | POLLPRI;
    if (events & kEventWrite) ev |= POLLOUT | POLLWRBAND;
    if (events & kEventError) ev |= POLLERR | POLLHUP | POLLNVAL;
    return ev;
}

// A hang-up alone yields only kEventError, without kEventRead.
uint32_t fromPollEvents(short ev) {
    uint32_t events = 0;
    if (ev & (POLLIN | POLLPRI)) events |= kEventRead;
    if (ev & (POLLOUT | POLLWRBAND)) events |= kEventWrite;
    if (ev & (POLLERR | POLLHUP | POLLNVAL)) events |= kEventError;
    return events;
}

}  // namespace

VPoll::VPoll() : notifier_(Notifier::createNotifier()) {}

bool VPoll::init() {
    // A repeated init returns true without registering the notifier a second time.
    if (notifier_->ready()) return true;
    if (!notifier_->init()) return false;
    registerNotifier(*notifier_);
    return true;
}

int VPoll::registerFd(int fd, uint32_t events, IOCallback cb) {
    if (fd < 0) return kEvInvalidArg;
    resizePollItems(fd);
    PollItem& item = pollItems_[fd];
    int newIndex = -1;
    // Only an unused slot gets a new pfds_ entry; a slot that already has an index keeps its
    // entry, and the trace then shows index -1.
    if (item.fd == -1 || item.index == -1) {
        pfds_.push_back(pollfd{fd, toPollEvents(events), 0});
        newIndex = static_cast<int>(pfds_.size()) - 1;
        item.index = newIndex;
    }
    item.fd = fd;
    item.events = events;
    item.cb = std::move(cb);
    EV_TRACE(kTraceInfo, "VPoll::registerFd, fd=" << fd << ", events=" << events << ", index=" << newIndex);
    return kEvOk;
}

int VPoll::unregisterFd(int fd) {
    int maxFd = static_cast<int>(pollItems_.size()) - 1;
    EV_TRACE(kTraceInfo, "VPoll::unregisterFd, fd=" << fd << ", max_fd=" << maxFd);
    if (fd < 0 || fd > maxFd || pollItems_.empty()) {
        EV_TRACE(kTraceWarn, "VPoll::unregisterFd, failed, max_fd=" << maxFd);
        return kEvInvalidArg;
    }
    // Example: pfds_ holds fds 5, 7, 9 and fd 5 sits at index 0; 9 moves into index 0, pfds_
    // becomes 9, 7, and pollItems_[9].index becomes 0.
    int index = releaseItem(fd);
    if (index >= 0 && static_cast<size_t>(index) < pfds_.size()) {
        pfds_[index] = pfds_.back();
        pfds_.pop_back();
        if (static_cast<size_t>(index) < pfds_.size()) {
            int moved = pfds_[index].fd;
            if (moved >= 0 && static_cast<size_t>(moved) < pollItems_.size()) pollItems_[moved].index = index;
        }
    }
    return kEvOk;
}

int VPoll::updateFd(int fd, uint32_t events) {
    int maxFd = static_cast<int>(pollItems_.size()) - 1;
    if (fd < 0 || pollItems_.empty() || fd > maxFd) {
        EV_TRACE(kTraceWarn, "VPoll::updateFd, failed, fd=" << fd << ", max_fd=" << maxFd);
        return kEvInvalidArg;
    }
    PollItem& item = pollItems_[fd];
    if (item.fd != fd) {
        EV_TRACE(kTraceWarn, "VPoll::updateFd, failed, fd=" << fd << ", item_fd=" << item.fd);
        return kEvInvalidArg;
    }
    if (item.index < 0 || static_cast<size_t>(item.index) >= pfds_.size()) {
        EV_TRACE(kTraceWarn, "VPoll::updateFd, failed, index=" << item.index);
        return kEvInvalidState;
    }
    struct pollfd& pfd = pfds_[item.index];
    if (pfd.fd != fd) {
        EV_TRACE(kTraceWarn, "VPoll::updateFd, failed, fd=" << fd << ", pfds_fd=" << pfd.fd);
        return kEvInvalidArg;
    }
    pfd.events = toPollEvents(events);
    item.events = events;
    return kEvOk;
}

int VPoll::wait(uint32_t ms) {
    // UINT32_MAX means wait without limit (-1); larger values are capped, e.g. 3000000000 becomes
    // INT_MAX.
    int timeout = ms == UINT32_MAX ? -1 : static_cast<int>(ms > INT_MAX ? INT_MAX : ms);
    int ready = ::poll(pfds_.data(), pfds_.size(), timeout);
    if (ready == -1) {
        // An interrupted poll also returns kEvInvalidState, but it clears errno and writes no
        // error trace.
        if (errno == EINTR) {
            errno = 0;
        } else {
            int err = errno;
            EV_TRACE(kTraceError, "VPoll::wait, err=" << err);
        }
        return kEvInvalidState;
    }
    // Callbacks may change the registrations: walk a copy.
    std::vector<struct pollfd> records = pfds_;
    // The scan stops once ready entries have been handed out, so it skips the tail of the array.
    for (size_t i = 0; i < records.size() && ready > 0; ++i) {
        if (records[i].revents == 0) continue;
        --ready;
        dispatch(records[i].fd, fromPollEvents(records[i].revents));
    }
    return kEvOk;
}

}  // namespace evloop
