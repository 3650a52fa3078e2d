// A growing highlighter that keeps its render target from frame to frame, on a headless Mesa ES 3
// context (160 x 120 pbuffer): the picture equals the one the same stroke drawn whole into a fresh
// target gives (translucent, crossing itself, with one blend), and once long each frame draws a
// bounded number of vertices.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGlContext.h"
#include "ShapeTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "shapes/COvShapeDrawHighlighter.h"

using namespace shapetest;

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

// Counts the vertices the draw calls of a frame hand to GL.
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

// The largest difference of any channel of two pictures.
int maxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int worst = a.size() == b.size() ? 0 : 256;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// A loop that crosses itself several times and turns sharply, over the whole view.
OvPoint loopPoint(int i) {
  const float t = static_cast<float>(i) * 0.05f;
  return {80.0f + 62.0f * std::sin(t * 1.3f) + 0.02f * static_cast<float>(i), 60.0f + 46.0f * std::sin(t * 2.1f)};
}

struct Case {
  const char* name;
  uint32_t width;
  OvColor color;
  OvPointsFmtVersion version;
  bool mirrored;
};

class HighlighterLayerGl : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_ = std::make_unique<CountingBackend>();
    ctx_.boardWidth = kW;
    ctx_.boardHeight = kH;
    ctx_.viewSize = {kW, kH};
    ctx_.hflip = GetParam().mirrored;
  }
  void TearDown() override {
    if (live_) live_->clearDraw(backend_.get());
    if (direct_) direct_->clearDraw(backend_.get());
  }
  std::unique_ptr<COvShapeBase> makeHighlighter(bool kept) {
    auto hl = makeShape(kOvDrawHighlighter);
    hl->setContext(&ctx_);
    hl->setStyle(style(GetParam().width, kOvFillNone, GetParam().color));
    hl->setVersion(GetParam().version);
    drawer(*hl).setLiveLayer(kept);
    return hl;
  }
  static COvShapeDrawHighlighter& drawer(COvShapeBase& s) { return *static_cast<COvShapeDrawHighlighter*>(s.drawer()); }
  // A frame as the render makes it: the texture pass, then the view pass over the background.
  std::vector<uint8_t> frame(COvShapeBase& shape) {
    backend_->drawn = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shape.drawTex(backend_.get());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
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
    backend_->beginDraw({0.2f, 0.5f, 0.9f, 1}, false, {kW, kH}, {0, 0, kW, kH});
    shape.draw(backend_.get());
    glFinish();
    return gl_.readPixelsTopDown(0, 0, kW, kH);
  }
  // Adds point i to both highlighters and compares their frames.
  void grow(int i) {
    live_->addPoint(loopPoint(i));
    direct_->addPoint(loopPoint(i));
    const std::vector<uint8_t> kept = frame(*live_);
    maxLiveDrawn_ = std::max(maxLiveDrawn_, backend_->drawn);
    const std::vector<uint8_t> whole = frame(*direct_);
    ASSERT_LE(maxDiff(kept, whole), 1) << GetParam().name << " at point " << i;
    last_ = kept;
  }
  void growBoth(int from, int to) {
    for (int i = from; i <= to; ++i) {
      grow(i);
      if (HasFatalFailure()) return;
    }
  }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<CountingBackend> backend_;
  OvRenderContext ctx_;
  std::unique_ptr<COvShapeBase> live_;
  std::unique_ptr<COvShapeBase> direct_;
  long maxLiveDrawn_ = 0;  // the most vertices one frame of the kept target drew
  std::vector<uint8_t> last_;
};

}  // namespace

