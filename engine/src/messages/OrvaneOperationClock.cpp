/*
 * Gives each outgoing message an operation time in milliseconds that does not go backwards. It
 * combines one wall-clock reading, taken when the clock starts, with the steady time elapsed since
 * then. Per identity, stamp() and observe() share the map latest_ under mutex_, and stamp() also
 * records into written_. The identities are kept in first-seen order in order_, so that the oldest
 * can be forgotten once capacity_ is reached.
 */
#include "messages/OrvaneOperationClock.h"

#include <algorithm>
#include <chrono>

#include "messages/MessageLimits.h"

namespace orvane {

// Delegates to the injecting constructor with lambdas that read system_clock in milliseconds and
// steady_clock in nanoseconds since their epochs.
OrvaneOperationClock::OrvaneOperationClock()
    : OrvaneOperationClock(
          [] {
              using namespace std::chrono;
              return static_cast<int64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
          },
          [] {
              using namespace std::chrono;
              return static_cast<int64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
          }) {}

OrvaneOperationClock::OrvaneOperationClock(WallMs wall, SteadyNs steady)
    : wall_(std::move(wall)), steady_(std::move(steady)) {
    initialize();
}

void OrvaneOperationClock::initialize() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A negative wall reading is clamped to 0, so the cast to uint64_t in now() cannot wrap to a
    // huge start time.
    startTimeMs_ = std::max<int64_t>(0, wall_());
    startSteadyNs_ = steady_();
}

void OrvaneOperationClock::setSources(WallMs wall, SteadyNs steady) {
    {
        // The lock is released before initialize() is called, because initialize() locks the same
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        wall_ = std::move(wall);
        steady_ = std::move(steady);
    }
    initialize();
}

uint64_t OrvaneOperationClock::now() const {
    // Example: a start of 1000 ms and 2,500,000 ns elapsed give 1000 + 2 = 1002; a steady reading
    // below the start counts as 0 elapsed.
    int64_t elapsedNs = steady_() - startSteadyNs_;
    if (elapsedNs < 0) elapsedNs = 0;
    return static_cast<uint64_t>(startTimeMs_) + static_cast<uint64_t>(elapsedNs / 1000000);
}

uint64_t OrvaneOperationClock::stamp(const OvShapeID& identity) {
    // now() is read before the lock is taken, because it does not touch the maps.
    uint64_t t = now();
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t& last = entryLocked(identity);
    // A last value of 0 means a new entry. If last is 5000 and now() is 4000, the stamp becomes
    // 5001.
    if (last != 0 && t <= last) t = last + 1;
    // The reader refuses a time beyond the ceiling, so the clock never writes one: an identity
    // that reached it keeps it for every later edit (equal times are ordered by editor).
    t = std::min(t, kMaxOperationTime);
    last = std::max(last, t);
    written_[identity] = t;
    return t;
}

void OrvaneOperationClock::observe(const OvShapeID& identity, uint64_t time) {
    // A time beyond the ceiling is never adopted (the reader refuses it as well).
    if (time == 0 || time > kMaxOperationTime) return;
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t& last = entryLocked(identity);
    last = std::max(last, time);
}

uint64_t& OrvaneOperationClock::entryLocked(const OvShapeID& identity) {
    auto it = latest_.find(identity);
    if (it != latest_.end()) return it->second;
    // Eviction follows first-remembered order, not recent use: stamping a known identity again
    // does not move it in order_.
    while (latest_.size() >= capacity_ && !order_.empty()) {
        forgetOldestLocked();
    }
    order_.push_back(identity);
    // operator[] inserts the new identity with 0, which stamp() and observe() read as no time yet.
    return latest_[identity];
}

void OrvaneOperationClock::forgetOldestLocked() {
    // written_ is dropped together with latest_, so a forgotten identity reads 0 from both
    // written() and latest().
    latest_.erase(order_.front());
    written_.erase(order_.front());
    order_.pop_front();
}

size_t OrvaneOperationClock::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return latest_.size();
}

void OrvaneOperationClock::setCapacity(size_t capacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A capacity of at least 1 leaves entryLocked() room for the entry it creates.
    capacity_ = std::max<size_t>(capacity, 1);
    // Lowering the cap forgets the surplus oldest identities at once.
    while (latest_.size() > capacity_ && !order_.empty()) {
        forgetOldestLocked();
    }
}

uint64_t OrvaneOperationClock::latest(const OvShapeID& identity) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = latest_.find(identity);
    return it == latest_.end() ? 0 : it->second;
}

uint64_t OrvaneOperationClock::written(const OvShapeID& identity) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = written_.find(identity);
    return it == written_.end() ? 0 : it->second;
}

}  // namespace orvane
