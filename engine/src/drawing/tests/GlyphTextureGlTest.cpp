// The glyph texture a GL context shares among its texts, on a headless Mesa ES 3 context: where
// glyphs go, what is uploaded around them, and how it grows, starts afresh and goes.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HeadlessGlContext.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "drawing/OvGlyphTexture.h"

namespace {

// A w x h glyph of one coverage value.
std::shared_ptr<const OvGlyphBitmap> solid(uint32_t w, uint32_t h, uint8_t value) {
  const std::vector<uint8_t> pixels(size_t{w} * h, value);
  return OvGlyphBitmap::copy(pixels.data(), w, h, static_cast<int32_t>(w));
}

bool overlap(const OvGlyphBox& a, const OvGlyphBox& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class GlyphTextureGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
  }
  void TearDown() override { backend_.reset(); }

  OvGlyphTexture& texture() { return backend_->glyphTexture(); }

  // The red channel of a region of the texture, read back through a framebuffer, rows top-down
  // as the texture's rows run.
  std::vector<uint8_t> readRegion(int x, int y, int w, int h) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture().texture(), 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    std::vector<uint8_t> red;
    for (size_t i = 0; i < rgba.size(); i += 4) red.push_back(rgba[i]);
    return red;
  }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{64, 64, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
};

}  // namespace

TEST_F(GlyphTextureGl, GlyphsLieApartOnShelvesAndEqualGlyphsShareOneBox) {
  std::vector<OvGlyphBox> boxes;
  // Glyphs of growing size fill several shelves of the first 256 rows.
  for (uint32_t i = 0; i < 40; ++i) {
    OvGlyphBox box;
    ASSERT_TRUE(texture().place(*backend_, solid(100 + i, 30 + i, static_cast<uint8_t>(i + 1)), false, box)) << i;
    EXPECT_EQ(box.right - box.left, static_cast<int32_t>(100 + i));
    EXPECT_EQ(box.bottom - box.top, static_cast<int32_t>(30 + i));
    EXPECT_GE(box.left, OvGlyphTexture::kBorder);
    EXPECT_GE(box.top, OvGlyphTexture::kBorder);
    EXPECT_LE(box.right + OvGlyphTexture::kBorder, static_cast<int32_t>(texture().width()));
    EXPECT_LE(box.bottom + OvGlyphTexture::kBorder, static_cast<int32_t>(texture().height()));
    // Borders grown by 2 never meet: every glyph's upload leaves its neighbours' alone.
    const OvGlyphBox grown{box.left - 2, box.right + 2, box.top - 2, box.bottom + 2};
    for (const auto& other : boxes) {
      EXPECT_FALSE(overlap(grown, OvGlyphBox{other.left - 2, other.right + 2, other.top - 2, other.bottom + 2})) << i;
    }
    boxes.push_back(box);
  }
  EXPECT_GT(boxes.back().top, boxes.front().top);  // more than one shelf
  const uint64_t generation = texture().generation();
  // The same pixels from another text (another bitmap object) find the box already made.
  OvGlyphBox again;
  ASSERT_TRUE(texture().place(*backend_, solid(105, 35, 6), false, again));
  EXPECT_EQ(again.left, boxes[5].left);
  EXPECT_EQ(again.top, boxes[5].top);
  EXPECT_EQ(texture().glyphCount(), 40u);
  EXPECT_EQ(texture().generation(), generation);
}

