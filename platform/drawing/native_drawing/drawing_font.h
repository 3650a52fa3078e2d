// Fonts: the system sans typeface at a text size.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new font: the system sans typeface, text size 12.
OH_Drawing_Font* OH_Drawing_FontCreate(void);
void OH_Drawing_FontDestroy(OH_Drawing_Font* font);
void OH_Drawing_FontSetTextSize(OH_Drawing_Font* font, float textSize);

#ifdef __cplusplus
}
#endif
