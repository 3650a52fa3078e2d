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

int32_t toOffsetPixels(float value) {
    if (std::isnan(value)) return 0;
    // -2147483648 and 2147483648 are exact in float.
    constexpr float kLow = -2147483648.0f;
    constexpr float kBeyond = 2147483648.0f;
    if (value <= kLow) return std::numeric_limits<int32_t>::min();
    if (value >= kBeyond) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(value));
}

bool withinViewPixelBudget(uint32_t width, uint32_t height) {
    return static_cast<uint64_t>(width) * height <= kMaxViewPixels;
}
