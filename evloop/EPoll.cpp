/*
 * Runs the edge-triggered epoll backend. init creates the epoll instance and registers the
 * notifier, so that notify can end a wait. registerFd, updateFd and unregisterFd keep a table
 * indexed by descriptor number in step with the kernel's interest list. wait blocks in epoll_wait
 * and hands each ready descriptor to dispatch, translated into the library's event bits. init must
 * succeed first, because every other call uses the epoll descriptor.
 */
#include "evloop/EPoll.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "evloop/TraceStream.h"

namespace evloop {

namespace {

// Ready events taken per wait; any beyond this are left for the next call.
constexpr int kMaxEvents = 500;

uint32_t toEpollEvents(uint32_t events) {
    // EPOLLET is set on every registration, so readiness is reported only when it changes and the
    // callback must drain the descriptor itself.
    uint32_t ev = EPOLLET;
    if (events & kEventRead) ev |= EPOLLIN;
    if (events & kEventWrite) ev |= EPOLLOUT;
    if (events & kEventError) ev |= EPOLLERR | EPOLLHUP;
    return ev;
}

uint32_t fromEpollEvents(uint32_t ev) {
    uint32_t events = 0;
    if (ev & EPOLLIN) events |= kEventRead;
    if (ev & EPOLLOUT) events |= kEventWrite;
    if (ev & (EPOLLERR | EPOLLHUP)) events |= kEventError;
    return events;
}

}  // namespace

EPoll::EPoll() : notifier_(Notifier::createNotifier()) {}

EPoll::~EPoll() {
    if (epfd_ >= 0) ::close(epfd_);
}

bool EPoll::init() {
    if (epfd_ >= 0) return true;
    // The size argument only has to be positive; it does not cap the number of descriptors.
    epfd_ = ::epoll_create(5000);
    if (epfd_ < 0) return false;
    if (notifier_->ready()) return true;
    if (!notifier_->init()) {
        ::close(epfd_);
        epfd_ = -1;
        return false;
    }
    registerNotifier(*notifier_);
    return true;
}

int EPoll::registerFd(int fd, uint32_t events, IOCallback cb) {
    if (fd < 0) return kEvInvalidArg;
    resizePollItems(fd);
    PollItem& item = pollItems_[fd];
    int previous = item.fd;
    item.fd = fd;
    item.events = events;
    item.cb = std::move(cb);
    struct epoll_event ev {};
    ev.events = toEpollEvents(events);
    ev.data.fd = fd;
    // A slot whose fd is still -1 was free, so the descriptor is added; otherwise the existing
    // registration is modified.
    if (::epoll_ctl(epfd_, previous == -1 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev) < 0) {
        int err = errno;
        EV_TRACE(kTraceError, "EPoll::registerFd error, fd=" << fd << ", ev=" << ev.events << ", errno=" << err);
        return kEvSysError;
    }
    EV_TRACE(kTraceInfo, "EPoll::registerFd, fd=" << fd << ", ev=" << ev.events);
    return kEvOk;
}

int EPoll::unregisterFd(int fd) {
    int maxFd = static_cast<int>(pollItems_.size()) - 1;
    EV_TRACE(kTraceInfo, "EPoll::unregisterFd, fd=" << fd << ", max_fd=" << maxFd);
    if (fd < 0 || fd > maxFd) {
        EV_TRACE(kTraceWarn, "EPoll::unregisterFd, failed, max_fd=" << maxFd);
        return kEvInvalidArg;
    }
    struct epoll_event ev {};
    ::epoll_ctl(epfd_, EPOLL_CTL_DEL, fd, &ev);
    releaseItem(fd);
    return kEvOk;
}

int EPoll::updateFd(int fd, uint32_t events) {
    if (fd < 0 || static_cast<size_t>(fd) >= pollItems_.size() || pollItems_[fd].fd == -1) return kEvSysError;
    struct epoll_event ev {};
    ev.events = toEpollEvents(events);
    ev.data.fd = fd;
    if (::epoll_ctl(epfd_, EPOLL_CTL_MOD, fd, &ev) < 0) {
        int err = errno;
        EV_TRACE(kTraceError, "EPoll::updateFd error, fd=" << fd << ", errno=" << err);
        return kEvSysError;
    }
    pollItems_[fd].events = events;
    return kEvOk;
}

int EPoll::wait(uint32_t ms) {
    struct epoll_event events[kMaxEvents];
    // UINT32_MAX waits without limit (-1), 3,000,000,000 is clamped to INT_MAX, and 250 stays 250.
    int timeout = ms == UINT32_MAX ? -1 : static_cast<int>(ms > INT_MAX ? INT_MAX : ms);
    int nfds = ::epoll_wait(epfd_, events, kMaxEvents, timeout);
    if (nfds < 0) {
        int err = errno;
        if (err != EINTR) EV_TRACE(kTraceError, "EPoll::wait, errno=" << err);
        EV_TRACE(kTraceInfo, "EPoll::wait, nfds=" << nfds << ", errno=" << err);
        return kEvOk;
    }
    for (int i = 0; i < nfds; ++i) {
        dispatch(events[i].data.fd, fromEpollEvents(events[i].events));
    }
    return kEvOk;
}

}  // namespace evloop
