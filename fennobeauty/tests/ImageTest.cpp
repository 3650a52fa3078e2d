/*
 * Tests Image decoding of PNG data. Each test builds a PNG in memory with libpng from a PngLayout,
 * passes it to InitWithPNGBuffer or writes it to disk for InitWithFile, then compares the size,
 * pixel format, channel count and bytes with expected values. Log output goes through a callback
 * into a static vector, so a test can check which messages the decoder wrote; the fixture installs
 * that callback before each test and removes it afterwards. The last tests decode the LUT tables
 * embedded in the library and the fixture files, and compare sampled cube entries with the curves
 * in lut.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "LutCurves.h"
#include "Logging.h"
#include "common/Image.h"
#include "component/LutTables.h"

namespace FennoBeauty {
namespace {

// The defaults give a 3x2, 8-bit, non-interlaced RGB image, so each case sets only the fields that
// differ. encode splits pixels into height rows of equal length, so its size must be a multiple of
// height.
struct PngLayout {
  int width = 3;
  int height = 2;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  std::vector<png_color> palette;
  std::vector<uint8_t> pixels;  // rows top to bottom, packed as libpng expects
};

// libpng write callback. The io pointer is the output vector that encode passes to
// png_set_write_fn, and each chunk is appended in the order libpng writes it.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Returns the complete PNG file bytes for layout, or an empty vector after recording a test
// failure if libpng raised an error.
std::vector<uint8_t> encode(const PngLayout& layout) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this point; the structs are then freed here because
  // the normal cleanup below is skipped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "encoding failed";
    return {};
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType, layout.interlace,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A PLTE chunk is written only for layouts that carry a palette, which is what the palette
  // colour type needs.
  if (!layout.palette.empty()) png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  png_write_info(png, info);
  // Rows are assumed equal length. For the default RGB layout, 18 bytes / 2 rows = 9 bytes = 3
  // pixels x 3 channels; for the 1-bit 2x1 layout the single row is 1 byte.
  const size_t rowBytes = layout.pixels.size() / layout.height;
  std::vector<png_bytep> rows(layout.height);
  // libpng's row pointer type is non-const, hence the const_cast on the layout's bytes.
  for (int y = 0; y < layout.height; ++y) rows[y] = const_cast<uint8_t*>(layout.pixels.data()) + rowBytes * y;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The function-local static exists before the first capture and is shared by every test in this
// file, so each test clears it before relying on it.
std::vector<std::string>& lines() {
  static std::vector<std::string> captured;
  return captured;
}
void capture(const char* text) { lines().emplace_back(text); }
// True if any captured line contains needle as a substring.
bool logged(const std::string& needle) {
  for (const std::string& line : lines())
    if (line.find(needle) != std::string::npos) return true;
  return false;
}

class ImageTest : public ::testing::Test {
 protected:
  // Init must come before the other two calls; LoggingFileTest shows that both setters return -1
  // before Init.
  void SetUp() override {
    Logging::Init();
    Logging::SetLogLevel(3);
    Logging::SetLogCallback(capture);
    lines().clear();
  }
  // Removing the callback stops later tests from writing into this file's vector.
  void TearDown() override { Logging::SetLogCallback(nullptr); }
};

// Copies GetImageSize bytes starting at GetData, so an empty image gives an empty vector.
std::vector<uint8_t> pixelsOf(const Image& image) {
  return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetImageSize());
}

TEST_F(ImageTest, DecodesEveryColourTypeToEightBits) {
  struct Case {
    const char* name;
    PngLayout layout;
    PixelFormat format;
    uint32_t channels;
    std::vector<uint8_t> expected;
    // Whether the decoder is expected to log "add png alpha channel", i.e. whether it had to
    // append an opaque alpha channel.
    bool alphaAdded;
  };
  PngLayout rgb;
  rgb.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  PngLayout rgba;
  rgba.colorType = PNG_COLOR_TYPE_RGBA;
  rgba.width = 2;
  rgba.height = 1;
  rgba.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  PngLayout grey;
  grey.colorType = PNG_COLOR_TYPE_GRAY;
  grey.width = 2;
  grey.height = 1;
  grey.pixels = {10, 200};
  PngLayout greyAlpha;
  greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
  greyAlpha.width = 2;
  greyAlpha.height = 1;
  greyAlpha.pixels = {10, 20, 30, 40};
  PngLayout palette;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.width = 2;
  palette.height = 1;
  palette.palette = {{255, 0, 0}, {0, 0, 255}};
  // Index 1 comes first, so the expected output is blue, then red.
  palette.pixels = {1, 0};
  PngLayout deep;
  deep.colorType = PNG_COLOR_TYPE_RGBA;
  deep.bitDepth = 16;
  deep.width = 1;
  deep.height = 1;
  // Big-endian 16-bit samples 0x1234, 0x5678, 0x9abc, 0xdef0; the expected 8-bit pixel keeps the
  // high byte of each sample.
  deep.pixels = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
  PngLayout interlaced = rgb;
  interlaced.interlace = PNG_INTERLACE_ADAM7;
  PngLayout bits;
  bits.colorType = PNG_COLOR_TYPE_GRAY;
  bits.bitDepth = 1;
  bits.width = 2;
  bits.height = 1;
  bits.pixels = {0x80};  // white, black

  // Each RGB triple is followed by alpha 255. The interlaced case expects the same bytes, so Adam7
  // de-interlacing must restore row order.
  const std::vector<uint8_t> rgbExpected = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255,
                                            10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255};
  Case cases[] = {
      {"rgb", rgb, kPixelFormatRGBA8888, 4, rgbExpected, true},
      {"rgba", rgba, kPixelFormatRGBA8888, 4, {1, 2, 3, 4, 5, 6, 7, 8}, false},
      {"grey", grey, kPixelFormatRGBA8888, 4, {10, 10, 10, 255, 200, 200, 200, 255}, true},
      {"grey+alpha", greyAlpha, kPixelFormatLA88, 2, {10, 20, 30, 40}, false},
      {"palette", palette, kPixelFormatRGBA8888, 4, {0, 0, 255, 255, 255, 0, 0, 255}, true},
      {"16-bit", deep, kPixelFormatRGBA8888, 4, {0x12, 0x56, 0x9a, 0xde}, false},
      {"interlaced", interlaced, kPixelFormatRGBA8888, 4, rgbExpected, true},
      {"1-bit grey", bits, kPixelFormatRGBA8888, 4, {255, 255, 255, 255, 0, 0, 0, 255}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The alphaAdded check reads the whole log, so messages from the previous case must not
    // remain.
    lines().clear();
    std::vector<uint8_t> png = encode(c.layout);
    Image image;
    // ASSERT ends the whole test at the first case that fails to decode, because the checks below
    // would read an empty image.
    ASSERT_TRUE(image.InitWithPNGBuffer(png.data(), static_cast<int>(png.size())));
    EXPECT_EQ(image.GetWidth(), static_cast<uint32_t>(c.layout.width));
    EXPECT_EQ(image.GetHeight(), static_cast<uint32_t>(c.layout.height));
    EXPECT_EQ(image.GetPixelFormat(), c.format);
    EXPECT_EQ(image.GetChannels(), c.channels);
    EXPECT_EQ(pixelsOf(image), c.expected);
    EXPECT_EQ(logged("add png alpha channel"), c.alphaAdded);
  }
}

TEST_F(ImageTest, RefusesTruncatedAndForeignData) {
  PngLayout rgb;
  rgb.pixels = std::vector<uint8_t>(18, 7);
  std::vector<uint8_t> png = encode(rgb);
  Image image;
  // Dropping the last 20 bytes removes the 12-byte IEND chunk and part of the image data, so
  // decoding fails inside libpng and the error path logs "setjmpr error".
  EXPECT_FALSE(image.InitWithPNGBuffer(png.data(), static_cast<int>(png.size()) - 20));
  EXPECT_TRUE(logged("setjmpr error"));
  lines().clear();
  const uint8_t text[] = "GIF89a not a png at all";
  // Text that does not start with the PNG signature is refused. So are 7 bytes, one short of the
  // 8-byte signature, and a null buffer of size 0.
  EXPECT_FALSE(image.InitWithPNGBuffer(text, sizeof text));
  EXPECT_FALSE(image.InitWithPNGBuffer(png.data(), 7));
  EXPECT_FALSE(image.InitWithPNGBuffer(nullptr, 0));
  EXPECT_TRUE(logged("InitWithPNGBuffer bufferSize 0 error"));
}

TEST_F(ImageTest, FilesByExtension) {
  const std::string dir = ::testing::TempDir();
  PngLayout rgb;
  rgb.pixels = std::vector<uint8_t>(18, 9);
  std::vector<uint8_t> png = encode(rgb);
  // The PID in the name keeps runs in parallel processes apart. The .bmp name holds PNG bytes, and
  // the test expects InitWithFile to accept it.
  const std::string bmp = dir + "fb_image_" + std::to_string(::getpid()) + ".bmp";
  std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  Image image;
  EXPECT_TRUE(image.InitWithFile(bmp));
  // 3 x 2 pixels, expanded to RGBA at 4 bytes each, is 24 bytes.
  EXPECT_EQ(image.GetImageSize(), 3u * 2u * 4u);
  std::remove(bmp.c_str());

  // Failing on the extension after a successful load is expected to leave the image empty (size
  // 0), not to keep the earlier pixels.
  EXPECT_FALSE(image.InitWithFile("photo.jpg"));
  EXPECT_TRUE(logged("not support image format: photo.jpg"));
  EXPECT_EQ(image.GetImageSize(), 0u);
  EXPECT_FALSE(image.InitWithFile("ab"));
  lines().clear();
  EXPECT_FALSE(image.InitWithFile(dir + "missing.png"));
  // A missing file is expected to reach the decoder as zero bytes and be refused with a "size 0
  // error" log.
  EXPECT_TRUE(logged("size 0 error"));
}

TEST_F(ImageTest, InitWithDataCopiesRawPixels) {
  const uint8_t bytes[] = {1, 2, 3, 4};
  Image image;
  // Four bytes as a 1x1 image with premultiplied alpha. The test expects format RGBA8888 with a
  // channel count of 1, and the bytes copied unchanged.
  EXPECT_TRUE(image.InitWithData(bytes, sizeof bytes, 1, 1, true));
  EXPECT_EQ(image.GetPixelFormat(), kPixelFormatRGBA8888);
  EXPECT_EQ(image.GetChannels(), 1u);
  EXPECT_TRUE(image.HasPremultipliedAlpha());
  EXPECT_EQ(pixelsOf(image), std::vector<uint8_t>(bytes, bytes + 4));
}

// The tables are decoded like any PNG and hold the generator's curves at every cube entry sampled.
void expectTable(const Image& image, lut::Rgb (*entry)(int, int, int)) {
  // 64^3 cube entries = 262144 = 512 x 512 pixels, laid out by lut::pixelX and lut::pixelY.
  ASSERT_EQ(image.GetWidth(), 512u);
  ASSERT_EQ(image.GetHeight(), 512u);
  ASSERT_EQ(image.GetImageSize(), 512u * 512u * 4u);
  // Steps of 9, 7 and 5 give 8 blue, 10 green and 13 red values (b and g reach 63, r stops at 60),
  // i.e. 1040 samples per table.
  for (int b = 0; b < 64; b += 9)
    for (int g = 0; g < 64; g += 7)
      for (int r = 0; r < 64; r += 5) {
        const lut::Rgb want = entry(r, g, b);
        // Byte offset = (y * 512 + x) * 4; the size_t cast keeps the arithmetic unsigned and wide.
        const uint8_t* px = image.GetData() + (static_cast<size_t>(lut::pixelY(g, b)) * 512 + lut::pixelX(r, b)) * 4;
        ASSERT_EQ(px[0], want[0]) << r << "," << g << "," << b;
        ASSERT_EQ(px[1], want[1]);
        ASSERT_EQ(px[2], want[2]);
        ASSERT_EQ(px[3], 255);
      }
}

TEST_F(ImageTest, EmbeddedTablesDecodeToTheirCurves) {
  Image whitening;
  ASSERT_TRUE(whitening.InitWithPNGBuffer(GetWhiteB(), static_cast<int>(GetWhiteSZ())));
  expectTable(whitening, lut::whiteningEntry);
  Image rosy;
  ASSERT_TRUE(rosy.InitWithPNGBuffer(GetRosyB(), static_cast<int>(GetRosySZ())));
  expectTable(rosy, lut::rosyEntry);
  // Whitening brightens mid tones and keeps black and white.
  EXPECT_GT(lut::whiteningEntry(32, 32, 32)[0], lut::identityEntry(32, 32, 32)[0]);
  // Full red maps to 255 and zero green stays 0, so the curve keeps both ends of the range.
  EXPECT_EQ(lut::whiteningEntry(63, 0, 0)[0], 255);
  EXPECT_EQ(lut::whiteningEntry(63, 0, 0)[1], 0);
}

TEST_F(ImageTest, GeneratedFixtureTables) {
  struct Case {
    const char* file;
    lut::Rgb (*entry)(int, int, int);
  } cases[] = {{"lut_identity.png", lut::identityEntry},
               {"lut_inversion.png", lut::inversionEntry},
               {"lut_channel_swap.png", lut::channelSwapEntry},
               {"lut_constant.png", lut::constantEntry}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Image image;
    // FB_LUT_FIXTURE_DIR comes from the build and points at the generated fixture PNGs.
    ASSERT_TRUE(image.InitWithFile(std::string(FB_LUT_FIXTURE_DIR) + "/" + c.file));
    expectTable(image, c.entry);
  }
  // Entries scale linearly from 0..63 to 0..255: 63 -> 255 and 21 -> 21 * 255 / 63 = 85.
  EXPECT_EQ(lut::identityEntry(63, 0, 21)[0], 255);
  EXPECT_EQ(lut::identityEntry(63, 0, 21)[2], 85);
  // The channel swap moves full red into the blue output.
  EXPECT_EQ(lut::channelSwapEntry(63, 0, 0)[2], 255);
}

}  // namespace
}  // namespace FennoBeauty
