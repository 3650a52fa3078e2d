// Text blobs: a run of text in one font, ready to draw.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Null unless str and font are given and the encoding is TEXT_ENCODING_UTF8.
OH_Drawing_TextBlob* OH_Drawing_TextBlobCreateFromString(const char* str, const OH_Drawing_Font* font,
                                                         OH_Drawing_TextEncoding encoding);
void OH_Drawing_TextBlobDestroy(OH_Drawing_TextBlob* blob);
// The ink bounds of the text relative to the left end of its baseline (top is negative above it).
void OH_Drawing_TextBlobGetBounds(OH_Drawing_TextBlob* blob, OH_Drawing_Rect* rect);

#ifdef __cplusplus
}
#endif
