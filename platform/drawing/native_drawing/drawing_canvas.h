// Canvases: drawing into a bound bitmap with the attached pen (outline) and brush (fill).
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

OH_Drawing_Canvas* OH_Drawing_CanvasCreate(void);
void OH_Drawing_CanvasDestroy(OH_Drawing_Canvas* canvas);
// Later drawing goes into the bitmap's memory; the canvas keeps no reference to the bitmap object,
// so the bitmap may be destroyed first.
void OH_Drawing_CanvasBind(OH_Drawing_Canvas* canvas, OH_Drawing_Bitmap* bitmap);

// The canvas copies the pen's or brush's state at attach time; later changes need a new attach.
void OH_Drawing_CanvasAttachPen(OH_Drawing_Canvas* canvas, const OH_Drawing_Pen* pen);
void OH_Drawing_CanvasDetachPen(OH_Drawing_Canvas* canvas);
void OH_Drawing_CanvasAttachBrush(OH_Drawing_Canvas* canvas, const OH_Drawing_Brush* brush);
void OH_Drawing_CanvasDetachBrush(OH_Drawing_Canvas* canvas);

// Sets every pixel of the canvas to the colour (0xAARRGGBB), replacing what was there; pen and
// brush play no part.
void OH_Drawing_CanvasClear(OH_Drawing_Canvas* canvas, uint32_t color);

// Geometry with a NaN, infinite or huge (beyond 2^22) coordinate draws nothing; the call is recorded.
// With a brush attached the shape is filled, with a pen it is stroked, with both filled then stroked.
void OH_Drawing_CanvasDrawRect(OH_Drawing_Canvas* canvas, const OH_Drawing_Rect* rect);
void OH_Drawing_CanvasDrawPath(OH_Drawing_Canvas* canvas, const OH_Drawing_Path* path);
// (x, y) is the left end of the text's baseline.
void OH_Drawing_CanvasDrawTextBlob(OH_Drawing_Canvas* canvas, const OH_Drawing_TextBlob* blob, float x, float y);
// Draws the src part of the pixel map scaled into dst; pen and brush play no part.
void OH_Drawing_CanvasDrawPixelMapRect(OH_Drawing_Canvas* canvas, OH_Drawing_PixelMap* pixelMap,
                                       const OH_Drawing_Rect* src, const OH_Drawing_Rect* dst,
                                       const OH_Drawing_SamplingOptions* sampling);

#ifdef __cplusplus
}
#endif
