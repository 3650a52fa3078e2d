/*
 * Tests image decoding end to end. PNG and JPEG data are made in memory with stb_image_write, then
 * passed through source creation, decoding options and pixel-map creation. The fixture resets
 * planned failures before and after each test and then checks that no source or pixel map is left,
 * so every test must release what it creates. Failure tests cover bad input, truncated data and a
 * planned error on each of the three creation calls.
 */
#include "multimedia/image_framework/image/image_control.h"
#include "multimedia/image_framework/image/image_source_native.h"
#include "multimedia/image_framework/image/pixelmap_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using zv::platform::ImageCall;

// Write callback for stb_image_write. It appends each chunk the encoder emits to the vector passed
// as context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// 3 x 2 pixels, every one different, with partial transparency: a mix-up of rows, channels or
// alpha handling changes at least one of them.
const std::vector<uint8_t> kPixels = {
    255, 0,   0,   255, 0,   255, 0,   128, 0,   0,   255, 0,    //
    10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110, 255,  //
};

std::vector<uint8_t> encodePng() {
    std::vector<uint8_t> out;
    // Row stride 12 is 3 pixels of 4 bytes. All four channels are encoded, so the alpha values
    // survive.
    stbi_write_png_to_func(&appendBytes, &out, 3, 2, 4, kPixels.data(), 3 * 4);
    return out;
}

std::vector<uint8_t> encodeSolidJpeg(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 16; ++i) {
        rgb.insert(rgb.end(), {r, g, b});
    }
    std::vector<uint8_t> out;
    // A single colour at quality 100 keeps the JPEG loss small, which is why the test allows a
    // difference of 3 per channel.
    stbi_write_jpg_to_func(&appendBytes, &out, 16, 16, 3, rgb.data(), 100);
    return out;
}

class ImageSourceTest : public ::testing::Test {
protected:
    void SetUp() override { zv::platform::resetImageFailures(); }
    // Failures are reset before the leak check, so a failure still planned by one test cannot
    // affect the next.
    void TearDown() override {
        zv::platform::resetImageFailures();
        EXPECT_EQ(zv::platform::liveImageSourceCount(), 0u);
        EXPECT_EQ(zv::platform::livePixelmapCount(), 0u);
    }

    // Runs the three calls the overlay makes; returns the first failing code.
    Image_ErrorCode decode(std::vector<uint8_t> data, OH_PixelmapNative** map) {
        OH_ImageSourceNative* source = nullptr;
        // If the source fails, the helper stops before creating options, so nothing is left to
        // release.
        Image_ErrorCode code = OH_ImageSourceNative_CreateFromData(data.data(), data.size(), &source);
        if (code != IMAGE_SUCCESS) {
            return code;
        }
        OH_DecodingOptions* options = nullptr;
        code = OH_DecodingOptions_Create(&options);
        if (code == IMAGE_SUCCESS) {
            code = OH_ImageSourceNative_CreatePixelmap(source, options, map);
            // Options and source are released whether or not the pixel map was made; only the map
            // is left to the caller.
            OH_DecodingOptions_Release(options);
        }
        OH_ImageSourceNative_Release(source);
        return code;
    }
};

TEST_F(ImageSourceTest, PngDecodesIntoAPixelmapWithEveryPixelKept) {
    OH_PixelmapNative* map = nullptr;
    ASSERT_EQ(decode(encodePng(), &map), IMAGE_SUCCESS);
    EXPECT_EQ(zv::platform::livePixelmapCount(), 1u);
    ZvPixelmapPixels pixels{};
    ASSERT_EQ(ZvPixelmapNative_GetPixels(map, &pixels), 1);
    EXPECT_EQ(pixels.width, 3u);
    EXPECT_EQ(pixels.height, 2u);
    EXPECT_EQ(pixels.rowStride, 12u);
    // The decoded rows are packed at 12 bytes each, so the first 24 bytes must equal kPixels byte
    // for byte.
    EXPECT_EQ(std::vector<uint8_t>(pixels.pixels, pixels.pixels + kPixels.size()), kPixels);
    EXPECT_EQ(OH_PixelmapNative_Release(map), IMAGE_SUCCESS);
}