TEST_F(GlyphTextureGl, GrowsByDoublingAndForgetsWhatItHeld) {
  texture().setMaxHeight(1024);
  OvGlyphBox box;
  ASSERT_TRUE(texture().place(*backend_, solid(1000, 200, 9), false, box));
  EXPECT_EQ(texture().height(), 256u);
  EXPECT_EQ(texture().bytes(), 2048u * 256u * 4u);
  const uint64_t generation = texture().generation();
  // A second shelf of 200 rows does not fit in 256: the texture doubles and starts empty.
  ASSERT_TRUE(texture().place(*backend_, solid(1900, 200, 7), false, box));
  EXPECT_EQ(texture().height(), 512u);
  EXPECT_GT(texture().generation(), generation);
  EXPECT_EQ(texture().glyphCount(), 1u);
  EXPECT_EQ(box.top, OvGlyphTexture::kBorder);
  // Taller than the tallest texture takes: refused, nothing forgotten.
  const uint64_t now = texture().generation();
  EXPECT_FALSE(texture().place(*backend_, solid(10, 1021, 7), true, box));
  EXPECT_EQ(box.right - box.left, 0);
  EXPECT_EQ(texture().generation(), now);
  EXPECT_FALSE(texture().place(*backend_, solid(0, 0, 7), true, box));
}

TEST_F(GlyphTextureGl, AFullTextureStartsAfreshOnlyWhenAllowed) {
  texture().setMaxHeight(256);
  OvGlyphBox box;
  ASSERT_TRUE(texture().place(*backend_, solid(2030, 150, 255), false, box));
  const uint64_t generation = texture().generation();
  // No room for 150 more rows at the tallest height: refused unless starting afresh is allowed.
  EXPECT_FALSE(texture().place(*backend_, solid(30, 150, 40), false, box));
  EXPECT_EQ(texture().generation(), generation);
  EXPECT_EQ(texture().glyphCount(), 1u);
  ASSERT_TRUE(texture().place(*backend_, solid(30, 20, 40), true, box));
  ASSERT_TRUE(texture().place(*backend_, solid(30, 150, 40), true, box));
  EXPECT_GT(texture().generation(), generation);
  EXPECT_EQ(texture().height(), 256u);
}

TEST_F(GlyphTextureGl, EachGlyphIsUploadedWithAClearBorderOverWhateverLayThere) {
  texture().setMaxHeight(256);
  OvGlyphBox box;
  // Full coverage where the next glyphs will go, then a fresh start over it.
  ASSERT_TRUE(texture().place(*backend_, solid(2000, 200, 255), false, box));
  ASSERT_TRUE(texture().place(*backend_, solid(100, 100, 255), true, box));
  ASSERT_EQ(box.top, OvGlyphTexture::kBorder);  // started afresh over the first glyph
  const auto glyph = solid(3, 2, 200);
  ASSERT_TRUE(texture().place(*backend_, glyph, false, box));
  const int b = OvGlyphTexture::kBorder;
  const auto red = readRegion(box.left - b, box.top - b, 3 + 2 * b, 2 + 2 * b);
  for (int y = 0; y < 2 + 2 * b; ++y) {
    for (int x = 0; x < 3 + 2 * b; ++x) {
      const bool inside = x >= b && x < b + 3 && y >= b && y < b + 2;
      EXPECT_EQ(red[static_cast<size_t>(y * (3 + 2 * b) + x)], inside ? 200 : 0) << x << "," << y;
    }
  }
}

TEST_F(GlyphTextureGl, ReleaseDeletesTheTextureAndTheBackendReleasesItsOwn) {
  OvGlyphBox box;
  ASSERT_TRUE(texture().place(*backend_, solid(5, 5, 1), false, box));
  const GLuint name = texture().texture();
  ASSERT_TRUE(glIsTexture(name));
  texture().release(*backend_);
  EXPECT_FALSE(glIsTexture(name));
  EXPECT_EQ(texture().bytes(), 0u);
  EXPECT_EQ(texture().glyphCount(), 0u);
  // Placed again in a new texture; the backend deletes it when it goes.
  ASSERT_TRUE(texture().place(*backend_, solid(5, 5, 1), false, box));
  const GLuint second = texture().texture();
  ASSERT_TRUE(glIsTexture(second));
  const uint64_t serial = texture().serial();
  backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
  EXPECT_FALSE(glIsTexture(second));
  EXPECT_NE(texture().serial(), serial);
}
