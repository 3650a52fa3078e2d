// Acceptance tests of the exported beauty functions on small frames, checked against closed
// formulas and the CPU model of the chain.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "ApiTestSupport.h"
#include "LutCurves.h"
#include "common/Image.h"
#include "component/LutTables.h"

namespace fbtest {
namespace {

using FennoBeauty::reference::RgbaImage;
namespace ref = FennoBeauty::reference;

std::vector<uint8_t> decodeTable(const std::string& path, int& channels) {
  FennoBeauty::shared_ref<FennoBeauty::Image> image(new FennoBeauty::Image);
  EXPECT_TRUE(image->InitWithFile(path)) << path;
  channels = static_cast<int>(image->GetChannels());
  return std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetImageSize());
}

std::vector<uint8_t> builtInWhitening(int& channels) {
  FennoBeauty::shared_ref<FennoBeauty::Image> image(new FennoBeauty::Image);
  EXPECT_TRUE(image->InitWithPNGBuffer(FennoBeauty::GetWhiteB(), static_cast<int>(FennoBeauty::GetWhiteSZ())));
  channels = static_cast<int>(image->GetChannels());
  return std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetImageSize());
}

// A skin-like picture with noise, in RGBA rows.
std::vector<uint8_t> noisySkin(int w, int h, unsigned seed, int amplitude) {
  // The fixed seed makes the noise the same on every run, so the variance thresholds and model
  // comparisons that use this picture are reproducible.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-amplitude, amplitude);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Red falls by one every two rows, green falls by one every three columns, and blue stays
      // flat. For example, at x=30, y=20 the base is {195, 150, 140} before noise is added and the
      // sum is clamped to 0..255.
      const int base[3] = {205 - y / 2, 160 - x / 3, 140};
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(std::clamp(base[c] + noise(random), 0, 255));
      p[3] = 255;
    }
  return rgba;
}

std::vector<uint8_t> rgbaToBgra(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> bgra(rgba);
  // Swapping bytes 0 and 2 of each pixel turns RGBA into BGRA, and the same swap turns it back.
  // The size is taken to be a multiple of four.
  for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
  return bgra;
}

// The record points into the caller's vector without copying it, so bgra must outlive every use of
// the record. Fields other than those set here stay zero from the value initialisation.
VideoFrame bgraFrame(std::vector<uint8_t>& bgra, int w, int h, int stride) {
  VideoFrame f{};
  f.type = BGRA;
  f.width = w;
  f.height = h;
  f.data = bgra.data();
  f.stride_y = stride;
  return f;
}

// Computes the population variance E[x²] − E[x]² of one channel over every pixel. The square is
// taken in int after promotion, at most 65025, so it cannot overflow.
double variance(const std::vector<uint8_t>& rgba, int channel) {
  double sum = 0, squares = 0;
  const size_t n = rgba.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    sum += rgba[i * 4 + channel];
    squares += rgba[i * 4 + channel] * rgba[i * 4 + channel];
  }
  return squares / n - (sum / n) * (sum / n);
}

TEST_F(BeautyApiTest, DisabledReturnsZeroAndLeavesFrameBitIdentical) {
  configure(effectsOff(), false);
  I420Frame frame(16, 8);
  // i * 7 wraps modulo 256, so the luma plane varies and any write to it would show.
  for (size_t i = 0; i < frame.y.size(); ++i) frame.y[i] = static_cast<uint8_t>(i * 7);
  I420Frame before = frame;
  VideoFrame record = frame.frame();
  // A nonzero swap_sign makes the memcmp below prove that the call also leaves this field of the
  // record as it was.
  record.swap_sign = 1.0f;
  const VideoFrame recordBefore = record;
  EXPECT_EQ(beauty_face_process_skin_beauty(handle_, &record), 0);
  // The whole record is compared byte for byte, padding included. This is meaningful because
  // recordBefore is a copy of the same object.
  EXPECT_EQ(std::memcmp(&record, &recordBefore, sizeof record), 0);
  EXPECT_EQ(frame.y, before.y);
  EXPECT_EQ(frame.u, before.u);
  EXPECT_EQ(frame.v, before.v);
}

