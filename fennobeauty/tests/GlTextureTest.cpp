/*
 * Exercises the GL texture layer through the engine's device: which pixel formats are accepted,
 * the unpack-alignment rule, uploads with and without a row stride, read-back limits, the texture
 * cache's per-key pool, render-target resizing, wrapped external handles, Image uploads and
 * sharing with the host context. Each test runs with the engine context current and checks results
 * either by reading textures back as RGBA or by querying GL state directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GlTestSupport.h"
#include "common/Image.h"
#include "rhi/opengl/GLRenderTarget.h"
#include "rhi/opengl/GLTexture2D.h"

namespace FennoBeauty::test {
namespace {

using GlTexture = EngineFixture;

// Values 0 and 14 fall outside the table; 1 through 13 must be both found in the table and
// creatable.
TEST_F(GlTexture, EveryTableFormatIsCreatedOthersRefused) {
  for (int format = 0; format <= 14; ++format) {
    SCOPED_TRACE(format);
    const bool inTable = format >= 1 && format <= 13;
    EXPECT_EQ(GLTexture2D::GetPixelFormatInfo(static_cast<PixelFormat>(format)) != nullptr, inTable);
    GLuint before = 0;
    // Taking a name before and after creation detects whether a refused format consumed a GL name.
    // If nothing was allocated, the next name is before + 1.
    glGenTextures(1, &before);  // the next name GL would hand out follows this one
    shared_ref<RHITexture2D> texture =
        device().newTexture2DWithDescriptor({static_cast<PixelFormat>(format), 8, 4, 1, 1});
    EXPECT_EQ(static_cast<bool>(texture), inTable);
    if (texture) {
      EXPECT_TRUE(texture->isValid());
      EXPECT_TRUE(glIsTexture(static_cast<GLTexture2D*>(texture.get())->getGLHandle()));
    } else {
      GLuint after = 0;
      glGenTextures(1, &after);
      EXPECT_EQ(after, before + 1) << "a refused format must not create a GL texture";
      glDeleteTextures(1, &after);
    }
    glDeleteTextures(1, &before);
  }
  const PixelFormatInfo* rgba = GLTexture2D::GetPixelFormatInfo(kPixelFormatRGBA8888);
  EXPECT_EQ(rgba->format, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(GLTexture2D::GetPixelFormatInfo(kPixelFormatBGRA8888)->format, static_cast<GLenum>(GL_BGRA_EXT));
  EXPECT_EQ(GLTexture2D::GetPixelFormatInfo(kPixelFormatRGB565)->type, static_cast<GLenum>(GL_UNSIGNED_SHORT_5_6_5));
  EXPECT_FALSE(GLTexture2D::GetPixelFormatInfo(kPixelFormatA8)->alpha);
}

TEST_F(GlTexture, UnpackAlignmentFollowsWidth) {
  // The pinned cases are 640 to 8, 12 to 4, 6 to 2 and 7 to 1.
  EXPECT_EQ(GLTexture2D::UnpackAlignmentForWidth(640), 8);
  EXPECT_EQ(GLTexture2D::UnpackAlignmentForWidth(12), 4);
  EXPECT_EQ(GLTexture2D::UnpackAlignmentForWidth(6), 2);
  EXPECT_EQ(GLTexture2D::UnpackAlignmentForWidth(7), 1);
}

TEST_F(GlTexture, RgbaUploadRoundTrips) {
  const uint32_t w = 7, h = 3;  // odd width: alignment 1
  std::vector<uint8_t> pattern(w * h * 4);
  // The bytes i * 7 + 3 (wrapping at 256) differ between neighbours, so a shifted row or swapped
  // channel would break equality.
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
  shared_ref<RHITexture2D> texture = device().newTexture2DWithBytes({kPixelFormatRGBA8888, w, h, 1, 1}, pattern.data(), 0);
  ASSERT_TRUE(texture);
  EXPECT_EQ(readTexture(texture), pattern);
  Region available = texture->getAvailableRegion();
  EXPECT_EQ(available.width, w);
  EXPECT_EQ(available.height, h);
}

TEST_F(GlTexture, PlaneWithRowStrideIsRepacked) {
  const uint32_t w = 5, h = 3, stride = 8;
  // A stride of 8 with a width of 5 leaves 3 padding bytes per row, each still 0xEE.
  std::vector<uint8_t> plane(stride * h, 0xEE);  // padding bytes must not reach the texture
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) plane[y * stride + x] = static_cast<uint8_t>(10 * y + x + 1);
  shared_ref<RHITexture2D> texture =
      device().newTexture2DWithBytes({kPixelFormatR8, w, h, 0, 1}, plane.data(), static_cast<int>(stride));
  ASSERT_TRUE(texture);
  std::vector<uint8_t> rgba = readTexture(texture);
  // The R8 data reads back as RGBA, so the source byte is the red channel at index times 4.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) EXPECT_EQ(rgba[(y * w + x) * 4], 10 * y + x + 1) << x << "," << y;

  // A region update with its own stride.
  const uint8_t update[] = {200, 201, 0xEE, 0xEE, 202, 203, 0xEE, 0xEE};
  // The region has origin (1,1) and size 2x2 with a source stride of 4. Row one takes bytes 0 and
  // 1, row two takes bytes 4 and 5, and the 0xEE padding is skipped.
  texture->replaceRegionWithBytes(Region{1, 1, 0, 2, 2, 1}, update, 4);
  rgba = readTexture(texture);
  EXPECT_EQ(rgba[(1 * w + 1) * 4], 200);
  EXPECT_EQ(rgba[(1 * w + 2) * 4], 201);
  EXPECT_EQ(rgba[(2 * w + 1) * 4], 202);
  // Pixel (3,2) still holds its original 10 * 2 + 3 + 1 = 24.
  EXPECT_EQ(rgba[(2 * w + 3) * 4], 24);  // outside the region: unchanged
}

TEST_F(GlTexture, ReadBackOnlyAsRgba) {
  const uint8_t pixel[] = {1, 2, 3, 4};
  shared_ref<RHITexture2D> texture = device().newTexture2DWithBytes({kPixelFormatRGBA8888, 1, 1, 1, 1}, pixel, 0);
  uint8_t out[4] = {9, 9, 9, 9};
  // Asking for LA88 leaves the buffer untouched (still 9), while the RGBA request below fills it.
  texture->getBytes(out, Region{0, 0, 0, 1, 1, 1}, kPixelFormatLA88);
  EXPECT_EQ(out[0], 9);
  texture->getBytes(out, Region{0, 0, 0, 1, 1, 1}, kPixelFormatRGBA8888);
  EXPECT_EQ(out[3], 4);
}

TEST_F(GlTexture, KeysAndPoolReuse) {
  // The key string combines the descriptor's size, depth and other fields in exactly this form.
  EXPECT_EQ(GLTextureCache::getHash({kPixelFormatRGBA8888, 720, 1280, 1, 3}), "texture_2d-720x1280x1-2:3");
  GLTextureCache& cache = glDevice().getTextureCache();
  const RHITextureDescriptor desc{kPixelFormatRGBA8888, 16, 8, 1, 3};
  shared_ref<GLTexture2D> a = cache.Retain(desc);
  shared_ref<GLTexture2D> b = cache.Retain(desc);
  ASSERT_TRUE(a && b);
  // With an empty pool, each Retain creates a distinct texture.
  EXPECT_NE(a.get(), b.get());
  const std::string key = GLTextureCache::getHash(desc);
  cache.Release(a);
  cache.Release(b);
  EXPECT_EQ(cache.poolCount(key), 2);
  // The pool hands textures back last in, first out, and each Retain removes one from the pool.
  EXPECT_EQ(cache.Retain(desc).get(), b.get());  // last released comes back first
  EXPECT_EQ(cache.Retain(desc).get(), a.get());
  EXPECT_EQ(cache.poolCount(key), 0);
  shared_ref<GLTexture2D> fresh = cache.Retain(desc);
  EXPECT_NE(fresh.get(), a.get());
  EXPECT_NE(fresh.get(), b.get());
  EXPECT_FALSE(cache.Retain(desc, nullptr, 0));
}

TEST_F(GlTexture, RenderTargetResize) {
  shared_ref<RHIRenderTarget> target = device().newRenderTargetWithDescriptor(32, 16, kPixelFormatRGBA8888);
  ASSERT_TRUE(target);
  RHITexture2D* original = target->getTargetTexture2D().get();
  EXPECT_EQ(original->getDescriptor().usage, 3);
  EXPECT_EQ(original->getDescriptor().depth, 1u);
  // Resizing to the same size keeps the texture, while a new size replaces it with one of that
  // size.
  target->resize(32, 16);
  EXPECT_EQ(target->getTargetTexture2D().get(), original);
  target->resize(20, 10);
  ASSERT_NE(target->getTargetTexture2D().get(), original);
  EXPECT_EQ(target->getTargetTexture2D()->getDescriptor().width, 20u);
  EXPECT_EQ(target->getTargetTexture2D()->getDescriptor().height, 10u);
  EXPECT_EQ(static_cast<GLRenderTarget*>(target.get())->getWidth(), 20u);
  // A target with no pixel format is refused.
  EXPECT_FALSE(device().newRenderTargetWithDescriptor(4, 4, kPixelFormatNone));
}

TEST_F(GlTexture, WrappedHandleIsNeverDeletedAndGetsItsOwnParameters) {
  GLuint names[2];
  glGenTextures(2, names);
  const GLuint other = names[0], wrapped = names[1];
  for (GLuint name : names) {
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  glActiveTexture(GL_TEXTURE0);
  // Keeping another texture bound on unit 0 lets the test catch parameter setup landing on
  // whatever is currently bound instead of on the wrapped name.
  glBindTexture(GL_TEXTURE_2D, other);  // bound while the handle is wrapped
  {
    shared_ref<RHITexture2D> texture = device().newTexture2DWithHandle(wrapped, SSize{2, 2, 0});
    EXPECT_EQ(texture->getDescriptor().format, kPixelFormatRGBA8888);
    // Neither release nor the end of this scope may delete a name the texture only wraps.
    texture->release();
    EXPECT_TRUE(glIsTexture(wrapped));
  }
  EXPECT_TRUE(glIsTexture(wrapped));
  GLint minFilter = 0;
  glBindTexture(GL_TEXTURE_2D, wrapped);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
  // Wrapping gives the wrapped texture a GL_LINEAR min filter of its own.
  EXPECT_EQ(minFilter, GL_LINEAR);
  GLint otherWrap = 0;
  glBindTexture(GL_TEXTURE_2D, other);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &otherWrap);
  // GL_REPEAT is the default wrap mode, so seeing it here shows the other texture was never
  // touched.
  EXPECT_EQ(otherWrap, GL_REPEAT) << "the parameters of the wrapped handle reached another texture";
  glDeleteTextures(2, names);
}

TEST_F(GlTexture, ImagesUploadAndShortPixelDataIsRefused) {
  const uint8_t rgba[] = {10, 20, 30, 40, 50, 60, 70, 80};
  Image image;
  // A 2x1 RGBA image needs exactly 2 * 1 * 4 = 8 bytes, which matches the data.
  image.InitWithData(rgba, sizeof rgba, 2, 1, false);
  shared_ref<RHITexture2D> texture = device().newTexture2DWithImage(&image);
  ASSERT_TRUE(texture);
  EXPECT_EQ(readTexture(texture), std::vector<uint8_t>(rgba, rgba + 8));

  Image tooSmall;
  // 4 * 4 * 4 = 64 bytes are claimed, but only 8 exist, so creation must fail rather than read
  // past the data.
  tooSmall.InitWithData(rgba, sizeof rgba, 4, 4, false);  // claims 64 bytes, holds 8
  EXPECT_FALSE(device().newTexture2DWithImage(&tooSmall));
  EXPECT_FALSE(device().newTexture2DWithImage(nullptr));
}

TEST_F(GlTexture, TexturesAreSharedWithTheHostContext) {
  const uint8_t pixel[] = {11, 22, 33, 44};
  shared_ref<RHITexture2D> texture = device().newTexture2DWithBytes({kPixelFormatRGBA8888, 1, 1, 1, 1}, pixel, 0);
  const GLuint name = static_cast<GLTexture2D*>(texture.get())->getGLHandle();
  // Finishing the upload before switching contexts lets the host context see the written pixel.
  glFinish();
  {
    // After this block the test expects the engine context to be current again.
    CurrentContextGuard restore;
    ASSERT_TRUE(host_.makeCurrent());
    EXPECT_TRUE(glIsTexture(name));
    GLuint fbo = 0;
    // Framebuffer objects are not shared between contexts, so the host context needs its own to
    // read the shared texture.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    uint8_t out[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // Index 2 is the blue channel, so it should hold 33.
    EXPECT_EQ(out[2], 33);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
  }
  EXPECT_EQ(eglGetCurrentContext(), engine_->getContext()->getContext());
}

}  // namespace
}  // namespace FennoBeauty::test
