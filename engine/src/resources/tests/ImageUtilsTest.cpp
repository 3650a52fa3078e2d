#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "TestImages.h"
#include "resources/ImageUtils.h"

using namespace orvane;
using zvtest::Bytes;
using zvtest::Rgba;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;
constexpr uint32_t kClear = 0x00000000;

// Decoded pixels freed at the end of the scope.
struct Decoded {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0, channels = 0;
  ~Decoded() { freeImage(pixels); }
  const uint8_t* at(int x, int y) const { return pixels + (static_cast<size_t>(y) * width + x) * 4; }
};

void decodeMem(const Bytes& b, Decoded& d) {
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
  const bool swapped = orientation >= 5;
  const int sw = swapped ? shown.height : shown.width;
  const int sh = swapped ? shown.width : shown.height;
  Rgba stored(sw, sh);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      int sx = x, sy = y;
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
      const Bytes jpeg = zvtest::withApp1(zvtest::encodeJpeg(dir, storedFor(shown, orientation)),
                                          b.segment({b.shorts(0x0112, {static_cast<uint16_t>(orientation)})}));
      EXPECT_EQ(orientation, getExifOrientationFromMemory(jpeg.data(), static_cast<int>(jpeg.size())));
      Decoded d;
      decodeMem(jpeg, d);
      ASSERT_NE(nullptr, d.pixels);
      ASSERT_EQ(32, d.width);
      ASSERT_EQ(16, d.height);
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
  unsigned char* pixels = OrvaneLoadImage(path.c_str(), format);
  ASSERT_NE(nullptr, pixels);
  EXPECT_EQ(4, format.type);
  EXPECT_EQ(32, format.width);
  EXPECT_EQ(16, format.height);
  EXPECT_EQ(128, format.stride);
  EXPECT_TRUE(zvtest::near(pixels + (4 * 32 + 8) * 4, kRed, 24));
  OrvaneFreeImage(pixels);
  EXPECT_EQ(0, getExifOrientationFromFile(dir.file("missing.jpg").c_str()));
}

TEST(ImageUtils, SixteenBitPngLoadsAsEightBitRgba) {
  Decoded d;
  decodeMem(zvtest::png16Rgb(3, 2, 0xFFFF, 0x8080, 0x0000), d);
  ASSERT_NE(nullptr, d.pixels);
  EXPECT_EQ(3, d.width);
  EXPECT_EQ(2, d.height);
  EXPECT_EQ(3, d.channels);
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
  const uint64_t saved = imageDecodeLimit();
  EXPECT_EQ(kDefaultImageDecodeLimit, saved);
  setImageDecodeLimit(199);
  Decoded over;
  decodeMem(png, over);
  EXPECT_EQ(nullptr, over.pixels);
  setImageDecodeLimit(200);
  Decoded at;
  decodeMem(png, at);
  EXPECT_NE(nullptr, at.pixels);
  setImageDecodeLimit(saved);
}

TEST(ImageUtils, OnlyPngJpegAndBmpAreDecoded) {
  // A complete 1 × 1 GIF.
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  Decoded d;
  decodeMem(gif, d);
  EXPECT_EQ(nullptr, d.pixels);
  Decoded none;
  decodeMem({}, none);
  EXPECT_EQ(nullptr, none.pixels);
  int w, h, c;
  EXPECT_EQ(nullptr, loadImageFromFile(nullptr, w, h, c));
}

TEST(ImageUtils, WritersRoundTrip) {
  zvtest::TempDir dir;
  Rgba img(16, 16);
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
  EXPECT_EQ(54, bmp[10]);
  EXPECT_EQ(24, bmp[28]);
}

TEST(ImageUtils, FlipWritesTheLastRowFirstAndStridesAreHonoured) {
  zvtest::TempDir dir;
  // 16 × 24 RGBA in three bands of 8 rows, with 4 bytes of padding per row (stride 68).
  const int stride = 68;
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
  EXPECT_EQ(kImageOk, OrvaneWriteImage(jpg.c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(), kOrvaneImageJpeg, false));
  const Bytes head = zvtest::readFile(jpg);
  ASSERT_GE(head.size(), 2u);
  EXPECT_EQ(0xFF, head[0]);
  EXPECT_EQ(0xD8, head[1]);

  const std::string other = dir.file("other.img");
  EXPECT_EQ(kImageFailed, OrvaneWriteImage(other.c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(),
                                           static_cast<OrvaneImageType>(5), false));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_EQ(kImageFailed, OrvaneWriteImage(dir.file("no/dir.png").c_str(), OvImgFormat{3, 2, 2, 6}, rgb.data(),
                                           kOrvaneImagePng, false));
  EXPECT_EQ(0, writeImage(other.c_str(), 2, 2, 3, rgb.data(), 5, kOrvaneImagePng, false));  // stride too small
  EXPECT_EQ(0, writeImage(other.c_str(), 0, 2, 3, rgb.data(), 0, kOrvaneImagePng, false));
}