// Point by point the kept target shows what drawing the whole stroke shows, where the stroke
// crosses itself too.
TEST_P(HighlighterLayerGl, GrowingHighlighterLooksAsDrawnWhole) {
  live_ = makeHighlighter(true);
  direct_ = makeHighlighter(false);
  live_->setStartPoint(loopPoint(0));
  direct_->setStartPoint(loopPoint(0));
  growBoth(1, 300);
  if (HasFatalFailure()) return;
  ASSERT_GT(live_->drawer()->vertices().size(), 1000u);
  EXPECT_TRUE(drawer(*live_).targetLayer().active());
  // Only the cells that can hold colour are composited, not the whole target (the wider loops
  // reach every cell of theirs).
  int composited = 0;
  for (const OvPixelRect& r : drawer(*live_).targetLayer().areas()) composited += r.w * r.h;
  if (GetParam().width < 12) {
    EXPECT_LT(composited, drawer(*live_).texWidth() * drawer(*live_).texHeight());
  }
  // The stroke shows: many pixels differ from the background.
  const uint8_t background[3] = {51, 128, 230};
  int shown = 0;
  for (size_t i = 0; i < last_.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(last_[i + c] - background[c]));
    shown += d > 15 ? 1 : 0;
  }
  EXPECT_GT(shown, 800);

  // A scroll and a zoom while it grows: the target follows the view, and stays exact.
  ctx_.viewOffset = {12, -7};
  growBoth(301, 303);
  ctx_.scale = {1.25f, 1.25f};
  growBoth(304, 306);
  if (HasFatalFailure()) return;
  ctx_.viewOffset = {0, 0};
  ctx_.scale = {1, 1};
  growBoth(307, 320);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(drawer(*live_).targetLayer().active());

  // Erased while it grows, only its pieces show, drawn whole.
  ASSERT_TRUE(live_->clipShape(loopPoint(150), 16));
  ASSERT_TRUE(direct_->clipShape(loopPoint(150), 16));
  const std::vector<uint8_t> erased = frame(*live_);
  EXPECT_LE(maxDiff(erased, frame(*direct_)), 1);
  EXPECT_GT(maxDiff(erased, last_), 20);
  EXPECT_FALSE(drawer(*live_).targetLayer().active());
}

// Highlighting lines of text, row after row: once long, a frame draws a bounded number of vertices
// while the whole stroke has thousands, and still shows what drawing it whole shows.
TEST_P(HighlighterLayerGl, RowAfterRowAFrameCostsTheSameAtAnyLength) {
  live_ = makeHighlighter(true);
  direct_ = makeHighlighter(false);
  // Rows 18 units apart, left to right and back, 3 units a point.
  const auto rowPoint = [](int i) {
    const int row = i / 45, step = i % 45;
    const float x = 12.0f + 3.0f * static_cast<float>(row % 2 == 0 ? step : 44 - step);
    return OvPoint{x, 8.0f + 18.0f * static_cast<float>(row) + 0.05f * static_cast<float>(step)};
  };
  live_->setStartPoint(rowPoint(0));
  direct_->setStartPoint(rowPoint(0));
  int newTargets = 0;
  for (int i = 1; i < 6 * 45; ++i) {
    live_->addPoint(rowPoint(i));
    direct_->addPoint(rowPoint(i));
    const OvRectRgn before = drawer(*live_).targetRgn();
    const std::vector<uint8_t> kept = frame(*live_);
    const OvRectRgn after = drawer(*live_).targetRgn();
    // A stroke that outgrows its target gets a new one now and then, drawn whole; the other
    // frames add to the target.
    if (before.left != after.left || before.top != after.top || before.right != after.right ||
        before.bottom != after.bottom) {
      ++newTargets;
    } else if (i >= 90) {
      maxLiveDrawn_ = std::max(maxLiveDrawn_, backend_->drawn);
    }
    ASSERT_LE(maxDiff(kept, frame(*direct_)), 1) << GetParam().name << " at point " << i;
  }
  const size_t total = live_->drawer()->vertices().size();
  ASSERT_GT(total, 1000u);
  EXPECT_TRUE(drawer(*live_).targetLayer().active());
  EXPECT_LE(newTargets, 8);
  EXPECT_LT(maxLiveDrawn_, 450) << "of " << total;
}

// Finished, the stroke is drawn whole and shows as the directly drawn one.
TEST_P(HighlighterLayerGl, FinishedHighlighterIsDrawnWhole) {
  live_ = makeHighlighter(true);
  direct_ = makeHighlighter(false);
  live_->setStartPoint(loopPoint(0));
  direct_->setStartPoint(loopPoint(0));
  growBoth(1, 120);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(drawer(*live_).targetLayer().active());
  live_->setEndPoint(loopPoint(121));
  direct_->setEndPoint(loopPoint(121));
  EXPECT_LE(maxDiff(frame(*live_), frame(*direct_)), 1);
  EXPECT_FALSE(drawer(*live_).targetLayer().active());
}

INSTANTIATE_TEST_SUITE_P(
    Highlighters, HighlighterLayerGl,
    ::testing::Values(Case{"translucentYellow", 12, {1, 1, 0, 0.5f}, kOvPointsFmtV1, false},
                      Case{"wideCurves", 30, {0.1f, 0.9f, 0.3f, 0.4f}, kOvPointsFmtV0, false},
                      Case{"thin", 3, {0.9f, 0.2f, 0.7f, 0.7f}, kOvPointsFmtV1, false},
                      Case{"mirrored", 10, {1, 0.5f, 0, 0.6f}, kOvPointsFmtV1, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
