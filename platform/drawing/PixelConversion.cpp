// Conversion between the platform's RGBA bytes with straight alpha and Cairo's ARGB32, which holds
// premultiplied channels in one native-endian 32-bit word per pixel (bytes B, G, R, A on
// little-endian machines).
#include "DrawingObjects.h"

#include <cstring>

namespace zv::platform::drawing {
namespace {

uint32_t premultiply(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

uint32_t unpremultiply(uint32_t channel, uint32_t alpha) {
    const uint32_t value = (channel * 255 + alpha / 2) / alpha;
    return value > 255 ? 255 : value;
}

uint32_t toArgbWord(const uint8_t* rgba) {
    const uint32_t a = rgba[3];
    return (a << 24) | (premultiply(rgba[0], a) << 16) | (premultiply(rgba[1], a) << 8) | premultiply(rgba[2], a);
}

void toRgbaBytes(uint32_t word, uint8_t* rgba) {
    const uint32_t a = word >> 24;
    if (a == 0) {
        std::memset(rgba, 0, 4);
        return;
    }
    rgba[0] = static_cast<uint8_t>(unpremultiply((word >> 16) & 0xFF, a));
    rgba[1] = static_cast<uint8_t>(unpremultiply((word >> 8) & 0xFF, a));
    rgba[2] = static_cast<uint8_t>(unpremultiply(word & 0xFF, a));
    rgba[3] = static_cast<uint8_t>(a);
}

}  // namespace

void rgbaToPremultiplied(const uint8_t* rgba, uint32_t rgbaStride, uint8_t* argb, int argbStride, int width,
                         int height) {
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = rgba + static_cast<size_t>(y) * rgbaStride;
        uint8_t* dst = argb + static_cast<size_t>(y) * argbStride;
        for (int x = 0; x < width; ++x) {
            const uint32_t word = toArgbWord(src + 4 * x);
            std::memcpy(dst + 4 * x, &word, 4);
        }
    }
}

void premultipliedToRgba(const uint8_t* argb, int argbStride, uint8_t* rgba, uint32_t rgbaStride, int x0, int y0,
                         int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = argb + static_cast<size_t>(y) * argbStride;
        uint8_t* dst = rgba + static_cast<size_t>(y) * rgbaStride;
        for (int x = x0; x < x1; ++x) {
            uint32_t word;
            std::memcpy(&word, src + 4 * x, 4);
            toRgbaBytes(word, dst + 4 * x);
        }
    }
}

}  // namespace zv::platform::drawing
