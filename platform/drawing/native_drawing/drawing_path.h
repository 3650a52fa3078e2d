// Paths of straight and quadratic segments.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

OH_Drawing_Path* OH_Drawing_PathCreate(void);
void OH_Drawing_PathDestroy(OH_Drawing_Path* path);
void OH_Drawing_PathMoveTo(OH_Drawing_Path* path, float x, float y);
// A segment that starts a path without a move starts at (0, 0).
void OH_Drawing_PathLineTo(OH_Drawing_Path* path, float x, float y);
void OH_Drawing_PathQuadTo(OH_Drawing_Path* path, float ctrlX, float ctrlY, float endX, float endY);
// Empties the path.
void OH_Drawing_PathReset(OH_Drawing_Path* path);

#ifdef __cplusplus
}
#endif
