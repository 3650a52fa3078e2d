/*
 * Tests the image helpers end to end. Decoding covers PNG, JPEG and BMP from memory and from
 * files, into RGBA with the EXIF orientation applied. The decode budget and truncation checks must
 * refuse files before allocating. The writers are tested with strides, flips and whole-or-nothing
 * writes, along with resize, rotation, crop, flip and two-layer alpha blending. Decoded indexes 4
 * bytes per pixel while channels reports the source's count, so a JPEG reports 3 over an RGBA
 * buffer. Tests that change the global decode budget restore it before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "FileSizeLimit.h"
#include "TestImages.h"
#include "resources/ImageDecoders.h"
#include "resources/ImageUtils.h"

using namespace orvane;
using zvtest::Bytes;
using zvtest::Rgba;

namespace {

// Colours are written 0xRRGGBBAA, with red in the first byte and alpha in the last, as the band
// writer below lays them out.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0x00000000;

// Decoded pixels freed at the end of the scope.
struct Decoded {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0, channels = 0;
  ~Decoded() { freeImage(pixels); }
  // Offset (y × width + x) × 4, which assumes packed rows with no padding.
  const uint8_t* at(int x, int y) const { return pixels + (static_cast<size_t>(y) * width + x) * 4; }
};

void decodeMem(const Bytes& b, Decoded& d) {
  // Leaves pixels null on failure, which the tests check; the destructor frees whatever was
  // returned.
  d.pixels = loadImageFromMemory(b.data(), static_cast<int>(b.size()), d.width, d.height, d.channels);
}

void decodeFile(const std::string& path, Decoded& d) {
  d.pixels = loadImageFromFile(path.c_str(), d.width, d.height, d.channels);
}

// An upright 32 × 16 picture of four 16 × 8 blocks: red, green / blue, white.
Rgba upright() {
  Rgba img(32, 16);
  img.fill(0, 0, 16, 8, kRed);
  img.fill(16, 0, 32, 8, kGreen);
  img.fill(0, 8, 16, 16, kBlue);
  img.fill(16, 8, 32, 16, kWhite);
  return img;
}

// How a camera stores the upright picture for each EXIF orientation: for every displayed pixel
// (x, y) the stored pixel it comes from (the EXIF definition of the eight orientations).
Rgba storedFor(const Rgba& shown, int orientation) {
  // Orientations 5 to 8 transpose the picture, so the stored image swaps width and height.
  const bool swapped = orientation >= 5;
  const int sw = swapped ? shown.height : shown.width;
  const int sh = swapped ? shown.width : shown.height;
  Rgba stored(sw, sh);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      int sx = x, sy = y;
      // For example, orientation 6 on the 32 × 16 picture gives a 16 × 32 stored image, and
      // displayed (0, 0) comes from stored (0, 31).
      switch (orientation) {
        case 2: sx = sw - 1 - x; break;
        case 3: sx = sw - 1 - x; sy = sh - 1 - y; break;
        case 4: sy = sh - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = sh - 1 - x; break;
        case 7: sx = sw - 1 - y; sy = sh - 1 - x; break;
        case 8: sx = sw - 1 - y; sy = x; break;
        default: break;
      }
      std::memcpy(stored.at(sx, sy), shown.at(x, y), 4);
    }
  }
  return stored;
}

}  // namespace

TEST(ImageUtils, EveryExifOrientationComesOutUprightAndUnmirrored) {
  zvtest::TempDir dir;
  const Rgba shown = upright();
  for (int orientation = 1; orientation <= 8; ++orientation) {
    for (bool little : {true, false}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << (little ? " II" : " MM"));
      zvtest::ExifBuilder b(little);
      // The stored layout is JPEG-encoded, and withApp1 adds an APP1 holding only the orientation
      // tag, in either byte order.
      const Bytes jpeg = zvtest::withApp1(zvtest::encodeJpeg(dir, storedFor(shown, orientation)),
                                          b.segment({b.shorts(0x0112, {static_cast<uint16_t>(orientation)})}));
      EXPECT_EQ(orientation, getExifOrientationFromMemory(jpeg.data(), static_cast<int>(jpeg.size())));
      Decoded d;
      decodeMem(jpeg, d);
      ASSERT_NE(nullptr, d.pixels);
      // The decoder turns the picture back, so every orientation yields the upright 32 × 16 size.
      ASSERT_EQ(32, d.width);
      ASSERT_EQ(16, d.height);
      // channels reports the JPEG's three components, although the buffer is RGBA.
      EXPECT_EQ(3, d.channels);
      // Block centres, away from JPEG's blurred edges.
      EXPECT_TRUE(zvtest::near(d.at(8, 4), kRed, 24));
      EXPECT_TRUE(zvtest::near(d.at(24, 4), kGreen, 24));
      EXPECT_TRUE(zvtest::near(d.at(8, 12), kBlue, 24));
      EXPECT_TRUE(zvtest::near(d.at(24, 12), kWhite, 24));
    }
  }
}

TEST(ImageUtils, FileLoadAppliesTheOrientationToo) {
  zvtest::TempDir dir;
  zvtest::ExifBuilder b(true);
  const Bytes jpeg = zvtest::withApp1(zvtest::encodeJpeg(dir, storedFor(upright(), 6)), b.segment({b.shorts(0x0112, {6})}));
  const std::string path = dir.file("six.jpg");
  zvtest::writeFile(path, jpeg);
  EXPECT_EQ(6, getExifOrientationFromFile(path.c_str()));
  OvImgFormat format;
  // OrvaneLoadImage fills an OvImgFormat with type 4 and a stride of 32 × 4 = 128 bytes for packed
  // RGBA rows.
  unsigned char* pixels = OrvaneLoadImage(path.c_str(), format);
  ASSERT_NE(nullptr, pixels);
  EXPECT_EQ(4, format.type);
  EXPECT_EQ(32, format.width);
  EXPECT_EQ(16, format.height);
  EXPECT_EQ(128, format.stride);
  // Byte offset (4 × 32 + 8) × 4 is pixel (8, 4), the centre of the red block.
  EXPECT_TRUE(zvtest::near(pixels + (4 * 32 + 8) * 4, kRed, 24));
  OrvaneFreeImage(pixels);
  // A missing file reports orientation 0 rather than an error.
  EXPECT_EQ(0, getExifOrientationFromFile(dir.file("missing.jpg").c_str()));
}

TEST(ImageUtils, SixteenBitPngLoadsAsEightBitRgba) {
  Decoded d;
  decodeMem(zvtest::png16Rgb(3, 2, 0xFFFF, 0x8080, 0x0000), d);
  ASSERT_NE(nullptr, d.pixels);
  EXPECT_EQ(3, d.width);
  EXPECT_EQ(2, d.height);
  EXPECT_EQ(3, d.channels);
  // Each 16-bit sample keeps its high byte: 0xFFFF, 0x8080 and 0x0000 become 0xFF, 0x80 and 0x00,
  // and the absent alpha becomes opaque.
  EXPECT_TRUE(zvtest::near(d.at(2, 1), 0xFF8000FF, 0));
}

TEST(ImageUtils, DeclaredSizeIsCheckedBeforeDecoding) {
  // A header claiming 100000 × 100000 pixels with no data: refused without allocating.
  const Bytes huge = zvtest::pngHeaderOnly(100000, 100000);
  Decoded d;
  decodeMem(huge, d);
  EXPECT_EQ(nullptr, d.pixels);

  zvtest::TempDir dir;
  const Bytes png = zvtest::encodePng(dir, Rgba(20, 10));
  // The budget is global, so the test saves it here and restores it at the end.
  const uint64_t saved = imageDecodeBudget();
  EXPECT_EQ(kDefaultImageDecodeBudget, saved);
  setImageDecodeBudget(799);  // 20 × 10 RGBA needs 800 bytes
  Decoded over;
  decodeMem(png, over);
  EXPECT_EQ(nullptr, over.pixels);
  // The check is inclusive: a cost equal to the budget still decodes.
  setImageDecodeBudget(800);
  Decoded at;
  decodeMem(png, at);
  EXPECT_NE(nullptr, at.pixels);
  setImageDecodeBudget(saved);
}

// A 10 × 6 picture with opaque, translucent and clear pixels.
Rgba mixedAlpha() {
  Rgba img(10, 6);
  img.fill(0, 0, 10, 6, 0x204060FF);
  img.fill(0, 0, 5, 3, 0xF0E0D080);
  img.fill(5, 3, 10, 6, 0x00000000);
  return img;
}

TEST(ImageUtils, PngColourTypesAndInterlacingDecodeToRgba) {
  const Rgba img = mixedAlpha();
  Rgba grey(10, 6);  // grey levels, half of them translucent
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) grey.set(x, y, (x * 20u) * 0x01010100u | (y < 3 ? 0xFFu : 0x40u));
  struct Case {
    const char* name;
    const Rgba& source;
    // PNG colour type codes: 0 grey, 4 grey with alpha, 2 RGB, 6 RGBA and 3 palette.
    int colorType;
    int channels;
    bool keepsAlpha;
    bool greyOnly;
  } cases[] = {
      {"grey", grey, 0, 1, false, true},        {"grey and alpha", grey, 4, 2, true, true},
      {"RGB", img, 2, 3, false, false},          {"RGBA", img, 6, 4, true, false},
      {"palette with tRNS", img, 3, 4, true, false},
  };
  for (const auto& c : cases) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (interlaced ? " interlaced" : ""));
      Decoded d;
      decodeMem(zvtest::pngViaLibpng(c.source, c.colorType, interlaced), d);
      ASSERT_NE(nullptr, d.pixels);
      ASSERT_EQ(10, d.width);
      ASSERT_EQ(6, d.height);
      // channels follows the colour type, and a palette with a tRNS chunk counts as 4.
      EXPECT_EQ(c.channels, d.channels);
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
          const uint8_t* want = c.source.at(x, y);
          const uint8_t r = c.greyOnly ? want[0] : want[0];
          const uint8_t g = c.greyOnly ? want[0] : want[1];
          const uint8_t b = c.greyOnly ? want[0] : want[2];
          // Types without alpha must come out opaque, whatever alpha the source held.
          const uint32_t expected = (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) |
                                    (c.keepsAlpha ? want[3] : 0xFFu);
          // Tolerance 0: PNG is lossless, so every pixel must match exactly in both the plain and
          // the interlaced file.
          ASSERT_TRUE(zvtest::near(d.at(x, y), expected, 0)) << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageUtils, PaletteWithoutTransparencyIsThreeChannels) {
  Rgba img(4, 4);
  img.fill(0, 0, 4, 2, kRed);
  img.fill(0, 2, 4, 4, kBlue);
  Decoded d;
  decodeMem(zvtest::pngViaLibpng(img, 3, false), d);
  ASSERT_NE(nullptr, d.pixels);
  // Without a tRNS chunk, a palette image reports three channels.
  EXPECT_EQ(3, d.channels);
  EXPECT_TRUE(zvtest::near(d.at(1, 1), kRed, 0));
  EXPECT_TRUE(zvtest::near(d.at(2, 3), kBlue, 0));
}

// A valid PNG may start its image data with an empty IDAT chunk.
TEST(ImageUtils, EmptyIdatChunksAreSkipped) {
  const Rgba img = mixedAlpha();
  // Each list gives the lengths of the IDAT chunks, as the 40-byte chunk further down does. Every
  // list includes a zero-length piece.
  for (const std::vector<size_t>& pieces : {std::vector<size_t>{0}, std::vector<size_t>{0, 0, 7}, std::vector<size_t>{5, 0}}) {
    Decoded d;
    decodeMem(zvtest::pngRgbaWithIdats(img, pieces), d);
    ASSERT_NE(nullptr, d.pixels);
    // The output must equal the source byte for byte, alpha included.
    EXPECT_EQ(0, std::memcmp(d.pixels, img.pixels.data(), img.pixels.size()));
  }
}

TEST(ImageUtils, JpegDecodesBaselineProgressiveGreyAndCmyk) {
  const Rgba shown = upright();
  for (bool progressive : {false, true}) {
    Decoded d;
    decodeMem(zvtest::jpegViaLibjpeg(shown, progressive), d);
    ASSERT_NE(nullptr, d.pixels);
    // Both the baseline and the progressive file report three channels and match at the block
    // centres within 24 per channel.
    EXPECT_EQ(3, d.channels);
    EXPECT_TRUE(zvtest::near(d.at(8, 4), kRed, 24));
    EXPECT_TRUE(zvtest::near(d.at(24, 12), kWhite, 24));
  }
  // Inverted Adobe CMYK: ink values scaled by black. C 255, M 128, Y 0, K 255 is (255, 128, 0).
  Decoded cmyk;
  decodeMem(zvtest::cmykJpeg(16, 16, 255, 128, 0, 255), cmyk);
  ASSERT_NE(nullptr, cmyk.pixels);
  EXPECT_EQ(3, cmyk.channels);
  EXPECT_TRUE(zvtest::near(cmyk.at(8, 8), 0xFF8000FF, 4));
  Decoded halfBlack;
  decodeMem(zvtest::cmykJpeg(16, 16, 255, 255, 255, 128), halfBlack);
  ASSERT_NE(nullptr, halfBlack.pixels);
  // Full C, M and Y with K 128 scales each channel to about half, giving 0x808080.
  EXPECT_TRUE(zvtest::near(halfBlack.at(8, 8), 0x808080FF, 4));
}

// What a decode would cost is worked out from the header; files that need more than the budget,
// or hold less than they declare, are refused before their pixels are allocated.
TEST(ImageUtils, HostileHeadersAreRefusedBeforeAllocating) {
  const Rgba small(16, 16);
  // 8192 × 8192 × 4 = 268,435,456 bytes of RGBA output.
  const uint64_t rgba8192 = 8192ull * 8192ull * 4ull;
  struct Case {
    const char* name;
    Bytes bytes;
    uint64_t cost;
  } cases[] = {
      // 54 bytes claiming 8192 × 8192 32-bit pixels.
      {"BMP header alone", zvtest::bmp32(8192, 8192, 0), rgba8192},
      // RGBA output plus 16-bit coefficients of three components.
      {"progressive JPEG", zvtest::withJpegSize(zvtest::jpegViaLibjpeg(small, true), 8192, 8192),
       rgba8192 + 8192ull * 8192ull * 3ull * 2ull},
      // Exactly at the budget, but its few hundred bytes end long before the first scanline.
      {"baseline JPEG", zvtest::withJpegSize(zvtest::jpegViaLibjpeg(small, false), 8192, 8192), rgba8192},
      // 16-bit samples count double.
      {"16-bit PNG", zvtest::withPngSize(zvtest::png16Rgb(4, 4, 1, 2, 3), 8192, 8192), 8192ull * 8192ull * 8ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every hostile file is under 1000 bytes, far less than the cost its header declares.
    EXPECT_LT(c.bytes.size(), 1000u);
    // decodeCost works from the header alone. The progressive JPEG adds 8192 × 8192 × 3 × 2 =
    // 402,653,184 bytes of coefficients, for 671,088,640 in all.
    EXPECT_EQ(c.cost, decoders::decodeCost(c.bytes.data(), c.bytes.size()));
    Decoded d;
    decodeMem(c.bytes, d);
    EXPECT_EQ(nullptr, d.pixels);
  }

  // The 16-bit budget: 3 × 2 pixels need 3 × 2 × 4 × 2 bytes.
  const uint64_t saved = imageDecodeBudget();
  const Bytes png = zvtest::png16Rgb(3, 2, 0xFFFF, 0x8080, 0x0000);
  // 47 is one byte under 3 × 2 × 4 × 2 = 48, the cost with 16-bit samples counted double.
  setImageDecodeBudget(47);
  Decoded over;
  decodeMem(png, over);
  EXPECT_EQ(nullptr, over.pixels);
  setImageDecodeBudget(48);
  Decoded at;
  decodeMem(png, at);
  EXPECT_NE(nullptr, at.pixels);
  setImageDecodeBudget(saved);
}

TEST(ImageUtils, FilesEndingBeforeTheirPixelsAreRefused) {
  // A BMP must hold every row it declares (the last row's padding may be missing).
  Decoded whole, unpadded, shorter;
  decodeMem(zvtest::bmp32(3, 2, 24), whole);
  EXPECT_NE(nullptr, whole.pixels);
  // The third argument counts the pixel bytes present, as the header-only case with 0 shows, so 23
  // is one short of the 24 that 3 × 2 four-byte pixels need.
  decodeMem(zvtest::bmp32(-3, 2, 23), shorter);
  EXPECT_EQ(nullptr, shorter.pixels);

  // A PNG whose image data stops inside its first row.
  Rgba noisy(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noisy.set(x, y, static_cast<uint32_t>((x * 2654435761u) ^ (y * 40503u)) | 0xFFu);
  Bytes png = zvtest::pngRgbaWithIdats(noisy, {40});
  const size_t firstIdatEnd = 33 + 12 + 40;  // signature and IHDR, then one chunk of 40 bytes
  // Cuts the file right after the first IDAT chunk.
  png.resize(firstIdatEnd);
  // Adds a complete IEND chunk, so the only thing wrong with the file is its missing image data.
  png.insert(png.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  decodeMem(png, unpadded);
  EXPECT_EQ(nullptr, unpadded.pixels);

  // A JPEG cut inside its first row of blocks.
  Rgba wide(512, 16);
  // A different colour per column keeps the entropy-coded data large, so half the file ends inside
  // the first row of blocks.
  for (int x = 0; x < 512; ++x) wide.fill(x, 0, x + 1, 16, (x * 0x9E3779B9u) | 0xFFu);
  Bytes jpeg = zvtest::jpegViaLibjpeg(wide, false);
  Decoded full, cut;
  decodeMem(jpeg, full);
  EXPECT_NE(nullptr, full.pixels);
  jpeg.resize(jpeg.size() / 2);
  decodeMem(jpeg, cut);
  EXPECT_EQ(nullptr, cut.pixels);
}

// 24 bytes once made the old JPEG reader write past a table: extra fill bytes before the
// start-of-image marker, then a Huffman table declaring far too many codes.
TEST(ImageUtils, JpegWithFillBytesBeforeItsStartMarkerIsRefused) {
  Bytes bytes = {0xFF, 0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  bytes.insert(bytes.end(), 16, 0xFF);
  Decoded d;
  decodeMem(bytes, d);
  EXPECT_EQ(nullptr, d.pixels);
  EXPECT_EQ(0u, decoders::decodeCost(bytes.data(), bytes.size()));
}

TEST(ImageUtils, OnlyPngJpegAndBmpAreDecoded) {
  // A complete 1 × 1 GIF.
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  Decoded d;
  decodeMem(gif, d);
  EXPECT_EQ(nullptr, d.pixels);
  Decoded none;
  // Empty input and a null file path both give null.
  decodeMem({}, none);
  EXPECT_EQ(nullptr, none.pixels);
  int w, h, c;
  EXPECT_EQ(nullptr, loadImageFromFile(nullptr, w, h, c));
}

TEST(ImageUtils, WritersRoundTrip) {
  zvtest::TempDir dir;
  Rgba img(16, 16);
  // The top half has alpha 0x40, which only PNG keeps; JPEG and BMP come back opaque.
  img.fill(0, 0, 16, 8, 0x10203040);
  img.fill(0, 8, 16, 16, 0xC0B0A0FF);

  struct Case {
    OrvaneImageType type;
    const char* name;
    int tolerance;
    bool keepsAlpha;
  } cases[] = {{kOrvaneImagePng, "a.png", 0, true}, {kOrvaneImageJpeg, "a.jpg", 12, false},
               {kOrvaneImageBmp, "a.bmp", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_NE(0, writeImage(path.c_str(), 16, 16, 4, img.pixels.data(), 64, c.type, false));
    Decoded d;
    decodeFile(path, d);
    ASSERT_NE(nullptr, d.pixels);
    ASSERT_EQ(16, d.width);
    ASSERT_EQ(16, d.height);
    EXPECT_TRUE(zvtest::near(d.at(8, 2), c.keepsAlpha ? 0x10203040 : 0x102030FF, c.tolerance));
    EXPECT_TRUE(zvtest::near(d.at(8, 13), 0xC0B0A0FF, c.tolerance));
  }
  // The BMP is 24 bits per pixel behind a 54-byte header.
  const Bytes bmp = zvtest::readFile(dir.file("a.bmp"));
  ASSERT_GT(bmp.size(), 30u);
  // Byte 10 of a BMP is the pixel data offset and byte 28 the bits per pixel, so the writer stores
  // 24 bits and drops alpha.
  EXPECT_EQ(54, bmp[10]);
  EXPECT_EQ(24, bmp[28]);
}

TEST(ImageUtils, FlipWritesTheLastRowFirstAndStridesAreHonoured) {
  zvtest::TempDir dir;
  // 16 × 24 RGBA in three bands of 8 rows, with 4 bytes of padding per row (stride 68).
  const int stride = 68;
  // The padding bytes are 0xEE. A writer that ignored the stride would pull them into the picture
  // and shift every later row.
  Bytes padded(stride * 24, 0xEE);
  const uint32_t bands[3] = {kRed, kGreen, kBlue};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t c = bands[y / 8];
      uint8_t* p = padded.data() + y * stride + x * 4;
      p[0] = c >> 24, p[1] = (c >> 16) & 0xFF, p[2] = (c >> 8) & 0xFF, p[3] = 0xFF;
    }
  for (auto type : {kOrvaneImagePng, kOrvaneImageBmp, kOrvaneImageJpeg}) {
    for (bool flip : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " flip " << flip);
      const std::string path = dir.file("f.img");
      ASSERT_NE(0, writeImage(path.c_str(), 16, 24, 4, padded.data(), stride, type, flip));
      Decoded d;
      decodeFile(path, d);
      ASSERT_NE(nullptr, d.pixels);
      const int tol = type == kOrvaneImageJpeg ? 24 : 0;
      // With flip the last row is written first, so blue ends up on top and red at the bottom,
      // while the green middle band stays put.
      EXPECT_TRUE(zvtest::near(d.at(8, 3), flip ? kBlue : kRed, tol));
      EXPECT_TRUE(zvtest::near(d.at(8, 12), kGreen, tol));
      EXPECT_TRUE(zvtest::near(d.at(8, 20), flip ? kRed : kBlue, tol));
    }
  }
}

TEST(ImageUtils, OrvaneWriteImageChannelsAndFailures) {
  zvtest::TempDir dir;
  const Bytes rgb = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};  // 2 × 2, three channels
  const std::string jpg = dir.file("rgb.jpg");
  // OvImgFormat{3, 2, 2, 6} means three channels, 2 × 2 pixels and 6 bytes per row.
  EXPECT_EQ(kImageOk, OrvaneWriteImage(jpg.c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(), kOrvaneImageJpeg, false));
  const Bytes head = zvtest::readFile(jpg);
  ASSERT_GE(head.size(), 2u);
  // FF D8, the JPEG start marker, shows the requested type was written.
  EXPECT_EQ(0xFF, head[0]);
  EXPECT_EQ(0xD8, head[1]);

  const std::string other = dir.file("other.img");
  // 5 is not one of the OrvaneImageType values, so the write fails and no file is created.
  EXPECT_EQ(kImageFailed, OrvaneWriteImage(other.c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(),
                                           static_cast<OrvaneImageType>(5), false));
  EXPECT_FALSE(std::filesystem::exists(other));
  // A missing parent directory also makes the write fail.
  EXPECT_EQ(kImageFailed, OrvaneWriteImage(dir.file("no/dir.png").c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(),
                                           kOrvaneImagePng, false));
  EXPECT_EQ(0, writeImage(other.c_str(), 2, 2, 3, rgb.data(), 5, kOrvaneImagePng, false));  // stride too small
  // A zero width fails.
  EXPECT_EQ(0, writeImage(other.c_str(), 0, 2, 3, rgb.data(), 0, kOrvaneImagePng, false));
}

// A disk that fills up while a picture is written (a snapshot, a cache file): the write fails,
// and the path holds either nothing or the picture it held before, never the part that fitted.
TEST(ImageUtils, WritingToAFullDiskFailsAndKeepsWhatThePathHeld) {
  zvtest::TempDir dir;
  Rgba img(96, 64);  // noise, so no encoder squeezes it below the limit
  uint32_t x = 7;
  for (uint8_t& b : img.pixels) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  Rgba old(4, 4);
  old.fill(0, 0, 4, 4, kRed);
  const Bytes oldPng = zvtest::encodePng(zvtest::TempDir(), old);
  for (auto type : {kOrvaneImagePng, kOrvaneImageJpeg, kOrvaneImageBmp}) {
    for (bool replacing : {false, true}) {
      SCOPED_TRACE(testing::Message() << "type " << type << (replacing ? " over an old file" : " new file"));
      const std::string path = dir.file("full.img");
      std::filesystem::remove(path);
      if (replacing) zvtest::writeFile(path, oldPng);
      {
        // The limit lasts only for this scope. 96 × 64 RGBA noise is 24,576 bytes raw, far above
        // 4096, so every encoder hits the limit.
        zvtest::FileSizeLimit full(4096);
        EXPECT_EQ(0, writeImage(path.c_str(), 96, 64, 4, img.pixels.data(), 0, type, false));
      }
      if (replacing) {
        // Replacing an old file leaves its bytes exactly as they were.
        EXPECT_EQ(oldPng, zvtest::readFile(path));
      } else {
        EXPECT_FALSE(std::filesystem::exists(path));
      }
      size_t entries = 0;
      // Counts directory entries other than path itself, so any temporary file left by the failed
      // write would make this non-zero.
      for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path() != path;
      EXPECT_EQ(0u, entries);  // no scratch file left beside it
    }
  }
}

TEST(ImageUtils, Resize) {
  Rgba src(4, 4);
  src.fill(0, 0, 4, 4, 0x336699FF);
  Bytes out(2 * 2 * 4);
  unsigned char* dst = out.data();
  // The destination stride is 0 here, and a 4 × 4 of one colour shrinks to a 2 × 2 of the same
  // colour.
  EXPECT_EQ(kImageOk, OrvaneResizeImage(src.pixels.data(), OvImgFormat{4, 4, 4, 16}, dst, OvImgFormat{4, 2, 2, 0}, 4));
  // Offset 12 is pixel (1, 1) of the 2 × 2 output.
  EXPECT_TRUE(zvtest::near(out.data() + 12, 0x336699FF, 1));
  // 65 channels is refused.
  EXPECT_EQ(0, resizeImage(src.pixels.data(), 4, 4, 0, dst, 2, 2, 0, 65));
  // A zero destination width fails.
  EXPECT_EQ(kImageFailed, OrvaneResizeImage(src.pixels.data(), OvImgFormat{4, 4, 4, 16}, dst, OvImgFormat{4, 0, 2, 0}, 4));
  unsigned char* none = nullptr;
  // A null destination returns 0.
  EXPECT_EQ(0, resizeImage(src.pixels.data(), 4, 4, 0, none, 2, 2, 0, 4));
}

TEST(ImageUtils, RotationAnglesAndModes) {
  // 2 × 1: red, green. Counter-clockwise 90 puts green on top.
  struct Case {
    unsigned angle;
    int width, height;
    uint32_t first, second;
  } cases[] = {{0, 2, 1, kRed, kGreen}, {90, 1, 2, kGreen, kRed}, {180, 2, 1, kGreen, kRed},
               {270, 1, 2, kRed, kGreen}, {45, 2, 1, kRed, kGreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // rotateWithExifOrientation works on a heap buffer and may change w and h, so the copy is
    // malloc'd and later released with freeImage.
    auto* px = static_cast<unsigned char*>(std::malloc(8));
    Rgba src(2, 1);
    src.set(0, 0, kRed);
    src.set(1, 0, kGreen);
    std::memcpy(px, src.pixels.data(), 8);
    int w = 2, h = 1;
    // As the 45 case shows, angles other than 0, 90, 180 and 270 leave the size and pixels
    // unchanged.
    rotateWithExifOrientation(px, w, h, c.angle);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    EXPECT_TRUE(zvtest::near(px, c.first, 0));
    EXPECT_TRUE(zvtest::near(px + 4, c.second, 0));
    freeImage(px);
  }
  // toYuvRotationMode swaps 90 and 270, keeps 180, and gives 0 for 45.
  EXPECT_EQ(270, toYuvRotationMode(90));
  EXPECT_EQ(180, toYuvRotationMode(180));
  EXPECT_EQ(90, toYuvRotationMode(270));
  EXPECT_EQ(0, toYuvRotationMode(45));

  const int angles[] = {0, 0, 180, 180, 0, 90, 270, 270, 90, 0};
  const bool mirrors[] = {false, false, true, false, true, true, false, true, false, false};
  for (int o = 0; o <= 9; ++o) {
    // mirror starts at the opposite of the expected value, so the check proves
    // fromOrvaneOrientation writes it for each orientation from 0 to 9.
    bool mirror = !mirrors[o];
    EXPECT_EQ(angles[o], fromOrvaneOrientation(o, mirror)) << o;
    EXPECT_EQ(mirrors[o], mirror) << o;
  }
}

TEST(ImageUtils, CropAndFlip) {
  Rgba src(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.set(x, y, static_cast<uint32_t>((y * 4 + x) << 24 | 0xFF));
  Bytes out(2 * 2 * 4);
  // A 2 × 2 crop at (1, 1) takes indices 5 and 6 from row 1 and 9 and 10 from row 2.
  EXPECT_EQ(0, cropImage(src.pixels.data(), 4, 3, 16, out.data(), 1, 1, 2, 2));
  EXPECT_EQ(5, out[0]);
  EXPECT_EQ(6, out[4]);
  EXPECT_EQ(9, out[8]);
  EXPECT_EQ(10, out[12]);
  // x 3 plus width 2 runs past the width of 4, and a negative x is refused too.
  EXPECT_EQ(kImageFailed, cropImage(src.pixels.data(), 4, 3, 16, out.data(), 3, 1, 2, 2));
  EXPECT_EQ(kImageFailed, cropImage(src.pixels.data(), 4, 3, 16, out.data(), -1, 0, 2, 2));

  Bytes flipped(4 * 3 * 4);
  // A vertical flip: output row 0 is source row 2 (first index 8), and output row 2 is source row
  // 0.
  EXPECT_EQ(0, flipImage(src.pixels.data(), 4, 3, 16, flipped.data(), 16));
  EXPECT_EQ(8, flipped[0]);
  EXPECT_EQ(0, flipped[2 * 16]);
}

class AlphaBlend : public testing::Test {
 protected:
  std::string save(const char* name, const Rgba& img) {
    const std::string path = dir.file(name);
    EXPECT_NE(0, writeImage(path.c_str(), img.width, img.height, 4, img.pixels.data(), 0, kOrvaneImagePng, false));
    return path;
  }
  // 200 × 100 green bottom layer.
  std::string first() {
    Rgba img(200, 100);
    img.fill(0, 0, 200, 100, kGreen);
    return save("first.png", img);
  }
  // 100 × 100 top layer: blue bands above row 25 and from row 75, red rows 25-49, clear rows 50-74.
  std::string second() {
    Rgba img(100, 100);
    img.fill(0, 0, 100, 25, kBlue);
    img.fill(0, 25, 100, 50, kRed);
    img.fill(0, 50, 100, 75, kClear);
    img.fill(0, 75, 100, 100, kBlue);
    return save("second.png", img);
  }
  zvtest::TempDir dir;
};

TEST_F(AlphaBlend, CutsTheSecondToTheFirstsAspect) {
  const std::string a = first(), b = second(), out = dir.file("out.jpg");
  // With false, the second image is cut to the first one's 2:1 aspect, keeping its middle 50 rows.
  ASSERT_EQ(0, OrvaneImageAlphaBlend(a.c_str(), b.c_str(), out.c_str(), false));
  const Bytes bytes = zvtest::readFile(out);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(0x89, bytes[0]);  // PNG data whatever the extension
  EXPECT_EQ('P', bytes[1]);
  Decoded d;
  decodeFile(out, d);
  ASSERT_NE(nullptr, d.pixels);
  EXPECT_EQ(100, d.width);
  EXPECT_EQ(50, d.height);  // rows 25 to 74 of the second
  // Output row 10 is row 35 of the second image, which is red. Row 40 is row 65, which is clear,
  // so the green first layer shows through.
  EXPECT_TRUE(zvtest::near(d.at(50, 10), kRed, 0));
  EXPECT_TRUE(zvtest::near(d.at(50, 40), kGreen, 0));
}

TEST_F(AlphaBlend, KeepAspectStretchesTheFirst) {
  const std::string a = first(), b = second(), out = dir.file("out.png");
  // With true, the 200 × 100 first layer is stretched to the second's 100 × 100, and all four
  // bands survive.
  ASSERT_EQ(0, OrvaneImageAlphaBlend(a.c_str(), b.c_str(), out.c_str(), true));
  Decoded d;
  decodeFile(out, d);
  ASSERT_NE(nullptr, d.pixels);
  EXPECT_EQ(100, d.width);
  EXPECT_EQ(100, d.height);
  EXPECT_TRUE(zvtest::near(d.at(50, 10), kBlue, 0));
  EXPECT_TRUE(zvtest::near(d.at(50, 30), kRed, 0));
  EXPECT_TRUE(zvtest::near(d.at(50, 60), kGreen, 0));
  EXPECT_TRUE(zvtest::near(d.at(50, 90), kBlue, 0));
}

// Decoded pictures have straight alpha: a translucent pixel covers the layer below by its alpha.
TEST_F(AlphaBlend, TranslucentPixelsOfTheSecondCoverByTheirAlpha) {
  // Worked case: half red (alpha 0x80 = 128) over blue gives red 128 and blue 255 × 127 / 255 =
  // 127, that is 0x80007F.
  struct Case {
    uint32_t top;
    uint32_t expected;  // over opaque blue
  } cases[] = {
      {0xFFFFFF00, 0x0000FFFF},  // transparent white leaves the blue
      {0xFF000080, 0x80007FFF},  // half red
      {0xFFFFFF40, 0x4040FFFF},  // a quarter of white
      {0x00FF00C0, 0x00C03FFF},  // three quarters of green
      {0xFF0000FF, 0xFF0000FF},  // opaque red covers
      {0x00000000, 0x0000FFFF},  // transparent black
  };
  // One pixel per case: the bottom row is all blue, and the top row holds each case's colour.
  Rgba bottom(static_cast<int>(std::size(cases)), 1), top(static_cast<int>(std::size(cases)), 1);
  for (int i = 0; i < bottom.width; ++i) {
    bottom.set(i, 0, kBlue);
    top.set(i, 0, cases[i].top);
  }
  const std::string a = save("bottom.png", bottom), b = save("top.png", top), out = dir.file("out.png");
  ASSERT_EQ(0, OrvaneImageAlphaBlend(a.c_str(), b.c_str(), out.c_str(), false));
  Decoded d;
  decodeFile(out, d);
  ASSERT_NE(nullptr, d.pixels);
  for (int i = 0; i < bottom.width; ++i) {
    // Tolerance 2 allows for rounding in the blend.
    EXPECT_TRUE(zvtest::near(d.at(i, 0), cases[i].expected, 2))
        << std::hex << cases[i].top << " gave " << int(d.at(i, 0)[0]) << "," << int(d.at(i, 0)[1]) << ","
        << int(d.at(i, 0)[2]) << "," << int(d.at(i, 0)[3]);
  }
}

TEST_F(AlphaBlend, MissingImagesAndPaths) {
  const std::string a = first(), missing = dir.file("missing.png"), out = dir.file("out.png");
  // A missing second layer fails, yet the first layer is still written to out unchanged.
  EXPECT_EQ(kImageFailed, OrvaneImageAlphaBlend(a.c_str(), missing.c_str(), out.c_str(), false));
  Decoded only;
  decodeFile(out, only);
  ASSERT_NE(nullptr, only.pixels);
  EXPECT_EQ(200, only.width);  // the loaded image, unchanged
  EXPECT_TRUE(zvtest::near(only.at(10, 10), kGreen, 0));
  std::filesystem::remove(out);

  // With the first layer missing as well, nothing is written.
  EXPECT_EQ(kImageFailed, OrvaneImageAlphaBlend(missing.c_str(), missing.c_str(), out.c_str(), false));
  EXPECT_FALSE(std::filesystem::exists(out));
  // Any null path gives kImageNullPath instead of kImageFailed.
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(a.c_str(), nullptr, out.c_str(), false));
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(nullptr, a.c_str(), out.c_str(), false));
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(a.c_str(), a.c_str(), nullptr, false));
}

// The composite replaces the upper layer's file, as a snapshot's does: when it cannot be written
// the blend fails and the file keeps the picture it held.
TEST_F(AlphaBlend, ACompositeThatCannotBeWrittenFailsAndKeepsTheFile) {
  const std::string a = first(), b = second();
  const Bytes before = zvtest::readFile(b);
  {
    zvtest::FileSizeLimit full(16);  // less than any picture file
    // The output path is the second layer's own file, and keepAspect is true.
    EXPECT_EQ(kImageFailed, OrvaneImageAlphaBlend(a.c_str(), b.c_str(), b.c_str(), true));
  }
  // The file still matches its earlier bytes exactly.
  EXPECT_EQ(before, zvtest::readFile(b));
}
