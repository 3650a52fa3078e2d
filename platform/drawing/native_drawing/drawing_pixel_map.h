// Drawing's view of a decoded image (a pixel map of the image framework).
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct OH_PixelmapNative;

// A drawing handle referring to the image; the image stays the caller's and must outlive the handle.
// Null for a null image.
OH_Drawing_PixelMap* OH_Drawing_PixelMapGetFromOhPixelMapNative(struct OH_PixelmapNative* pixelmap);
// Releases the handle (not the image).
void OH_Drawing_PixelMapDissolve(OH_Drawing_PixelMap* pixelMap);

#ifdef __cplusplus
}
#endif
