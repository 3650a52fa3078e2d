// The steady clock the input controller reads for its throttles and delays. Tests derive a
// manual clock from it; the engine uses the real one.
#pragma once

#include <chrono>

class InputClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~InputClock() = default;
    virtual TimePoint now() const { return std::chrono::steady_clock::now(); }
};