// Full-range decode followed by the TV-range packing: Y' = 16 + 219/255 Y for greys.
TEST_F(BeautyApiTest, EffectsOffFollowsTvRangeRoundTripForFlatColours) {
  // With every effect off, the call still runs the conversion and returns 1, unlike the disabled
  // case above.
  configure(effectsOff());
  struct Case {
    uint8_t y, u, v;
    int expectY, expectU, expectV;  // -1: take the model's value
  } cases[] = {
      {255, 128, 128, 235, 128, 128}, {0, 128, 128, 16, 128, 128}, {128, 128, 128, 126, 128, 128},
      {81, 90, 240, -1, -1, -1},      {145, 54, 34, -1, -1, -1},   {41, 240, 110, -1, -1, -1},
      {180, 100, 160, -1, -1, -1},
  };
  for (const Case& c : cases) {
    I420Frame frame(16, 8);
    frame.fill(c.y, c.u, c.v);
    // The expected frame is the CPU model's full-range decode, packed back into I420 by the test
    // helper.
    I420Frame expected = frame.packed(ref::convertYuv(frame.planes(), 16, 8));
    VideoFrame record = frame.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    EXPECT_LE(maxDifference(frame, expected), 1) << int(c.y) << "/" << int(c.u) << "/" << int(c.v);
    if (c.expectY >= 0) {
      // The grey cases also have closed values. Mid grey gives 16 + 128·219/255 ≈ 125.9, hence
      // 126, and neutral chroma stays at 128.
      EXPECT_NEAR(frame.Y(3, 2), c.expectY, 1);
      EXPECT_NEAR(frame.U(1, 1), c.expectU, 1);
      EXPECT_NEAR(frame.V(1, 1), c.expectV, 1);
    }
  }
}

// An asymmetric luma pattern keeps its orientation at rotation 0 and turns as the conversion's
// coordinate tables say at 90, 180 and 270.
TEST_F(BeautyApiTest, RotationTurnsAsymmetricPatternAsTheTablesSay) {
  configure(effectsOff());
  // In the pattern below, a 250-valued block covers the first 4 columns of the top 8 rows, and the
  // rest is the ramp 10 + 5x + r, at most 100. Any turn or mirror therefore moves the bright block
  // or reverses a ramp.
  const int n = 16;
  for (int rotation : {0, 90, 180, 270}) {
    I420Frame frame(n, n);
    frame.fill(0, 128, 128);
    for (int r = 0; r < n; ++r)
      for (int x = 0; x < n; ++x) frame.Y(x, r) = static_cast<uint8_t>((x < 4 && r < 8) ? 250 : 10 + 5 * x + r);
    I420Frame input = frame;
    VideoFrame record = frame.frame();
    record.rotation = rotation;
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    for (int r = 0; r < n; ++r) {
      for (int x = 0; x < n; ++x) {
        // Source texel of output pixel (x, r) for each rotation.
        int sx = x, sr = r;
        // At 90, output (x, r) reads source (r, n−1−x). With n=16, output (0, 0) reads (0, 15),
        // whose ramp value is 25 and packs to lround(16 + 25·219/255) = 37.
        if (rotation == 90) { sx = r; sr = n - 1 - x; }
        if (rotation == 180) { sx = n - 1 - x; sr = n - 1 - r; }
        if (rotation == 270) { sx = n - 1 - r; sr = x; }
        // The source value goes through the TV-range packing: 16 + Y·219/255, rounded.
        const int expected = static_cast<int>(std::lround(16 + input.Y(sx, sr) * 219.0 / 255.0));
        ASSERT_NEAR(frame.Y(x, r), expected, 1) << "rotation " << rotation << " at " << x << "," << r;
      }
    }
  }
}

