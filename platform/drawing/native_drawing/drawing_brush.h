// Brushes: the fill colour.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new brush: opaque black.
OH_Drawing_Brush* OH_Drawing_BrushCreate(void);
void OH_Drawing_BrushDestroy(OH_Drawing_Brush* brush);
// color is 0xAARRGGBB.
void OH_Drawing_BrushSetColor(OH_Drawing_Brush* brush, uint32_t color);

#ifdef __cplusplus
}
#endif
