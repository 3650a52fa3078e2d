// A steady clock that moves only when the test advances it.
#pragma once

#include <atomic>
#include <chrono>

#include "input/InputClock.h"

class ManualClock : public InputClock {
public:
    TimePoint now() const override { return TimePoint(std::chrono::nanoseconds(ns_.load())); }
    void advance(std::chrono::nanoseconds step) { ns_ += step.count(); }

private:
    std::atomic<int64_t> ns_{1'000'000'000'000};
};