// Lookup tables through the external-texture path: identity, inversion and red/blue swap.
TEST_F(BeautyApiTest, LookupTablesThroughOesPath) {
  const int w = 16, h = 8;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Colour bytes are (i·37) mod 256 and alpha is opaque. This spreads many distinct values over
  // the 128 pixels, so a table that maps any of them wrongly is caught.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>((i * 37) % 256);
  // The RGBA picture is uploaded as an external (OES) texture. A zero id means the upload failed.
  const GLuint oes = makeOesTexture(rgba, w, h);
  ASSERT_NE(oes, 0u);
  struct Case {
    const char* table;
    // Gives the expected output value of one channel from the input pixel. Inversion keeps alpha
    // at 255, and the swap exchanges channels 0 and 2.
    int (*expect)(const uint8_t* p, int channel);
  } cases[] = {
      {"lut_identity.png", [](const uint8_t* p, int c) { return int(p[c]); }},
      {"lut_inversion.png", [](const uint8_t* p, int c) { return c == 3 ? 255 : 255 - p[c]; }},
      {"lut_channel_swap.png", [](const uint8_t* p, int c) { return int(p[c == 0 ? 2 : c == 2 ? 0 : c]); }},
  };
  for (const Case& c : cases) {
    const std::string path = fixture(c.table);
    BeautyFaceConfig config = effectsOff();
    config.lut_en = true;
    // lut_path points into path, which stays alive through configure and the processing in this
    // iteration.
    config.lut_path = path.c_str();
    config.lut_val = 1.0f;
    configure(config);
    VideoFrame record{};
    record.type = OES;
    record.width = w;
    record.height = h;
    // The record carries only a texture id and no CPU data, so the result is read back from the
    // output texture.
    record.texture_id = static_cast<int32_t>(oes);
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1) << c.table;
    // The output texture id must be positive to be read back.
    const int id = beauty_face_getoutput_texid(handle_);
    ASSERT_GT(id, 0);
    const std::vector<uint8_t> out = readTexture(id, w, h);
    int worst = 0;
    for (int i = 0; i < w * h; ++i)
      for (int ch = 0; ch < 4; ++ch) worst = std::max(worst, std::abs(out[i * 4 + ch] - c.expect(&rgba[i * 4], ch)));
    EXPECT_LE(worst, 1) << c.table;
  }
}

// On a flat picture mean and variance add nothing: only the contrast term acts.
TEST_F(BeautyApiTest, SmoothingOnFlatImageIsTheContrastFormula) {
  const int w = 16, h = 16;
  const float contrast = 0.6f;
  const uint8_t colour[4] = {200, 150, 120, 255};
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = colour[i % 4];
  std::vector<uint8_t> bgra = rgbaToBgra(rgba);
  BeautyFaceConfig config = effectsOff();
  config.buf_en = true;
  // buf_val and shape_val are given nonzero values so the check shows they leave a flat picture
  // unchanged.
  config.buf_val = 0.9f;
  config.shape_val = 0.5f;
  config.reso_val = contrast;
  configure(config);
  VideoFrame record = bgraFrame(bgra, w, h, w * 4);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  const std::vector<uint8_t> out = readTexture(beauty_face_getoutput_texid(handle_), w, h);
  for (int ch = 0; ch < 3; ++ch) {
    // The contrast stretches each value about 0.5 by 1 + 0.5·0.6 = 1.3. Red 200 gives ((0.7843 −
    // 0.5)·1.3 + 0.5)·255 ≈ 221.7, green gives ≈ 156.7 and blue ≈ 117.8.
    const double expected = ((colour[ch] / 255.0 - 0.5) * (1.0 + 0.5 * contrast) + 0.5) * 255.0;
    EXPECT_NEAR(out[ch], expected, 1.0) << "channel " << ch;
    // Checking the first and the last pixel shows the border pixels get the same formula.
    EXPECT_NEAR(out[(w * h - 1) * 4 + ch], expected, 1.0) << "channel " << ch;
  }
  EXPECT_EQ(out[3], 255);
}

TEST_F(BeautyApiTest, SmoothingLowersVarianceOfNoisySkinAndMatchesCpuModel) {
  const int w = 32, h = 24;
  const std::vector<uint8_t> rgba = noisySkin(w, h, 7, 24);
  std::vector<uint8_t> bgra = rgbaToBgra(rgba);
  BeautyFaceConfig config = effectsOff();
  config.buf_en = true;
  config.buf_val = 1.0f;
  configure(config);
  VideoFrame record = bgraFrame(bgra, w, h, w * 4);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  const std::vector<uint8_t> out = readTexture(beauty_face_getoutput_texid(handle_), w, h);
  // Smoothing must cut each channel's variance by at least 20 percent against the noisy input.
  for (int ch = 0; ch < 3; ++ch) EXPECT_LT(variance(out, ch), 0.8 * variance(rgba, ch)) << "channel " << ch;
  // The model runs at strength 1 with the other two smoothing values at 0. The pixel comparison
  // relies on the chain using the same values.
  const RgbaImage model = ref::skinBuffing(RgbaImage::fromRgba8(rgba.data(), w, h, w * 4), 1.0f, 0.0f, 0.0f);
  EXPECT_LE(maxRgbaDifference(out, toRgba8(model)), 2);
}

