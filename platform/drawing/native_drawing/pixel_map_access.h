// How the drawing stand-in reads the pixels of an image-framework pixel map. The image stand-in
// owns OH_PixelmapNative; it (or a test) installs a reader here, so drawing needs no knowledge of
// that type's layout.
#pragma once

#include <cstdint>

struct OH_PixelmapNative;

namespace zv::platform::drawing {

// Pixels of one decoded image: RGBA bytes with straight alpha, rows rowBytes apart.
struct PixelMapPixels {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rowBytes = 0;
    const uint8_t* rgba = nullptr;
};

// Fills pixels for the image and returns true, or returns false when it has none. The pixels must
// stay valid until the draw call that asked for them returns.
using PixelMapReader = bool (*)(OH_PixelmapNative* image, PixelMapPixels* pixels);

// Installs the reader (null removes it). Without a reader, drawing a pixel map paints nothing but is
// still recorded.
void setPixelMapReader(PixelMapReader reader);

}  // namespace zv::platform::drawing
