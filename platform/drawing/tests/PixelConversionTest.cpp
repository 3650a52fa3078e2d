/*
 * Checks both converters between straight RGBA bytes and premultiplied 32-bit words. One test
 * round-trips single pixels against exact word values. The other checks that a write into a padded
 * RGBA buffer changes only the requested box.
 */
#include "DrawingObjects.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// One pixel through RGBA → premultiplied ARGB32 word → RGBA.
TEST(PixelConversion, WordLayoutAndRoundTrip) {
    struct Case {
        std::array<uint8_t, 4> rgba;
        uint32_t word;  // Cairo's native-endian A, R, G, B (premultiplied)
    } cases[] = {
        {{255, 0, 0, 255}, 0xFFFF0000},
        {{0, 0, 255, 255}, 0xFF0000FF},
        {{255, 255, 255, 128}, 0x80808080},
        {{10, 20, 30, 0}, 0x00000000},
    };
    for (const Case& c : cases) {
        uint32_t word = 0;
        zv::platform::drawing::rgbaToPremultiplied(c.rgba.data(), 4, reinterpret_cast<uint8_t*>(&word), 4, 1, 1);
        EXPECT_EQ(word, c.word);
        std::array<uint8_t, 4> back{};
        zv::platform::drawing::premultipliedToRgba(reinterpret_cast<uint8_t*>(&word), 4, back.data(), 4, 0, 0, 1, 1);
        // A zero alpha premultiplies every channel to zero, so {10,20,30,0} can only come back as
        // {0,0,0,0}.
        const std::array<uint8_t, 4> expected = c.rgba[3] == 0 ? std::array<uint8_t, 4>{} : c.rgba;
        EXPECT_EQ(back, expected);
    }
}

TEST(PixelConversion, WritesOnlyTheGivenBox) {
    std::array<uint32_t, 9> words;
    words.fill(0xFF102030);
    std::array<uint8_t, 3 * 16> rgba;
    rgba.fill(0xEE);  // rows of 3 pixels and 4 padding bytes
    zv::platform::drawing::premultipliedToRgba(reinterpret_cast<uint8_t*>(words.data()), 12, rgba.data(), 16, 1, 1, 3, 2);
    for (int y = 0; y < 3; ++y) {
        for (int i = 0; i < 16; ++i) {
            const bool inBox = y == 1 && i >= 4 && i < 12;
            // 0xFF102030 is opaque, so unpremultiplying leaves red 0x10, green 0x20 and blue 0x30
            // unchanged. Only pixels 1 and 2 of row 1 should become 10 20 30 FF.
            const uint8_t expected = !inBox ? 0xEE : std::array<uint8_t, 4>{0x10, 0x20, 0x30, 0xFF}[i % 4];
            EXPECT_EQ(rgba[y * 16 + i], expected) << y << ":" << i;
        }
    }
}

}  // namespace
