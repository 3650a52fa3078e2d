#include "engine/EngineCalls.h"

#include <algorithm>

namespace {
// Calls of any engine in progress on this thread.
thread_local int tCallDepth = 0;
}  // namespace

EngineCalls::Scope::Scope(EngineCalls& calls) : calls_(calls) {
    std::lock_guard<std::mutex> lock(calls_.mutex_);
    id_ = ++calls_.lastId_;
    calls_.calls_.push_back({id_, std::this_thread::get_id()});
    ++tCallDepth;
}

EngineCalls::Scope::~Scope() {
    // Notified under the mutex: once a waiting teardown sees the call gone it may free the engine,
    // and these members with it.
    std::lock_guard<std::mutex> lock(calls_.mutex_);
    --tCallDepth;
    auto& calls = calls_.calls_;
    calls.erase(std::find_if(calls.begin(), calls.end(), [this](const Call& call) { return call.id == id_; }));
    calls_.returned_.notify_all();
}

EngineCalls::OnThread EngineCalls::onThisThread() {
    OnThread here{std::this_thread::get_id(), 0};
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Call& call : calls_)
        if (call.thread == here.thread) here.latest = std::max(here.latest, call.id);
    return here;
}

bool EngineCalls::inProgress(const OnThread& calls) {
    std::lock_guard<std::mutex> lock(mutex_);
    return inProgressLocked(calls);
}

void EngineCalls::waitUntilReturned(const OnThread& calls) {
    std::unique_lock<std::mutex> lock(mutex_);
    returned_.wait(lock, [&] { return !inProgressLocked(calls); });
}

bool EngineCalls::inProgressLocked(const OnThread& calls) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return call.thread == calls.thread && call.id <= calls.latest;
    });
}

bool EngineCalls::anyOnThisThread() { return tCallDepth > 0; }
