// Failure reporting, frame layouts and the host's context around the exported functions.
#include <dlfcn.h>

#include "ApiTestSupport.h"

namespace fbtest {
namespace {

namespace ref = FennoBeauty::reference;

I420Frame patterned(int w, int h, int sy = 0, int sc = 0, bool interleaved = false) {
  I420Frame frame(w, h, sy, sc, interleaved);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) frame.Y(x, r) = static_cast<uint8_t>(40 + 6 * x + 3 * r);
  for (int r = 0; r < frame.chromaHeight(); ++r)
    for (int x = 0; x < frame.chromaWidth(); ++x) {
      frame.U(x, r) = static_cast<uint8_t>(90 + 5 * x);
      frame.V(x, r) = static_cast<uint8_t>(200 - 17 * r);  // changes every chroma row
    }
  return frame;
}

I420Frame modelOf(I420Frame frame) { return frame.packed(ref::convertYuv(frame.planes(), frame.width, frame.height)); }

TEST(BeautyApiGuards, NullHandleFrameConfigAndFailedInitialiseReturnZero) {
  zvtest::HeadlessGlContext host;
  ASSERT_TRUE(host.ok());
  VideoFrame frame{};
  BeautyFaceConfig config{};
  EXPECT_EQ(beauty_face_initialize(nullptr, host.context()), 0);
  EXPECT_EQ(beauty_face_process_skin_beauty(nullptr, &frame), 0);
  EXPECT_EQ(beauty_face_getoutput_texid(nullptr), 0);
  beauty_face_set_beauty_filter_config(nullptr, true, &config);
  beauty_face_destroy(nullptr);

  void* handle = beauty_face_create();
  I420Frame picture = patterned(16, 8);
  VideoFrame record = picture.frame();
  EXPECT_EQ(beauty_face_process_skin_beauty(handle, &record), 0) << "not initialised";
  EXPECT_EQ(beauty_face_initialize(handle, nullptr), 0);
  EXPECT_EQ(beauty_face_process_skin_beauty(handle, &record), 0) << "failed initialise";
  ASSERT_EQ(beauty_face_initialize(handle, host.context()), 1);
  beauty_face_set_beauty_filter_config(handle, true, nullptr);
  EXPECT_EQ(beauty_face_process_skin_beauty(handle, nullptr), 0);
  EXPECT_EQ(beauty_face_process_skin_beauty(handle, &record), 1);
  beauty_face_destroy(handle);
}

TEST(BeautyApiExports, OnlyTheSevenFunctionsAreExported) {
  void* library = dlopen(FB_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"beauty_face_create", "beauty_face_initialize", "beauty_face_set_beauty_filter_config",
                           "beauty_face_process_skin_beauty", "beauty_face_getoutput_texid",
                           "beauty_face_BTF_setLogCallBack", "beauty_face_destroy"}) {
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  }
  EXPECT_EQ(dlsym(library, "_ZN11FennoBeauty6Engine6renderEv"), nullptr);
  EXPECT_EQ(dlsym(library, "_ZN11FennoBeauty7Logging3LogEiPKcS2_iS2_z"), nullptr);
  dlclose(library);
}

TEST_F(BeautyApiTest, HostContextStaysCurrentAcrossCalls) {
  configure(effectsOff());
  I420Frame frame = patterned(16, 8);
  VideoFrame record = frame.frame();
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  EXPECT_EQ(eglGetCurrentContext(), host_.context());
  EXPECT_EQ(eglGetCurrentSurface(EGL_DRAW), host_.surface());
}