// The full chain on a textured frame against the CPU model: smoothing, whitening, colour filter and
// rosy tone, I420 in and out.
TEST_F(BeautyApiTest, FullChainAgreesWithCpuModelWithinTwo) {
  const int w = 32, h = 16;
  I420Frame frame(w, h);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> noise(-12, 12);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) frame.Y(x, r) = static_cast<uint8_t>(std::clamp(150 + 2 * x - r + noise(random), 0, 255));
  for (int r = 0; r < h / 2; ++r)
    for (int x = 0; x < w / 2; ++x) {
      // U rises with the chroma column and V with the chroma row, so the chroma is not neutral.
      frame.U(x, r) = static_cast<uint8_t>(110 + x);
      frame.V(x, r) = static_cast<uint8_t>(150 + 2 * r);
    }
  const std::string lut = fixture("lut_channel_swap.png");
  BeautyFaceConfig config = effectsOff();
  config.buf_en = true;
  config.buf_val = 0.8f;
  config.shape_val = 0.3f;
  config.reso_val = 0.1f;
  config.white_en = true;
  config.white_val = 0.7f;
  config.lut_en = true;
  config.lut_path = lut.c_str();
  config.lut_val = 0.5f;
  config.rosy_en = true;
  config.rosy_val = 0.6f;
  configure(config);
  // Each table reports its own channel count, because the reference lookup needs it to step
  // through the decoded bytes.
  int channels = 0, lutChannels = 0, rosyChannels = 0;
  const std::vector<uint8_t> white = builtInWhitening(channels);
  const std::vector<uint8_t> swap = decodeTable(lut, lutChannels);
  const std::vector<uint8_t> rosy = decodeTable(fixture("lut_rosy.png"), rosyChannels);
  // The model applies the steps in the order the chain is expected to use: decode, smoothing,
  // whitening, colour filter, rosy tone. Each step gets the same strength as the configuration.
  RgbaImage image = ref::convertYuv(frame.planes(), w, h);
  image = ref::skinBuffing(image, 0.8f, 0.3f, 0.1f);
  image = ref::applyLut(image, white, channels, 0.7f);
  image = ref::applyLut(image, swap, lutChannels, 0.5f);
  image = ref::applyLut(image, rosy, rosyChannels, 0.6f);
  I420Frame expected = frame.packed(image);
  VideoFrame record = frame.frame();
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  // The tolerance is 2 because rounding adds up over the several passes.
  EXPECT_LE(maxDifference(frame, expected), 2);
}

// Tight planes of a width the packing needs no padding for are read back straight into the
// caller's planes; padded strides (and an odd number of chroma rows) go through the packed copy.
// Both must give the same bytes, and the padding past each row must stay untouched.
TEST_F(BeautyApiTest, ReadBackIntoTightPlanesEqualsTheCopyIntoPaddedPlanes) {
  // Of these sizes, 64x34 has 17 chroma rows, an odd count. The other sizes differ in width and
  // height.
  struct Case {
    int w, h;
  } cases[] = {{32, 16}, {64, 36}, {64, 34}, {40, 8}};
  for (const Case& c : cases) {
    // Only the visible samples are painted, so whatever lies past each row is left as it was.
    auto paint = [&](I420Frame& frame) {
      for (int r = 0; r < c.h; ++r)
        for (int x = 0; x < c.w; ++x) frame.Y(x, r) = static_cast<uint8_t>(40 + (7 * x + 13 * r) % 180);
      for (int r = 0; r < frame.chromaHeight(); ++r)
        for (int x = 0; x < frame.chromaWidth(); ++x) {
          frame.U(x, r) = static_cast<uint8_t>(90 + (3 * x + 5 * r) % 70);
          frame.V(x, r) = static_cast<uint8_t>(120 + (x + 7 * r) % 60);
        }
    };
    BeautyFaceConfig config = effectsOff();
    config.white_en = true;
    config.white_val = 0.7f;
    config.rosy_en = true;
    config.rosy_val = 0.6f;
    configure(config);
    I420Frame tight(c.w, c.h);
    // Luma stride is w+8 and chroma stride w/2+4. For 32x16 that is 40 and 20 bytes against
    // visible widths of 32 and 16.
    I420Frame padded(c.w, c.h, c.w + 8, c.w / 2 + 4);
    paint(tight);
    paint(padded);
    // Every byte, padding included, is set to the 0xA5 marker, and the visible samples are then
    // painted again. Afterwards only padding bytes hold the marker.
    std::fill(padded.y.begin(), padded.y.end(), 0xA5);
    std::fill(padded.u.begin(), padded.u.end(), 0xA5);
    std::fill(padded.v.begin(), padded.v.end(), 0xA5);
    paint(padded);
    // The untouched copy lets the test prove the steps changed the frame. Without that check, two
    // unprocessed frames would also compare equal.
    const I420Frame original = tight;
    VideoFrame a = tight.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &a), 1);
    VideoFrame b = padded.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &b), 1);
    EXPECT_EQ(maxDifference(tight, padded), 0) << c.w << "x" << c.h;
    EXPECT_NE(tight.y, original.y) << "the steps must change the frame";
    for (int r = 0; r < c.h; ++r)
      for (int x = c.w; x < padded.strideY; ++x) ASSERT_EQ(padded.y[r * padded.strideY + x], 0xA5);
    for (int r = 0; r < padded.chromaHeight(); ++r)
      for (int x = padded.chromaWidth(); x < padded.strideC; ++x) {
        ASSERT_EQ(padded.u[r * padded.strideC + x], 0xA5);
        ASSERT_EQ(padded.v[r * padded.strideC + x], 0xA5);
      }
  }
}

