// Pens: colour, width, line join and path effect of outlines.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
    LINE_MITER_JOIN = 0,
    LINE_ROUND_JOIN = 1,
    LINE_BEVEL_JOIN = 2,
} OH_Drawing_PenLineJoinStyle;

// A new pen: opaque black, width 0 (drawn one pixel wide), miter join, no path effect.
OH_Drawing_Pen* OH_Drawing_PenCreate(void);
void OH_Drawing_PenDestroy(OH_Drawing_Pen* pen);
// color is 0xAARRGGBB.
void OH_Drawing_PenSetColor(OH_Drawing_Pen* pen, uint32_t color);
void OH_Drawing_PenSetWidth(OH_Drawing_Pen* pen, float width);
void OH_Drawing_PenSetJoin(OH_Drawing_Pen* pen, OH_Drawing_PenLineJoinStyle join);
// The pen copies the effect; null removes it.
void OH_Drawing_PenSetPathEffect(OH_Drawing_Pen* pen, OH_Drawing_PathEffect* effect);

#ifdef __cplusplus
}
#endif