// Null planes fail the frame for every type, and so does an unsupported type; a failure publishes
// no texture, so the id read afterwards is never a stale one.
TEST_F(BeautyApiTest, BadFramesReturnZeroAndClearTheOutputId) {
  configure(effectsOff());
  std::vector<uint8_t> pixels(16 * 8 * 4, 100);
  const GLuint oes = makeOesTexture(pixels, 16, 8);
  ASSERT_NE(oes, 0u);
  I420Frame frame = patterned(16, 8);
  auto good = [&] {
    VideoFrame f{};
    f.type = OES;
    f.width = 16;
    f.height = 8;
    f.texture_id = static_cast<int32_t>(oes);
    return f;
  };
  std::vector<VideoFrame> bad;
  for (int plane = 0; plane < 3; ++plane) {
    VideoFrame f = frame.frame();
    (plane == 0 ? f.data_y : plane == 1 ? f.data_u : f.data_v) = nullptr;
    bad.push_back(f);
  }
  for (int type : {NV12, NV21}) {
    VideoFrame f = frame.frame();
    f.type = type;
    f.stride_u = 16;
    f.data_u = nullptr;
    bad.push_back(f);
  }
  {
    VideoFrame f{};
    f.type = BGRA;
    f.width = 16;
    f.height = 8;
    f.stride_y = 64;
    bad.push_back(f);  // no pixels
    f.data = pixels.data();
    f.stride_y = 32;  // shorter than a row
    bad.push_back(f);
  }
  {
    VideoFrame f = good();
    f.texture_id = 0;
    bad.push_back(f);
    f = good();
    f.type = ARGB;
    f.data = pixels.data();
    f.stride_y = 64;
    bad.push_back(f);
    f.type = 9;
    bad.push_back(f);
  }
  for (size_t i = 0; i < bad.size(); ++i) {
    VideoFrame ok = good();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &ok), 1);
    ASSERT_GT(beauty_face_getoutput_texid(handle_), 0);
    EXPECT_EQ(beauty_face_process_skin_beauty(handle_, &bad[i]), 0) << "case " << i;
    EXPECT_EQ(beauty_face_getoutput_texid(handle_), 0) << "case " << i;
  }
}

// With no effect an external frame still publishes a texture holding the converted frame; BGRA,
// NV12 and NV21 frames publish theirs; an I420 frame publishes none.
TEST_F(BeautyApiTest, EveryTextureTypePublishesItsOutput) {
  configure(effectsOff());
  const int w = 16, h = 8;
  std::vector<uint8_t> rgba(w * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 13);
  VideoFrame oes{};
  oes.type = OES;
  oes.width = w;
  oes.height = h;
  oes.texture_id = static_cast<int32_t>(makeOesTexture(rgba, w, h));
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &oes), 1);
  EXPECT_EQ(maxRgbaDifference(readTexture(beauty_face_getoutput_texid(handle_), w, h), rgba), 0);

  I420Frame planes = patterned(w, h);
  const auto expected = toRgba8(ref::convertYuv(planes.planes(), w, h));
  for (int type : {NV12, NV21}) {
    std::vector<uint8_t> chroma(static_cast<size_t>(w) * h / 2);
    for (int r = 0; r < h / 2; ++r)
      for (int x = 0; x < w / 2; ++x) {
        chroma[r * w + 2 * x + (type == NV12 ? 0 : 1)] = planes.U(x, r);
        chroma[r * w + 2 * x + (type == NV12 ? 1 : 0)] = planes.V(x, r);
      }
    VideoFrame record = planes.frame();
    record.type = type;
    record.data_u = chroma.data();
    record.data_v = nullptr;
    record.stride_u = w;
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1) << type;
    const int id = beauty_face_getoutput_texid(handle_);
    ASSERT_GT(id, 0);
    EXPECT_LE(maxRgbaDifference(readTexture(id, w, h), expected), 1) << type;
  }
  VideoFrame record = planes.frame();
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  EXPECT_EQ(beauty_face_getoutput_texid(handle_), 0);
}

// A BGRA frame is processed at stride / 4 pixels per row, never at the stride in bytes; padding
// past the visible width is not shown.
TEST_F(BeautyApiTest, BgraWidthIsStrideInPixelsAndPaddingIsCut) {
  configure(effectsOff());
  const int w = 12, h = 6, stride = 20 * 4;
  std::vector<uint8_t> bgra(static_cast<size_t>(stride) * h, 0);
  std::vector<uint8_t> expected(static_cast<size_t>(w) * h * 4);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < 20; ++x) {
      uint8_t* p = &bgra[r * stride + x * 4];
      const bool visible = x < w;
      p[0] = visible ? static_cast<uint8_t>(10 * x) : 255;
      p[1] = visible ? static_cast<uint8_t>(30 * r) : 0;
      p[2] = visible ? 77 : 255;
      p[3] = 255;
      if (visible) {
        uint8_t* e = &expected[(r * w + x) * 4];
        e[0] = p[2];
        e[1] = p[1];
        e[2] = p[0];
        e[3] = 255;
      }
    }
  for (int tight : {0, 1}) {
    std::vector<uint8_t> packed;
    VideoFrame record{};
    record.type = BGRA;
    record.width = w;
    record.height = h;
    if (tight) {
      for (int r = 0; r < h; ++r) packed.insert(packed.end(), &bgra[r * stride], &bgra[r * stride] + w * 4);
      record.data = packed.data();
      record.stride_y = w * 4;
    } else {
      record.data = bgra.data();
      record.stride_y = stride;
    }
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    const int id = beauty_face_getoutput_texid(handle_);
    EXPECT_EQ(textureSize(id), std::make_pair(w, h));
    EXPECT_EQ(maxRgbaDifference(readTexture(id, w, h), expected), 0) << "tight " << tight;
  }
}

