#pragma once
// Host-side helpers for driving the exported beauty functions: a host ES 3 context, frames of
// every type, external (OES) textures made from host textures through EGL images, and read-back
// of the published texture in the host's context.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl31.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CpuReference.h"
#include "HeadlessGlContext.h"
#include "fennobeauty/beauty_face.h"

namespace fbtest {

inline std::string fixture(const char* name) { return std::string(FB_LUT_FIXTURE_DIR) + "/" + name; }

// An I420 frame with its own planes; strides default to the tight ones. `interleaved` puts U and V
// in one buffer as UV pairs (data_v = data_u + 1).
struct I420Frame {
  int width, height, strideY, strideC;
  bool interleaved = false;
  std::vector<uint8_t> y, u, v;

  I420Frame(int w, int h, int sy = 0, int sc = 0, bool inter = false)
      : width(w), height(h), strideY(sy ? sy : w), strideC(sc ? sc : (inter ? 2 * ((w + 1) / 2) : (w + 1) / 2)),
        interleaved(inter) {
    y.assign(static_cast<size_t>(strideY) * h, 0);
    const size_t chroma = static_cast<size_t>(strideC) * ((h + 1) / 2);
    u.assign(chroma, 0);
    if (!interleaved) v.assign(chroma, 0);
  }
  int chromaWidth() const { return (width + 1) / 2; }
  int chromaHeight() const { return (height + 1) / 2; }
  int step() const { return interleaved ? 2 : 1; }
  uint8_t& Y(int x, int r) { return y[static_cast<size_t>(r) * strideY + x]; }
  uint8_t& U(int x, int r) { return u[static_cast<size_t>(r) * strideC + x * step()]; }
  uint8_t& V(int x, int r) {
    return interleaved ? u[static_cast<size_t>(r) * strideC + x * 2 + 1] : v[static_cast<size_t>(r) * strideC + x];
  }
  void fill(uint8_t yy, uint8_t uu, uint8_t vv) {
    for (int r = 0; r < height; ++r)
      for (int x = 0; x < width; ++x) Y(x, r) = yy;
    for (int r = 0; r < chromaHeight(); ++r)
      for (int x = 0; x < chromaWidth(); ++x) {
        U(x, r) = uu;
        V(x, r) = vv;
      }
  }
  VideoFrame frame() {
    VideoFrame f{};
    f.type = I420;
    f.width = width;
    f.height = height;
    f.data_y = y.data();
    f.data_u = u.data();
    f.data_v = interleaved ? u.data() + 1 : v.data();
    f.stride_y = strideY;
    f.stride_u = strideC;
    f.stride_v = strideC;
    return f;
  }
  FennoBeauty::reference::Planes planes() {
    return {y.data(), strideY, u.data(), strideC, interleaved ? u.data() + 1 : v.data(), strideC, step()};
  }
  // What the CPU model says the frame becomes after `image` is packed into it.
  I420Frame packed(const FennoBeauty::reference::RgbaImage& image) const {
    I420Frame out(*this);
    auto f = out.frame();
    FennoBeauty::reference::packI420(image, f.data_y, f.stride_y, f.data_u, f.stride_u, f.data_v, f.stride_v,
                                     out.step());
    return out;
  }
};

// Largest absolute difference over the visible pixels of two frames.
inline int maxDifference(I420Frame& a, I420Frame& b) {
  int worst = 0;
  for (int r = 0; r < a.height; ++r)
    for (int x = 0; x < a.width; ++x) worst = std::max(worst, std::abs(a.Y(x, r) - b.Y(x, r)));
  for (int r = 0; r < a.chromaHeight(); ++r)
    for (int x = 0; x < a.chromaWidth(); ++x) {
      worst = std::max(worst, std::abs(a.U(x, r) - b.U(x, r)));
      worst = std::max(worst, std::abs(a.V(x, r) - b.V(x, r)));
    }
  return worst;
}

inline BeautyFaceConfig effectsOff() {
  BeautyFaceConfig config{};
  config.res_path = "";
  config.lut_path = "";
  return config;
}

// Host fixture: the host's context is current, a handle is initialised with it.
class BeautyApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.ok()) << host_.error();
    handle_ = beauty_face_create();
    ASSERT_NE(handle_, nullptr);
    ASSERT_EQ(beauty_face_initialize(handle_, host_.context()), 1);
  }
  void TearDown() override {
    beauty_face_destroy(handle_);
    for (GLuint t : textures_) glDeleteTextures(1, &t);
    for (EGLImageKHR image : images_) destroyImage_(host_.display(), image);
  }

  void configure(BeautyFaceConfig config, bool enable = true) {
    beauty_face_set_beauty_filter_config(handle_, enable, &config);
  }

  // A host RGBA texture (rows top first as given) seen by the library as an external texture.
  GLuint makeOesTexture(const std::vector<uint8_t>& rgba, int w, int h) {
    if (!createImage_) {
      createImage_ = reinterpret_cast<PFNEGLCREATEIMAGEKHRPROC>(eglGetProcAddress("eglCreateImageKHR"));
      destroyImage_ = reinterpret_cast<PFNEGLDESTROYIMAGEKHRPROC>(eglGetProcAddress("eglDestroyImageKHR"));
      targetTexture_ =
          reinterpret_cast<PFNGLEGLIMAGETARGETTEXTURE2DOESPROC>(eglGetProcAddress("glEGLImageTargetTexture2DOES"));
    }
    if (!createImage_ || !destroyImage_ || !targetTexture_) return 0;
    GLuint source = 0;
    glGenTextures(1, &source);
    glBindTexture(GL_TEXTURE_2D, source);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    textures_.push_back(source);
    EGLImageKHR image = createImage_(host_.display(), host_.context(), EGL_GL_TEXTURE_2D_KHR,
                                     reinterpret_cast<EGLClientBuffer>(static_cast<uintptr_t>(source)), nullptr);
    if (image == EGL_NO_IMAGE_KHR) return 0;
    images_.push_back(image);
    GLuint external = 0;
    glGenTextures(1, &external);
    glBindTexture(GL_TEXTURE_EXTERNAL_OES, external);
    targetTexture_(GL_TEXTURE_EXTERNAL_OES, image);
    glBindTexture(GL_TEXTURE_EXTERNAL_OES, 0);
    textures_.push_back(external);
    glFinish();
    return external;
  }

  // RGBA bytes of a 2-D texture in the host's context, row 0 first.
  std::vector<uint8_t> readTexture(int texture, int w, int h) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(texture), 0);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 0xEE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return out;
  }
  // Size of a 2-D texture in the host's context.
  std::pair<int, int> textureSize(int texture) {
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glBindTexture(GL_TEXTURE_2D, 0);
    return {w, h};
  }

  zvtest::HeadlessGlContext host_;
  void* handle_ = nullptr;
  std::vector<GLuint> textures_;
  std::vector<EGLImageKHR> images_;
  PFNEGLCREATEIMAGEKHRPROC createImage_ = nullptr;
  PFNEGLDESTROYIMAGEKHRPROC destroyImage_ = nullptr;
  PFNGLEGLIMAGETARGETTEXTURE2DOESPROC targetTexture_ = nullptr;
};

// Largest absolute channel difference of two RGBA byte images (alpha included).
inline int maxRgbaDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return a.size() == b.size() ? worst : 999;
}

inline std::vector<uint8_t> toRgba8(const FennoBeauty::reference::RgbaImage& image) {
  std::vector<uint8_t> out(image.pixels.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::lround(image.pixels[i] * 255.0f));
  return out;
}

}  // namespace fbtest
