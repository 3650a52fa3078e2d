// Conversion of a configured size to the whole-pixel limit size of the render.
#pragma once

#include <cstdint>

// Drops the fraction; NaN and negative values give 0, values beyond 32 bits give UINT32_MAX.
uint32_t toLimitDimension(float value);
