#include "engine/LimitSize.h"

#include <cmath>
#include <limits>

uint32_t toLimitDimension(float value) {
    if (!(value > 0.0f)) return 0;  // also NaN
    // 4294967296 is exact in float; everything at or above it saturates.
    constexpr float kBeyond = 4294967296.0f;
    if (value >= kBeyond) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::trunc(value));
}
