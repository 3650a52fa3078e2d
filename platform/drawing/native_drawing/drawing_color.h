// Colour values.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// 0xAARRGGBB from the four channels.
uint32_t OH_Drawing_ColorSetArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue);

#ifdef __cplusplus
}
#endif
