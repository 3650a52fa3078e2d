// A growing pen stroke drawn through its own layer on a headless Mesa ES 3 context (160 x 120
// pbuffer): the picture equals the one its whole strip drawn directly gives, and each frame draws
// only the triangles that joined since the last.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGlContext.h"
#include "MultisampledFramebuffer.h"
#include "ShapeTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"

using namespace shapetest;

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

// Counts the vertices every draw call of a frame hands to GL.
class CountingBackend : public COvGraphicsDrawGL {
 public:
  CountingBackend() : COvGraphicsDrawGL(nullptr) {}
  void drawVertexData(const OvVertexBuffer& vb, const float* color, int count, uint32_t width,
                      const float* matrix) override {
    drawn += count;
    COvGraphicsDrawGL::drawVertexData(vb, color, count, width, matrix);
  }
  void drawVertexDataRange(const OvVertexBuffer& vb, const float* color, int first, int count, uint32_t width,
                           const float* matrix) override {
    drawn += count;
    COvGraphicsDrawGL::drawVertexDataRange(vb, color, first, count, width, matrix);
  }
  long drawn = 0;
};

// The largest difference of the red, green and blue channels of two pictures.
int maxColourDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (i % 4 != 3) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// How many pixels differ by more than rounding in any colour channel.
int pixelsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int count = 0;
  for (size_t p = 0; p + 3 < a.size() && p + 3 < b.size(); p += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(a[p + c] - b[p + c]) > 2) {
        ++count;
        break;
      }
  return count + (a.size() == b.size() ? 0 : 1 << 20);
}

// A loop that crosses itself several times, drawn over the whole view.
OvPoint loopPoint(int i) {
  const float t = static_cast<float>(i) * 0.05f;
  return {80.0f + 60.0f * std::sin(t * 1.3f) + 0.02f * static_cast<float>(i), 60.0f + 45.0f * std::sin(t * 2.1f)};
}

struct Case {
  const char* name;
  uint32_t width;
  OvColor color;
  OvPointsFmtVersion version;
  bool antiAlias;
  bool mirrored;
  bool scissored = false;     // the pass keeps to a part of the view
  bool multisampled = false;  // frames go to a 4-sample framebuffer, as a window's
};

class StrokeLayerGl : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_ = std::make_unique<CountingBackend>();
    ctx_.boardWidth = kW;
    ctx_.boardHeight = kH;
    ctx_.viewSize = {kW, kH};
    ctx_.antiAlias = GetParam().antiAlias;
    ctx_.hflip = GetParam().mirrored;
    if (GetParam().multisampled) useMultisampledFramebuffer();
  }
  void TearDown() override {
    if (live_) live_->clearDraw(backend_.get());
    if (direct_) direct_->clearDraw(backend_.get());
    if (msaa_.framebuffer != 0) glDeleteFramebuffers(1, &msaa_.framebuffer);
    if (msaa_.renderbuffers[0] != 0) glDeleteRenderbuffers(2, msaa_.renderbuffers);
  }
  void useMultisampledFramebuffer() {
    msaa_.framebuffer = zvtest::makeMultisampledFramebuffer(kW, kH, msaa_.renderbuffers);
    ASSERT_NE(msaa_.framebuffer, 0u);
  }
  std::unique_ptr<COvShapeBase> makePen(bool layered) {
    auto pen = makeShape(kOvDrawPen);
    pen->setContext(&ctx_);
    pen->setStyle(style(GetParam().width, kOvFillNone, GetParam().color));
    pen->setVersion(GetParam().version);
    static_cast<COvShapeDrawPath*>(pen->drawer())->setLiveLayer(layered);
    return pen;
  }
  // The view pass as a canvas begins it: projection, clear to the background, blending.
  void beginFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_.framebuffer);
    backend_->setViewport(0, 0, kW, kH);
    OvMat4 m, identity;
    identity.setIdentity();
    m.setIdentity();
    if (ctx_.hflip) {
      m.scale(-1, 1, 1);
      m.translate(ctx_.boardWidth, 0, 0);
    }
    m.translate(-ctx_.viewOffset.x, ctx_.viewOffset.y, 0);
    m.scale(ctx_.scale.x, ctx_.scale.y, 1);
    m.translate(-kW / 2.0f, kH / 2.0f, 0);
    m.scale(2.0f / kW, 2.0f / kH, 1);
    m.transpose();
    backend_->setTransform(m, identity);
    const OvRect part{23, 17, 101, 77};
    backend_->beginDraw({0.9f, 0.8f, 0.3f, 1}, GetParam().scissored, {kW, kH},
                        GetParam().scissored ? part : OvRect{0, 0, kW, kH});
  }
  // One frame of a shape; returns the picture.
  std::vector<uint8_t> frame(COvShapeBase& shape) {
    beginFrame();
    backend_->drawn = 0;
    shape.draw(backend_.get());
    if (msaa_.framebuffer != 0) {  // resolved, as a window presents it
      glDisable(GL_SCISSOR_TEST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glFinish();
    return gl_.readPixelsTopDown(0, 0, kW, kH);
  }
  // Adds point i to both pens and compares their frames.
  void grow(int i) {
    live_->addPoint(loopPoint(i));
    direct_->addPoint(loopPoint(i));
    const std::vector<uint8_t> withLayer = frame(*live_);
    lastLiveDrawn_ = backend_->drawn;
    const std::vector<uint8_t> without = frame(*direct_);
    if (msaa_.framebuffer != 0) {
      // The layer arrives resolved, one colour in all samples of a pixel; where the stroke crosses
      // itself inside a pixel, blending per sample gives a slightly different average.
      ASSERT_LE(pixelsDiffering(withLayer, without), kW * kH / 1000) << GetParam().name << " at point " << i;
      ASSERT_LE(maxColourDiff(withLayer, without), 32) << GetParam().name << " at point " << i;
    } else {
      ASSERT_LE(maxColourDiff(withLayer, without), 2) << GetParam().name << " at point " << i;
    }
  }
  const OvStrokeLayer& layer() const { return static_cast<COvShapeDrawPath*>(live_->drawer())->strokeLayer(); }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<CountingBackend> backend_;
  OvRenderContext ctx_;
  std::unique_ptr<COvShapeBase> live_;
  std::unique_ptr<COvShapeBase> direct_;
  long lastLiveDrawn_ = 0;
  struct Multisampled {
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {0, 0};
  } msaa_;
};

}  // namespace

