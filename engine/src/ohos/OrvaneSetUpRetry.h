// When the render tries again after a failed set-up (a failed window surface or context) or a pass
// that showed nothing (no current context, a failed present): at once, then with a back-off that
// doubles from 100 ms up to 3.2 s between tries, so a failing driver is not hammered by every
// change. Render thread only.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

class OrvaneSetUpRetry {
public:
    using Clock = std::chrono::steady_clock;

    // A set-up that worked, or a new surface: nothing to retry, the back-off starts over.
    void succeeded() {
        failed_ = false;
        delay_ = Clock::duration::zero();
    }
    // A set-up that failed: the next try is due after the current delay, which then doubles.
    void failed() {
        failed_ = true;
        next_ = Clock::now() + delay_;
        delay_ = delay_ == Clock::duration::zero() ? kFirstDelay : std::min<Clock::duration>(delay_ * 2, kMaxDelay);
    }
    // Whether a failed set-up should be tried again now.
    bool due() const { return failed_ && Clock::now() >= next_; }
    // Milliseconds until the next try is due (0 when it is due now), rounded up.
    uint32_t msUntilDue() const {
        const auto left = next_ - Clock::now();
        if (left <= Clock::duration::zero()) return 0;
        return static_cast<uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }

private:
    static constexpr Clock::duration kFirstDelay = std::chrono::milliseconds(100);
    static constexpr Clock::duration kMaxDelay = std::chrono::milliseconds(3200);

    bool failed_ = false;
    Clock::time_point next_{};
    Clock::duration delay_ = Clock::duration::zero();
};