// Padded I420 frames are rendered at the visible width and written back with the caller's strides:
// the result equals the unpadded frame's and the padding bytes keep their value.
TEST_F(BeautyApiTest, PaddedI420IsNotRescaledAndPaddingIsKept) {
  configure(effectsOff());
  I420Frame tight = patterned(12, 8);
  I420Frame padded = patterned(12, 8, 20, 14);
  for (int r = 0; r < 8; ++r)
    for (int x = 12; x < 20; ++x) padded.Y(x, r) = 0xAB;
  const I420Frame paddedBefore = padded;
  VideoFrame a = tight.frame();
  VideoFrame b = padded.frame();
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &a), 1);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &b), 1);
  EXPECT_EQ(maxDifference(tight, padded), 0);
  I420Frame expected = modelOf(paddedBefore);
  EXPECT_LE(maxDifference(padded, expected), 1);
  for (int r = 0; r < 8; ++r)
    for (int x = 12; x < 20; ++x) ASSERT_EQ(padded.Y(x, r), 0xAB);
  for (int r = 0; r < 4; ++r)
    for (int x = 6; x < 14; ++x) {
      ASSERT_EQ(padded.u[r * 14 + x], paddedBefore.u[r * 14 + x]);
      ASSERT_EQ(padded.v[r * 14 + x], paddedBefore.v[r * 14 + x]);
    }
  // The record keeps the caller's planes and strides.
  EXPECT_EQ(b.data_u, padded.u.data());
  EXPECT_EQ(b.stride_y, 20);
  EXPECT_EQ(b.stride_u, 14);
}

// Output layout: interleaved chroma (UV or VU pairs) is written back interleaved into the caller's
// own plane; separate planes with wide strides stay separate; nothing is written past a plane.
TEST_F(BeautyApiTest, ChromaLayoutFollowsTheCallersPlanes) {
  configure(effectsOff());
  {
    I420Frame wide = patterned(16, 8, 16, 16);  // separate planes, stride_u = stride_v = width
    I420Frame expected = modelOf(wide);
    VideoFrame record = wide.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    EXPECT_LE(maxDifference(wide, expected), 1);
  }
  {
    I420Frame uv = patterned(16, 8, 0, 0, true);
    I420Frame expected = modelOf(uv);
    VideoFrame record = uv.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    EXPECT_LE(maxDifference(uv, expected), 1);
  }
  {
    // VU order: data_u = data_v + 1.
    I420Frame vu = patterned(16, 8, 0, 0, true);
    std::vector<uint8_t> pairs(vu.u.size());
    for (size_t i = 0; i < pairs.size(); i += 2) {
      pairs[i] = vu.u[i + 1];
      pairs[i + 1] = vu.u[i];
    }
    std::vector<uint8_t> expectedPairs(pairs.size());
    I420Frame model = modelOf(vu);
    for (size_t i = 0; i < pairs.size(); i += 2) {
      expectedPairs[i] = model.u[i + 1];
      expectedPairs[i + 1] = model.u[i];
    }
    VideoFrame record = vu.frame();
    record.data_v = pairs.data();
    record.data_u = pairs.data() + 1;
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    int worst = 0;
    for (size_t i = 0; i < pairs.size(); ++i) worst = std::max(worst, std::abs(pairs[i] - expectedPairs[i]));
    EXPECT_LE(worst, 1);
  }
}

