// Conversion between the platform's RGBA bytes (straight, premultiplied or opaque) and Cairo's
// ARGB32, which holds premultiplied channels in one native-endian 32-bit word per pixel (bytes B, G,
// R, A on little-endian machines).
#include "DrawingObjects.h"

#include <algorithm>
#include <cstring>

namespace zv::platform::drawing {
namespace {

// Rounds to the nearest value: 255 at alpha 128 gives (32640+127)/255 = 128.
uint32_t premultiply(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

// Only called with alpha above 0. It rounds to the nearest value and caps at 255: 128 at alpha 128
// gives (32640+64)/128 = 255.
uint32_t unpremultiply(uint32_t channel, uint32_t alpha) {
    const uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return value > 255 ? 255 : value;
}

// The word is packed as A, R, G, B from the high byte down, which is Cairo's ARGB32 layout in
// native byte order.
uint32_t word(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// rgba[0..3] are read as R, G, B and A. With the opaque format the stored alpha is never read.
uint32_t toArgbWord(const uint8_t* rgba, OH_Drawing_AlphaFormat format) {
    switch (format) {
        case ALPHA_FORMAT_OPAQUE:
            return word(255, rgba[0], rgba[1], rgba[2]);
        case ALPHA_FORMAT_PREMUL: {
            // A channel above its alpha is no premultiplied colour; it is capped as the GPU would.
            const uint32_t a = rgba[3];
            return word(a, std::min<uint32_t>(rgba[0], a), std::min<uint32_t>(rgba[1], a), std::min<uint32_t>(rgba[2], a));
        }
        default: {
            const uint32_t a = rgba[3];
            return word(a, premultiply(rgba[0], a), premultiply(rgba[1], a), premultiply(rgba[2], a));
        }
    }
}

void toRgbaBytes(uint32_t argb, uint8_t* rgba, OH_Drawing_AlphaFormat format) {
    const uint32_t a = argb >> 24;
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // Premultiplied and opaque memory take Cairo's channels as they are, and the opaque format
    // always writes alpha 255.
    if (format == ALPHA_FORMAT_PREMUL || format == ALPHA_FORMAT_OPAQUE) {
        rgba[0] = static_cast<uint8_t>(r);
        rgba[1] = static_cast<uint8_t>(g);
        rgba[2] = static_cast<uint8_t>(b);
        rgba[3] = static_cast<uint8_t>(format == ALPHA_FORMAT_OPAQUE ? 255 : a);
        return;
    }
    // A fully transparent pixel is written as all zero bytes, since its colour cannot be
    // recovered.
    if (a == 0) {
        std::memset(rgba, 0, 4);
        return;
    }
    rgba[0] = static_cast<uint8_t>(unpremultiply(r, a));
    rgba[1] = static_cast<uint8_t>(unpremultiply(g, a));
    rgba[2] = static_cast<uint8_t>(unpremultiply(b, a));
    rgba[3] = static_cast<uint8_t>(a);
}

}  // namespace

// Each row starts at its own stride, so row padding in either buffer is skipped and never written.
void rgbaToPremultiplied(const uint8_t* rgba, uint32_t rgbaStride, uint8_t* argb, int argbStride, int width,
                         int height, OH_Drawing_AlphaFormat format) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * rgbaStride;
        uint8_t* dst = argb + static_cast<size_t>(y) * argbStride;
        for (int x = 0; x < width; ++x) {
            const uint32_t value = toArgbWord(src + 4 * x, format);
            // memcpy stores the word in native byte order, whatever the alignment of the
            // destination.
            std::memcpy(dst + 4 * x, &value, 4);
        }
    }
}

// The caller must keep the box inside both buffers, because the loop does no bounds checks of its
// own.
void premultipliedToRgba(const uint8_t* argb, int argbStride, uint8_t* rgba, uint32_t rgbaStride, int x0, int y0,
                         int x1, int y1, OH_Drawing_AlphaFormat format) {
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = argb + static_cast<size_t>(y) * argbStride;
        uint8_t* dst = rgba + static_cast<size_t>(y) * rgbaStride;
        for (int x = x0; x < x1; ++x) {
            uint32_t value;
            std::memcpy(&value, src + 4 * x, 4);
            toRgbaBytes(value, dst + 4 * x, format);
        }
    }
}

}  // namespace zv::platform::drawing