// Whitening and an inverting colour filter do not commute; both have order 4, so the one added
// first runs first.
TEST_F(BeautyApiTest, LookupStepsOfEqualOrderRunInTheOrderAdded) {
  // This first builds both orders with the CPU model and requires them to differ by more than 10.
  // That makes sure the chain's output can tell the two orders apart.
  const int w = 16, h = 8;
  const std::vector<uint8_t> rgba = noisySkin(w, h, 11, 30);
  const std::string inversion = fixture("lut_inversion.png");
  int whiteChannels = 0, inversionChannels = 0;
  const std::vector<uint8_t> white = builtInWhitening(whiteChannels);
  const std::vector<uint8_t> invert = decodeTable(inversion, inversionChannels);
  const RgbaImage input = RgbaImage::fromRgba8(rgba.data(), w, h, w * 4);
  const auto filterThenWhite = toRgba8(ref::applyLut(ref::applyLut(input, invert, inversionChannels, 1.0f), white,
                                                     whiteChannels, 1.0f));
  const auto whiteThenFilter = toRgba8(ref::applyLut(ref::applyLut(input, white, whiteChannels, 1.0f), invert,
                                                     inversionChannels, 1.0f));
  ASSERT_GT(maxRgbaDifference(filterThenWhite, whiteThenFilter), 10);

  std::vector<uint8_t> bgra = rgbaToBgra(rgba);
  BeautyFaceConfig config = effectsOff();
  config.lut_en = true;
  config.lut_path = inversion.c_str();
  config.lut_val = 1.0f;
  config.white_val = 1.0f;
  // Whitening has its strength set but is not yet enabled, so this configuration holds only the
  // colour filter step.
  configure(config);
  VideoFrame record = bgraFrame(bgra, w, h, w * 4);
  // Processing one frame here, before whitening is enabled, gives the chain its colour filter step
  // first.
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  config.white_en = true;  // added after the colour filter
  configure(config);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  // The output must match filter-then-whiten within 2, not the other order.
  EXPECT_LE(maxRgbaDifference(readTexture(beauty_face_getoutput_texid(handle_), w, h), filterThenWhite), 2);
}

TEST_F(BeautyApiTest, BrokenLutPathDisablesOnlyItsStep) {
  const int w = 16, h = 8;
  const std::vector<uint8_t> rgba = noisySkin(w, h, 5, 10);
  int channels = 0;
  const std::vector<uint8_t> white = builtInWhitening(channels);
  const auto expected = toRgba8(ref::applyLut(RgbaImage::fromRgba8(rgba.data(), w, h, w * 4), white, channels, 0.8f));
  // Two paths that cannot be read as images: a missing file and a directory.
  for (const std::string& path : {std::string("/nonexistent/table.png"), fixture("../CMakeFiles")}) {
    std::vector<uint8_t> bgra = rgbaToBgra(rgba);
    BeautyFaceConfig config = effectsOff();
    config.white_en = true;
    config.white_val = 0.8f;
    config.lut_en = true;
    config.lut_path = path.c_str();
    config.lut_val = 1.0f;
    configure(config);
    VideoFrame record = bgraFrame(bgra, w, h, w * 4);
    // The call still returns 1, and the output must equal whitening alone at 0.8, as if the colour
    // filter were absent.
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1) << path;
    EXPECT_LE(maxRgbaDifference(readTexture(beauty_face_getoutput_texid(handle_), w, h), expected), 2) << path;
  }
}

// A function-local static lets the captureless log lambda reach the lines. It lives across tests,
// which is why the huge-table test clears it first.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}
size_t loggedCount(const std::string& needle) {
  size_t n = 0;
  // Each line containing needle adds one, since the bool converts to 0 or 1.
  for (const std::string& line : logLines()) n += line.find(needle) != std::string::npos;
  return n;
}

