// Rectangles given by their four edges.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Stores the four edges as given; drawRect in the tests destroys its rectangle right after
// drawing, and the record still holds the values, so the canvas keeps its own copy.
OH_Drawing_Rect* OH_Drawing_RectCreate(float left, float top, float right, float bottom);
void OH_Drawing_RectDestroy(OH_Drawing_Rect* rect);
void OH_Drawing_RectSetLeft(OH_Drawing_Rect* rect, float left);
void OH_Drawing_RectSetTop(OH_Drawing_Rect* rect, float top);
void OH_Drawing_RectSetRight(OH_Drawing_Rect* rect, float right);
void OH_Drawing_RectSetBottom(OH_Drawing_Rect* rect, float bottom);
float OH_Drawing_RectGetLeft(OH_Drawing_Rect* rect);
float OH_Drawing_RectGetTop(OH_Drawing_Rect* rect);
float OH_Drawing_RectGetRight(OH_Drawing_Rect* rect);
float OH_Drawing_RectGetBottom(OH_Drawing_Rect* rect);
// right - left and bottom - top.
float OH_Drawing_RectGetWidth(OH_Drawing_Rect* rect);
// For example, a rectangle from (100, 5) to (140, 45) has width 40 and height 40.
float OH_Drawing_RectGetHeight(OH_Drawing_Rect* rect);

#ifdef __cplusplus
}
#endif
