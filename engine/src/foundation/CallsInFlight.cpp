/*
 * Records calls running through an object. A Scope adds an entry with a fresh id and its thread
 * under the mutex and removes it on destruction, waking waiters. onThisThread snapshots the
 * highest id running on the calling thread. waitUntilReturned waits for those calls.
 * waitForOtherThreads waits for calls begun on other threads before it started.
 */
#include "foundation/CallsInFlight.h"

#include <algorithm>

namespace orvane {

CallsInFlight::Scope::Scope(CallsInFlight& calls) : calls_(calls) {
    std::lock_guard<std::mutex> lock(calls_.mutex_);
    id_ = ++calls_.lastId_;
    calls_.calls_.push_back({id_, std::this_thread::get_id()});
}

CallsInFlight::Scope::~Scope() {
    // Notified under the mutex: once a waiter sees the call gone it may free the object, and this
    // record with it.
    std::lock_guard<std::mutex> lock(calls_.mutex_);
    auto& calls = calls_.calls_;
    // The entry is always present, since only its own Scope, matched by a unique id, erases it.
    calls.erase(std::find_if(calls.begin(), calls.end(), [this](const Call& call) { return call.id == id_; }));
    calls_.returned_.notify_all();
}

CallsInFlight::OnThread CallsInFlight::onThisThread() {
    OnThread here{std::this_thread::get_id(), 0};
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Call& call : calls_)
        if (call.thread == here.thread) here.latest = std::max(here.latest, call.id);
    return here;
}

bool CallsInFlight::inProgress(const OnThread& calls) {
    std::lock_guard<std::mutex> lock(mutex_);
    return inProgressLocked(calls);
}

void CallsInFlight::waitUntilReturned(const OnThread& calls) {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [&] { return !inProgressLocked(calls); });
}

void CallsInFlight::waitForOtherThreads() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Calls begun after this point get larger ids, so a steady stream of new calls cannot keep the
    // wait going.
    const uint64_t before = lastId_;
    const std::thread::id self = std::this_thread::get_id();
    returned_.wait(lock, [&] {
        return std::none_of(calls_.begin(), calls_.end(),
                            [&](const Call& call) { return call.id <= before && call.thread != self; });
    });
}

bool CallsInFlight::inProgressLocked(const OnThread& calls) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        // With calls 3 and 7 running on a thread, the snapshot's latest is 7. A call 9 begun later
        // on that thread is not waited for.
        return call.thread == calls.thread && call.id <= calls.latest;
    });
}

}  // namespace orvane