// The smallest frames hold one chroma sample: packed tightly into one buffer, their V byte follows
// their U byte as it would in a UV pair, yet with one-byte chroma rows they are separate planes.
TEST_F(BeautyApiTest, TightOneBlockFramesAreSeparatePlanes) {
  configure(effectsOff());
  for (auto [w, h] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    I420Frame planar = patterned(w, h);
    planar.U(0, 0) = 60;
    planar.V(0, 0) = 190;
    const I420Frame expected = modelOf(planar);
    std::vector<uint8_t> buffer(planar.y);
    buffer.push_back(planar.U(0, 0));
    buffer.push_back(planar.V(0, 0));
    VideoFrame record = planar.frame();
    record.data_y = buffer.data();
    record.data_u = buffer.data() + w * h;
    record.data_v = record.data_u + 1;
    record.stride_u = record.stride_v = 1;
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    for (int i = 0; i < w * h; ++i) EXPECT_LE(std::abs(buffer[i] - expected.y[i]), 1) << i;
    EXPECT_LE(std::abs(buffer[w * h] - expected.u[0]), 1);
    EXPECT_LE(std::abs(buffer[w * h + 1] - expected.v[0]), 1);
  }
}

// Textures are reused only when strides and layout match too: frames of one size with other
// strides or another chroma layout are read correctly.
TEST_F(BeautyApiTest, ReuseComparesStridesAndLayout) {
  configure(effectsOff());
  I420Frame frames[] = {patterned(16, 8), patterned(16, 8, 24, 12), patterned(16, 8, 0, 0, true),
                        patterned(16, 8)};
  for (I420Frame& frame : frames) {
    I420Frame expected = modelOf(frame);
    VideoFrame record = frame.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
    EXPECT_LE(maxDifference(frame, expected), 1) << frame.strideY << " " << frame.interleaved;
  }
}

// Chroma rows sample between image rows 2m and 2m + 1; sizes off the 8 x 4 grid are handled
// without skew or overrun.
TEST_F(BeautyApiTest, ChromaRowsAndUnalignedSizesMatchTheModel) {
  configure(effectsOff());
  for (auto [w, h] : {std::pair{16, 8}, std::pair{20, 10}, std::pair{14, 6}, std::pair{18, 12}}) {
    I420Frame frame = patterned(w, h);
    I420Frame expected = modelOf(frame);
    VideoFrame record = frame.frame();
    ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1) << w << "x" << h;
    EXPECT_LE(maxDifference(frame, expected), 1) << w << "x" << h;
  }
}

// After an external frame the output target is a full-size picture; an I420 frame of the same size
// must rebuild it in the packed shape, and an external frame afterwards gets a picture again.
TEST_F(BeautyApiTest, OutputTargetFollowsThePackingStepAtUnchangedSize) {
  configure(effectsOff());
  const int w = 16, h = 8;
  std::vector<uint8_t> rgba(w * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 5);
  VideoFrame oes{};
  oes.type = OES;
  oes.width = w;
  oes.height = h;
  oes.texture_id = static_cast<int32_t>(makeOesTexture(rgba, w, h));
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &oes), 1);
  I420Frame frame = patterned(w, h);
  I420Frame expected = modelOf(frame);
  VideoFrame record = frame.frame();
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  EXPECT_LE(maxDifference(frame, expected), 1);
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &oes), 1);
  const int id = beauty_face_getoutput_texid(handle_);
  EXPECT_EQ(textureSize(id), std::make_pair(w, h));
  EXPECT_EQ(maxRgbaDifference(readTexture(id, w, h), rgba), 0);
}

// swap_sign swaps an external frame's size only; a byte frame ignores it and is read in full.
TEST_F(BeautyApiTest, SwapSignAppliesToExternalFramesOnly) {
  configure(effectsOff());
  I420Frame frame = patterned(16, 8);
  I420Frame expected = modelOf(frame);
  VideoFrame record = frame.frame();
  record.swap_sign = -1.0f;
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &record), 1);
  EXPECT_EQ(record.width, 16);
  EXPECT_EQ(record.height, 8);
  EXPECT_LE(maxDifference(frame, expected), 1);

  std::vector<uint8_t> rgba(8 * 16 * 4, 90);
  VideoFrame oes{};
  oes.type = OES;
  oes.width = 16;
  oes.height = 8;
  oes.texture_id = static_cast<int32_t>(makeOesTexture(rgba, 8, 16));
  oes.swap_sign = 1.0f;
  ASSERT_EQ(beauty_face_process_skin_beauty(handle_, &oes), 1);
  EXPECT_EQ(oes.width, 8);
  EXPECT_EQ(oes.height, 16);
  EXPECT_EQ(textureSize(beauty_face_getoutput_texid(handle_)), std::make_pair(8, 16));
}

}  // namespace
}  // namespace fbtest
