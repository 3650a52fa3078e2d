// Bitmaps over caller memory.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A bitmap of info's size whose rows start rowBytes apart at pixels; the memory stays the caller's.
// Null when pixels is null, the size is not positive, rowBytes is shorter than a row, the colour
// format is not COLOR_FORMAT_RGBA_8888, or the alpha format is unknown. The alpha format says what
// the memory holds: ALPHA_FORMAT_UNPREMUL straight alpha, ALPHA_FORMAT_PREMUL premultiplied colour,
// ALPHA_FORMAT_OPAQUE no alpha (the alpha byte is read as 255, so drawing blends over the colour
// there, and written as 255).
OH_Drawing_Bitmap* OH_Drawing_BitmapCreateFromPixels(OH_Drawing_Image_Info* info, void* pixels, uint32_t rowBytes);
void OH_Drawing_BitmapDestroy(OH_Drawing_Bitmap* bitmap);

#ifdef __cplusplus
}
#endif
