// Conversions of host floats to whole pixels: sizes (the limit size, the render size) and view
// offsets. No float reaches an integer conversion it does not fit.
#pragma once

#include <cstdint>

// Drops the fraction; NaN and negative values give 0, values beyond 32 bits give UINT32_MAX.
uint32_t toLimitDimension(float value);

// Truncates toward zero; NaN gives 0, values beyond 32 bits give INT32_MIN or INT32_MAX.
int32_t toOffsetPixels(float value);

// The largest view the render's layers are made for: the pixels of a 4K screen (3840 x 2160). The
// layers cost about 64 bytes a pixel, so this bounds them near 540 MB; a view size beyond it (a size
// far above any window's) is refused rather than allocated.
constexpr uint64_t kMaxViewPixels = 3840ull * 2160ull;
bool withinViewPixelBudget(uint32_t width, uint32_t height);
