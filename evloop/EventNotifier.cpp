/*
 * Wakes the loop through an eventfd: notify() adds one to its counter from any thread, and
 * onEvent() on the loop thread reads the counter back to zero so the descriptor stops being
 * readable.
 */
#include "evloop/EventNotifier.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace evloop {

std::unique_ptr<Notifier> Notifier::createNotifier() { return std::make_unique<EventNotifier>(); }

EventNotifier::~EventNotifier() {
    int fd = fd_.load();
    if (fd >= 0) ::close(fd);
}

bool EventNotifier::init() {
    // Closes a descriptor left by an earlier init before making a new one.
    int old = fd_.exchange(-1);
    if (old >= 0) ::close(old);
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    fd_.store(fd);
    return fd >= 0;
}

void EventNotifier::notify() {
    int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0) return;
    uint64_t one = 1;
    while (::write(fd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

int EventNotifier::onEvent(uint32_t /*events*/) {
    uint64_t counter = 0;
    while (::read(fd_, &counter, sizeof(counter)) < 0 && errno == EINTR) {
    }
    return 0;
}

}  // namespace evloop