TEST_F(ImageSourceTest, JpegDecodesToOpaqueRgba) {
    OH_PixelmapNative* map = nullptr;
    ASSERT_EQ(decode(encodeSolidJpeg(200, 40, 90), &map), IMAGE_SUCCESS);
    ZvPixelmapPixels pixels{};
    ASSERT_EQ(ZvPixelmapNative_GetPixels(map, &pixels), 1);
    ASSERT_EQ(pixels.width, 16u);
    // Bottom-right pixel: row 15 at rowStride bytes per row, column 15 at 4 bytes per pixel.
    const uint8_t* corner = pixels.pixels + 15 * pixels.rowStride + 15 * 4;
    EXPECT_NEAR(corner[0], 200, 3);
    EXPECT_NEAR(corner[1], 40, 3);
    EXPECT_NEAR(corner[2], 90, 3);
    // The JPEG has no alpha, so decoding to four channels gives full opacity.
    EXPECT_EQ(corner[3], 255);
    OH_PixelmapNative_Release(map);
}

TEST_F(ImageSourceTest, BadInputIsRefused) {
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    OH_ImageSourceNative* source = nullptr;
    EXPECT_EQ(OH_ImageSourceNative_CreateFromData(text.data(), text.size(), &source), IMAGE_BAD_SOURCE);
    // Both calls fail, so source stays null.
    EXPECT_EQ(OH_ImageSourceNative_CreateFromData(nullptr, 4, &source), IMAGE_BAD_PARAMETER);
    EXPECT_EQ(source, nullptr);

    // A PNG signature followed by garbage is accepted as a source and fails to decode.
    std::vector<uint8_t> truncated = encodePng();
    // Twenty bytes keep the signature but not the rest of the image, so the source is accepted and
    // decoding fails.
    truncated.resize(20);
    OH_PixelmapNative* map = nullptr;
    EXPECT_EQ(decode(truncated, &map), IMAGE_DECODE_FAILED);
    EXPECT_EQ(map, nullptr);
    EXPECT_EQ(OH_PixelmapNative_Release(nullptr), IMAGE_BAD_PARAMETER);
    EXPECT_EQ(OH_ImageSourceNative_CreatePixelmap(nullptr, nullptr, &map), IMAGE_BAD_PARAMETER);
}

TEST_F(ImageSourceTest, PlannedFailuresHitOnlyTheNamedCall) {
    struct Case {
        ImageCall call;
        Image_ErrorCode code;
    };
    const Case cases[] = {
        {ImageCall::CreateSourceFromData, IMAGE_BAD_SOURCE},
        {ImageCall::CreateDecodingOptions, IMAGE_ALLOC_FAILED},
        {ImageCall::CreatePixelmap, IMAGE_DECODE_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        zv::platform::resetImageFailures();
        // nth 2 right after the reset makes only the second decode fail at the named call; the
        // first and third succeed.
        zv::platform::failImageCall(c.call, 2, c.code);
        OH_PixelmapNative* maps[3] = {};
        EXPECT_EQ(decode(encodePng(), &maps[0]), IMAGE_SUCCESS);
        EXPECT_EQ(decode(encodePng(), &maps[1]), c.code);
        EXPECT_EQ(maps[1], nullptr);
        EXPECT_EQ(decode(encodePng(), &maps[2]), IMAGE_SUCCESS);
        // Only the first and third decodes leave a pixel map; the failed one must leave none.
        EXPECT_EQ(zv::platform::livePixelmapCount(), 2u);
        OH_PixelmapNative_Release(maps[0]);
        OH_PixelmapNative_Release(maps[2]);
    }
}

}  // namespace
