// The operation time written into every message: the wall clock taken once at start plus the
// steady time elapsed since, in whole milliseconds, so it never goes backwards within one
// controller. Per message identity it is also pushed past every time already written or accepted
// for that identity, so a participant whose wall clock runs behind still produces times that its
// peers' ordering checks let through. The identities remembered are capped (every received
// message may name a new one); beyond the cap the one remembered first is forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "drawing/OvShapeID.h"

namespace orvane {

class OrvaneOperationClock {
public:
    using WallMs = std::function<int64_t()>;    // milliseconds since the epoch
    using SteadyNs = std::function<int64_t()>;  // nanoseconds of a monotonic clock

    // The system's wall and steady clocks.
    OrvaneOperationClock();
    // Injected clocks (tests).
    OrvaneOperationClock(WallMs wall, SteadyNs steady);

    // Takes the start readings again (the controller's initialisation).
    void initialize();
    // Replaces both clocks and takes the start readings from them; for an owner that builds the
    // clock itself (tests give a participant a skewed wall clock). Call before the clock is used.
    void setSources(WallMs wall, SteadyNs steady);

    // startTimeMs + elapsed steady time in whole milliseconds.
    uint64_t now() const;
    // The time to write into the next message of this identity: now(), or one past the largest
    // time written or accepted for the identity when that is later, never beyond the ceiling
    // kMaxOperationTime. Remembered as written.
    uint64_t stamp(const OvShapeID& identity);
    // A time accepted from a peer for this identity; 0 (no time) is ignored.
    void observe(const OvShapeID& identity, uint64_t time);
    // The largest time written or accepted for the identity, 0 when none.
    uint64_t latest(const OvShapeID& identity) const;
    // The largest time this participant wrote for the identity, 0 when none.
    uint64_t written(const OvShapeID& identity) const;

    int64_t startTimeMs() const { return startTimeMs_; }

    static constexpr size_t kMaxIdentities = 65536;
    // Identities remembered; setCapacity lowers the cap (tests).
    size_t size() const;
    void setCapacity(size_t capacity);

private:
    WallMs wall_;
    SteadyNs steady_;
    int64_t startTimeMs_ = 0;
    int64_t startSteadyNs_ = 0;
    mutable std::mutex mutex_;
    // The entry of the identity, created (and the oldest forgotten beyond the cap) when missing.
    uint64_t& entryLocked(const OvShapeID& identity);
    // Forgets the identity remembered first, with its written time.
    void forgetOldestLocked();

    std::map<OvShapeID, uint64_t> latest_;
    std::deque<OvShapeID> order_;  // identities in the order they were first remembered
    size_t capacity_ = kMaxIdentities;
    std::map<OvShapeID, uint64_t> written_;
};

}  // namespace orvane
