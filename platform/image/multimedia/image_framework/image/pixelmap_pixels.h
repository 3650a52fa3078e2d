// Read access to a pixel map's pixels for the other stand-ins (the drawing stand-in wraps pixel
// maps in its own pixel-map type). Pixels are RGBA 8888 with straight (not premultiplied) alpha,
// rows top-down, rowStride bytes apart; they live as long as the pixel map.
#pragma once

#include <stdint.h>

#include "multimedia/image_framework/image/pixelmap_native.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    uint32_t width;
    uint32_t height;
    uint32_t rowStride;
    const uint8_t* pixels;
} ZvPixelmapPixels;

// Fills `out` and returns 1; returns 0 (out untouched) for a null pixel map or output.
int ZvPixelmapNative_GetPixels(const OH_PixelmapNative* pixelmap, ZvPixelmapPixels* out);

#ifdef __cplusplus
}
#endif
