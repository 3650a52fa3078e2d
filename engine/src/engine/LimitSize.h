// Conversions of host floats to whole pixels: sizes (the limit size, the render size) and view
// offsets. No float reaches an integer conversion it does not fit.
#pragma once

#include <cstdint>

// Drops the fraction; NaN and negative values give 0, values beyond 32 bits give UINT32_MAX.
uint32_t toLimitDimension(float value);

// Truncates toward zero; NaN gives 0, values beyond 32 bits give INT32_MIN or INT32_MAX.
int32_t toOffsetPixels(float value);
