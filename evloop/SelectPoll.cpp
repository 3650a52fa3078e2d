/*
 * Implements the poll interface on select(2). Three persistent fd_sets hold the registered
 * interest, and fds_ lists the registered descriptors with their masks. Each descriptor's poll
 * item stores its position in that list, so a removal can move the last entry into the gap. maxFd_
 * tracks the highest descriptor for select's first argument. wait copies the sets, because select
 * overwrites them, then passes each listed descriptor the bits it found to dispatch.
 */
#include "evloop/SelectPoll.h"

#include <climits>

#include "evloop/TraceStream.h"

namespace evloop {

SelectPoll::SelectPoll() : notifier_(Notifier::createNotifier()) {
    FD_ZERO(&readSet_);
    FD_ZERO(&writeSet_);
    FD_ZERO(&errorSet_);
}

// A notifier that is already ready is not registered a second time. If the notifier's own init
// fails, it stays unregistered and false is returned.
bool SelectPoll::init() {
    if (notifier_->ready()) return true;
    if (!notifier_->init()) return false;
    registerNotifier(*notifier_);
    return true;
}

// A nonzero mask sets or clears read and write to match it. A zero mask clears all three sets and,
// when fd was the highest, rescans fds_ for the new maximum, so fd must already be out of fds_.
// Example: with 3 and 5 left after 7 is removed, maxFd_ drops from 7 to 5, and to 0 when none are
// left.
void SelectPoll::updateFdSets(int fd, uint32_t events) {
    if (events != 0) {
        if (events & kEventRead) {
            FD_SET(fd, &readSet_);
        } else {
            FD_CLR(fd, &readSet_);
        }
        if (events & kEventWrite) {
            FD_SET(fd, &writeSet_);
        } else {
            FD_CLR(fd, &writeSet_);
        }
        if (events & kEventError) FD_SET(fd, &errorSet_);
        if (fd > maxFd_) maxFd_ = fd;
        return;
    }
    FD_CLR(fd, &readSet_);
    FD_CLR(fd, &writeSet_);
    FD_CLR(fd, &errorSet_);
    if (fd == maxFd_) {
        maxFd_ = 0;
        for (const auto& entry : fds_) {
            if (entry.first > maxFd_) maxFd_ = entry.first;
        }
    }
}

int SelectPoll::registerFd(int fd, uint32_t events, IOCallback cb) {
    EV_TRACE(kTraceInfo, "SelectPoll::registerFd, fd=" << fd);
    // An fd_set holds FD_SETSIZE descriptors; a larger one would be written past its end.
    if (fd < 0 || fd >= FD_SETSIZE) return kEvInvalidArg;
    resizePollItems(fd);
    PollItem& item = pollItems_[fd];
    // Only a new registration appends to fds_. Registering a descriptor again keeps its list
    // position and replaces the item's mask and callback.
    if (item.fd == -1 || item.index == -1) {
        fds_.emplace_back(fd, events);
        item.index = static_cast<int>(fds_.size()) - 1;
    }
    item.fd = fd;
    item.events = events;
    item.cb = std::move(cb);
    updateFdSets(fd, events);
    return kEvOk;
}

int SelectPoll::unregisterFd(int fd) {
    int maxFd = static_cast<int>(pollItems_.size()) - 1;
    EV_TRACE(kTraceInfo, "SelectPoll::unregisterFd, fd=" << fd << ", max_fd=" << maxFd);
    if (fd < 0 || fd > maxFd) {
        EV_TRACE(kTraceWarn, "SelectPoll::unregisterFd, failed, max_fd=" << maxFd);
        return kEvInvalidArg;
    }
    int index = releaseItem(fd);
    // The last entry fills the hole, and the descriptor it holds gets its new index. Example:
    // removing 4 at index 0 of [4, 9, 6] gives [6, 9] and sets pollItems_[6].index to 0.
    if (index >= 0 && static_cast<size_t>(index) < fds_.size()) {
        fds_[index] = fds_.back();
        fds_.pop_back();
        if (static_cast<size_t>(index) < fds_.size()) {
            int moved = fds_[index].first;
            if (moved >= 0 && static_cast<size_t>(moved) < pollItems_.size()) pollItems_[moved].index = index;
        }
    }
    // Cleared after the list changed so the highest descriptor is recomputed without fd.
    if (fd < FD_SETSIZE) updateFdSets(fd, 0);
    return kEvOk;
}

int SelectPoll::updateFd(int fd, uint32_t events) {
    int maxFd = static_cast<int>(pollItems_.size()) - 1;
    if (fd < 0 || pollItems_.empty() || fd > maxFd) {
        EV_TRACE(kTraceWarn, "SelectPoll::updateFd, failed, fd=" << fd << ", max_fd=" << maxFd);
        return kEvInvalidArg;
    }
    PollItem& item = pollItems_[fd];
    if (item.fd != fd) {
        EV_TRACE(kTraceWarn, "SelectPoll::updateFd, failed, fd=" << fd << ", item_fd=" << item.fd);
        return kEvInvalidArg;
    }
    if (item.index < 0 || static_cast<size_t>(item.index) >= fds_.size()) {
        EV_TRACE(kTraceWarn, "SelectPoll::updateFd, failed, index=" << item.index);
        return kEvInvalidState;
    }
    auto& entry = fds_[item.index];
    if (entry.first != fd) {
        EV_TRACE(kTraceWarn, "SelectPoll::updateFd, failed, fd=" << fd << ", pfds_fd=" << entry.first);
        return kEvInvalidArg;
    }
    entry.second = events;
    updateFdSets(fd, events);
    item.events = events;
    return kEvOk;
}

int SelectPoll::wait(uint32_t ms) {
    fd_set readSet = readSet_;
    fd_set writeSet = writeSet_;
    fd_set errorSet = errorSet_;
    struct timeval timeout {};
    struct timeval* timeoutPtr = nullptr;
    // UINT32_MAX passes a null timeout, so select blocks with no limit. Otherwise 1500 ms becomes
    // 1 s and 500000 µs.
    if (ms != UINT32_MAX) {
        timeout.tv_sec = ms / 1000;
        timeout.tv_usec = (ms % 1000) * 1000;
        timeoutPtr = &timeout;
    }
    int ready = ::select(maxFd_ + 1, &readSet, &writeSet, &errorSet, timeoutPtr);
    if (ready <= 0) return kEvOk;  // failures of select are not reported
    auto entries = fds_;  // callbacks may change the registrations
    for (const auto& entry : entries) {
        // ready counts set bits over all three sets, so the scan ends once every reported bit has
        // been handed out.
        if (ready < 1) break;
        int fd = entry.first;
        if (fd < 0 || fd >= FD_SETSIZE) continue;
        uint32_t bits = 0;
        if (FD_ISSET(fd, &readSet)) {
            bits |= kEventRead;
            --ready;
        }
        if (ready > 0 && FD_ISSET(fd, &writeSet)) {
            bits |= kEventWrite;
            --ready;
        }
        if (ready > 0 && FD_ISSET(fd, &errorSet)) {
            bits |= kEventError;
            --ready;
        }
        dispatch(fd, bits);
    }
    return kEvOk;
}

}  // namespace evloop
