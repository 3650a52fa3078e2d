// Bitmaps over caller memory.
#include "native_drawing/drawing_bitmap.h"

#include "DrawingObjects.h"

OH_Drawing_Bitmap* OH_Drawing_BitmapCreateFromPixels(OH_Drawing_Image_Info* info, void* pixels, uint32_t rowBytes) {
    // Accepts only RGBA_8888 with positive sizes and rows of at least 4 bytes per pixel. A bitmap
    // 100 pixels wide needs rowBytes of 400 or more; more allows padded rows.
    if (info == nullptr || pixels == nullptr || info->width <= 0 || info->height <= 0 ||
        info->colorType != COLOR_FORMAT_RGBA_8888 || rowBytes < 4u * static_cast<uint32_t>(info->width)) {
        return nullptr;
    }
    switch (info->alphaType) {
        case ALPHA_FORMAT_OPAQUE:
        case ALPHA_FORMAT_PREMUL:
        case ALPHA_FORMAT_UNPREMUL:
            // The caller's pixel pointer is stored as given, not copied.
            return new OH_Drawing_Bitmap{info->width, info->height, rowBytes, static_cast<uint8_t*>(pixels),
                                         info->alphaType};
        default:
            return nullptr;
    }
}

void OH_Drawing_BitmapDestroy(OH_Drawing_Bitmap* bitmap) { delete bitmap; }
