/*
 * Holds the descriptor table shared by the poll backends: registration grows it, dispatch routes
 * reported events to the registered callback, releaseItem frees an entry, and the factory
 * functions pick a backend by poll type, epoll by default.
 */
#include "evloop/IOPoll.h"

#include "evloop/EPoll.h"
#include "evloop/SelectPoll.h"
#include "evloop/VPoll.h"

namespace evloop {

void IOPoll::resizePollItems(int fd) {
    size_t size = pollItems_.size();
    size_t want = static_cast<size_t>(fd);
    if (want < size) return;
    // With 10 entries and fd 500 the table grows to 1034; with fd 5000 it grows to 5001.
    pollItems_.resize(want < size + 1024 ? size + 1024 : want + 1);
}

void IOPoll::dispatch(int fd, uint32_t reported) {
    if (fd < 0 || static_cast<size_t>(fd) >= pollItems_.size()) return;
    const PollItem& item = pollItems_[fd];
    // Bits the descriptor did not register for are dropped; if none remain, or no callback is set,
    // nothing runs.
    uint32_t bits = reported & item.events;
    if (bits == 0 || !item.cb) return;
    IOCallback cb = item.cb;
    cb(bits, nullptr, 0);
}

void IOPoll::registerNotifier(Notifier& notifier) {
    Notifier* n = &notifier;
    registerFd(notifier.getReadFD(), kEventRead | kEventError,
               [n](uint32_t events, void*, size_t) { n->onEvent(events); });
}

int IOPoll::releaseItem(int fd) {
    int index = pollItems_[fd].index;
    // Only the last entry is removed; any other is reset in place so the entries of higher
    // descriptors keep their positions.
    if (static_cast<size_t>(fd) + 1 == pollItems_.size()) {
        pollItems_.pop_back();
    } else {
        PollItem& item = pollItems_[fd];
        item.fd = -1;
        item.index = -1;
        item.events = 0;
        item.cb = nullptr;
    }
    return index;
}

std::unique_ptr<IOPoll> createIOPoll(PollType type) {
    switch (type) {
        case PollType::kVPoll:
            return createVPoll();
        case PollType::kSelectPoll:
            return createSelectPoll();
        default:
            return createEPoll();
    }
}

std::unique_ptr<IOPoll> createEPoll() { return std::make_unique<EPoll>(); }
std::unique_ptr<IOPoll> createVPoll() { return std::make_unique<VPoll>(); }
std::unique_ptr<IOPoll> createSelectPoll() { return std::make_unique<SelectPoll>(); }
std::unique_ptr<IOPoll> createDefaultIOPoll() { return createEPoll(); }

}  // namespace evloop