// Computes the standard reflected CRC-32 (polynomial 0xEDB88320, initial value and final xor all
// ones) that PNG uses for chunk checksums.
uint32_t crc32Of(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    crc ^= b;
    // 0u − (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // xored in without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG of about 8 KB whose header declares 1,000,000 × 1,000,000 RGB pixels; its image data is
// one stored (uncompressed) deflate block of zero bytes.
std::vector<uint8_t> hugeTablePng() {
  // The eight-byte PNG signature.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one PNG chunk: a big-endian four-byte body length, then the type and body, then the
  // CRC computed over type and body only.
  auto chunk = [&png](const char* type, const std::vector<uint8_t>& body) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(body.size() >> s));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    const uint32_t crc = crc32Of(typed);
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(crc >> s));
  };
  const uint32_t side = 1000000;
  std::vector<uint8_t> ihdr;
  for (int i = 0; i < 2; ++i)
    for (int s = 24; s >= 0; s -= 8) ihdr.push_back(static_cast<uint8_t>(side >> s));
  // Bit depth 8, colour type 2 (RGB), and compression, filter and interlace methods 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", ihdr);
  const uint16_t stored = 8000;
  // A zlib header, then a stored deflate block header with LEN = 8000 little-endian and its one's
  // complement NLEN, followed below by the 8000 raw bytes.
  std::vector<uint8_t> idat = {0x78, 0x01, 0x00, static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8),
                               static_cast<uint8_t>(~stored), static_cast<uint8_t>(~stored >> 8)};
  idat.resize(idat.size() + stored, 0);
  chunk("IDAT", idat);
  chunk("IEND", {});
  return png;
}

// A colour table whose header declares a huge picture is refused from its header, the frame is
// processed without the colour filter, and the table is tried again only when the configuration
// changes, not on every frame.
TEST_F(BeautyApiTest, HugeColourTableIsRefusedOnceAndFramesGoOnWithoutIt) {
  char dir[] = "/tmp/fb_huge_lut_XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so dir then names a new, unique directory.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/huge.png";
  const std::vector<uint8_t> bytes = hugeTablePng();
  // Signature 8 + IHDR 25 + IDAT 8019 + IEND 12 gives 8064 bytes, under the bound.
  EXPECT_LT(bytes.size(), 8200u);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  logLines().clear();
  // A captureless lambda converts to a plain function pointer, which is why the lines live in a
  // static rather than a capture.
  ASSERT_EQ(beauty_face_BTF_setLogCallBack([](const char* text) { logLines().emplace_back(text); }), 0);

  const int w = 16, h = 8;
  const std::vector<uint8_t> rgba = noisySkin(w, h, 5, 10);
  int channels = 0;
  const std::vector<uint8_t> white = builtInWhitening(channels);
  const auto expected = toRgba8(ref::applyLut(RgbaImage::fromRgba8(rgba.data(), w, h, w * 4), white, channels, 0.8f));
  BeautyFaceConfig config = effectsOff();
  config.white_en = true;
  config.white_val = 0.8f;
  config.lut_en = true;
  config.lut_path = path.c_str();
  config.lut_val = 1.0f;
  configure(config);
  const char* failure = "SkinFilterComponent::onEngine failed";
  // Three frames are processed, yet the refusal must be logged only once. This shows the table is
  // not reloaded on every frame.
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<uint8_t> bgra = rgbaToBgra(rgba);
    VideoFrame record = bgraFrame(bgra, w, h, w * 4);
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1) << frame;
    EXPECT_LE(maxRgbaDifference(readTexture(beauty_face_getoutput_texid(handle_), w, h), expected), 2);
  }
  EXPECT_EQ(loggedCount(failure), 1u);
  EXPECT_EQ(loggedCount("over the limit 512x512"), 1u);

  // Changing only the strength counts as a new configuration, so the table is loaded again and
  // refused a second time.
  config.lut_val = 0.9f;  // a new configuration tries the table once more
  configure(config);
  std::vector<uint8_t> bgra = rgbaToBgra(rgba);
  VideoFrame record = bgraFrame(bgra, w, h, w * 4);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  EXPECT_EQ(loggedCount(failure), 2u);

  // The callback is cleared first so later tests do not append to the lines. rmdir succeeds only
  // once the file is removed.
  beauty_face_BTF_setLogCallBack(nullptr);
  std::remove(path.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace fbtest