// Point by point, the layered stroke shows what the same stroke drawn directly shows, and once
// long its frames draw a bounded number of vertices while the direct frames draw them all.
TEST_P(StrokeLayerGl, GrowingStrokeLooksAsDrawnDirectlyAtBoundedCost) {
  live_ = makePen(true);
  direct_ = makePen(false);
  live_->setStartPoint(loopPoint(0));
  direct_->setStartPoint(loopPoint(0));
  for (int i = 1; i <= 400; ++i) {
    grow(i);
    if (HasFatalFailure()) return;
  }
  const size_t total = live_->drawer()->vertices().size();
  ASSERT_GT(total, 1500u);
  EXPECT_TRUE(layer().active());
  EXPECT_GT(layer().drawnVertices(), total - 300);
  EXPECT_LT(lastLiveDrawn_, 300);
  // Texture, plus the 4-sample buffer it is drawn through in a multisampled framebuffer.
  EXPECT_EQ(layer().bytes(), uint64_t{kW} * kH * 4 * (GetParam().multisampled ? 5 : 1));
  // Only the touched cells are composited, not the whole view.
  EXPECT_LT(layer().compositeArea(), static_cast<double>(kW) * kH);

  // A scroll and a zoom while the stroke grows draw the layer afresh for the new view.
  ctx_.viewOffset = {12, -7};
  grow(401);
  ctx_.scale = {1.25f, 1.25f};
  grow(402);
  grow(403);
  EXPECT_LT(lastLiveDrawn_, 300);

  // Erased while it grows, only its pieces are drawn, directly, and its layer is given back.
  ctx_.viewOffset = {0, 0};
  ctx_.scale = {1, 1};
  grow(404);
  ASSERT_TRUE(layer().active());
  const std::vector<uint8_t> whole = frame(*live_);
  ASSERT_TRUE(live_->clipShape(loopPoint(200), 16));
  ASSERT_TRUE(direct_->clipShape(loopPoint(200), 16));
  const std::vector<uint8_t> erased = frame(*live_);
  EXPECT_LE(maxColourDiff(erased, frame(*direct_)), 2);
  EXPECT_GT(maxColourDiff(erased, whole), 20);
  EXPECT_FALSE(layer().active());

  // Finished, the stroke is drawn directly.
  live_->setEndPoint(loopPoint(405));
  direct_->setEndPoint(loopPoint(405));
  EXPECT_LE(maxColourDiff(frame(*live_), frame(*direct_)), 2);
  EXPECT_FALSE(layer().active());
}

INSTANTIATE_TEST_SUITE_P(
    Pens, StrokeLayerGl,
    ::testing::Values(Case{"opaque", 4, {0.1f, 0.3f, 0.9f, 1}, kOvPointsFmtV1, false, false},
                      Case{"translucent", 14, {0.8f, 0.1f, 0.2f, 0.45f}, kOvPointsFmtV1, false, false},
                      Case{"translucentFringe", 9, {0.2f, 0.7f, 0.1f, 0.6f}, kOvPointsFmtV0, true, false},
                      Case{"mirrored", 6, {0.5f, 0.2f, 0.6f, 0.7f}, kOvPointsFmtV1, true, true},
                      Case{"scissored", 8, {0.1f, 0.6f, 0.6f, 0.5f}, kOvPointsFmtV1, false, false, true},
                      Case{"multisampled", 7, {0.2f, 0.1f, 0.9f, 0.6f}, kOvPointsFmtV1, true, false, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// An eraser's track writes the stencil with colour writes off: a layer's composite would raise the
// stencil over its whole rectangle, so a growing eraser never uses one.
TEST(StrokeLayerEraserGl, GrowingEraserIsDrawnDirectly) {
  zvtest::HeadlessGlContext gl(zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT});
  ASSERT_TRUE(gl.ok()) << gl.error();
  COvGraphicsDrawGL backend(nullptr);
  backend.setViewport(0, 0, kW, kH);
  OvRenderContext ctx;
  ctx.viewSize = {kW, kH};
  auto eraser = makeShape(kOvDrawEraser);
  eraser->setContext(&ctx);
  eraser->setStyle(style(10));
  eraser->setVersion(kOvPointsFmtV1);
  eraser->setStartPoint(loopPoint(0));
  for (int i = 1; i <= 40; ++i) {
    eraser->addPoint(loopPoint(i));
    eraser->draw(&backend);
  }
  EXPECT_GT(eraser->drawer()->vertices().size(), 100u);
  EXPECT_FALSE(static_cast<COvShapeDrawPath*>(eraser->drawer())->strokeLayer().active());
  eraser->clearDraw(&backend);
}