TEST(ImageUtils, Resize) {
  Rgba src(4, 4);
  src.fill(0, 0, 4, 4, 0x336699FF);
  Bytes out(2 * 2 * 4);
  unsigned char* dst = out.data();
  EXPECT_EQ(kImageOk, OrvaneResizeImage(src.pixels.data(), OvImgFormat{4, 4, 4, 16}, dst, OvImgFormat{4, 2, 2, 0}, 4));
  EXPECT_TRUE(zvtest::near(out.data() + 12, 0x336699FF, 1));
  EXPECT_EQ(0, resizeImage(src.pixels.data(), 4, 4, 0, dst, 2, 2, 0, 65));
  EXPECT_EQ(kImageFailed, OrvaneResizeImage(src.pixels.data(), OvImgFormat{4, 4, 4, 16}, dst, OvImgFormat{4, 0, 2, 0}, 4));
  unsigned char* none = nullptr;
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
    auto* px = static_cast<unsigned char*>(std::malloc(8));
    Rgba src(2, 1);
    src.set(0, 0, kRed);
    src.set(1, 0, kGreen);
    std::memcpy(px, src.pixels.data(), 8);
    int w = 2, h = 1;
    rotateWithExifOrientation(px, w, h, c.angle);
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
    EXPECT_TRUE(zvtest::near(px, c.first, 0));
    EXPECT_TRUE(zvtest::near(px + 4, c.second, 0));
    freeImage(px);
  }
  EXPECT_EQ(270, toYuvRotationMode(90));
  EXPECT_EQ(180, toYuvRotationMode(180));
  EXPECT_EQ(90, toYuvRotationMode(270));
  EXPECT_EQ(0, toYuvRotationMode(45));

  const int angles[] = {0, 0, 180, 180, 0, 90, 270, 270, 90, 0};
  const bool mirrors[] = {false, false, true, false, true, true, false, true, false, false};
  for (int o = 0; o <= 9; ++o) {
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
  EXPECT_EQ(0, cropImage(src.pixels.data(), 4, 3, 16, out.data(), 1, 1, 2, 2));
  EXPECT_EQ(5, out[0]);
  EXPECT_EQ(6, out[4]);
  EXPECT_EQ(9, out[8]);
  EXPECT_EQ(10, out[12]);
  EXPECT_EQ(kImageFailed, cropImage(src.pixels.data(), 4, 3, 16, out.data(), 3, 1, 2, 2));
  EXPECT_EQ(kImageFailed, cropImage(src.pixels.data(), 4, 3, 16, out.data(), -1, 0, 2, 2));

  Bytes flipped(4 * 3 * 4);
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
  EXPECT_TRUE(zvtest::near(d.at(50, 10), kRed, 0));
  EXPECT_TRUE(zvtest::near(d.at(50, 40), kGreen, 0));
}

TEST_F(AlphaBlend, KeepAspectStretchesTheFirst) {
  const std::string a = first(), b = second(), out = dir.file("out.png");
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

TEST_F(AlphaBlend, MissingImagesAndPaths) {
  const std::string a = first(), missing = dir.file("missing.png"), out = dir.file("out.png");
  EXPECT_EQ(kImageFailed, OrvaneImageAlphaBlend(a.c_str(), missing.c_str(), out.c_str(), false));
  Decoded only;
  decodeFile(out, only);
  ASSERT_NE(nullptr, only.pixels);
  EXPECT_EQ(200, only.width);  // the loaded image, unchanged
  EXPECT_TRUE(zvtest::near(only.at(10, 10), kGreen, 0));
  std::filesystem::remove(out);

  EXPECT_EQ(kImageFailed, OrvaneImageAlphaBlend(missing.c_str(), missing.c_str(), out.c_str(), false));
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(a.c_str(), nullptr, out.c_str(), false));
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(nullptr, a.c_str(), out.c_str(), false));
  EXPECT_EQ(kImageNullPath, OrvaneImageAlphaBlend(a.c_str(), a.c_str(), nullptr, false));
}
