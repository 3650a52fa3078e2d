// Every kind drawn through its drawer on a headless Mesa ES 3 context (128 x 128 pbuffer). The
// board maps one to one onto the view's pixels.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "HeadlessGlContext.h"
#include "ShapeTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "shapes/COvShapeDrawHighlighter.h"

using namespace shapetest;
using zvtest::Rgba;

namespace {

constexpr int kSize = 128;
const OvColor kRed{1, 0, 0, 1};
const OvColor kGreen{0, 1, 0, 1};
const Rgba kRedPx{255, 0, 0, 255};
const Rgba kGreenPx{0, 255, 0, 255};
const Rgba kBlackPx{0, 0, 0, 255};

// Stored vertices (x, -y) in board units -> clip space; mirrored views show x at size - x; the
// view shows the board from `offset` on.
OvMat4 projection(bool mirrored, OvPoint offset) {
  OvMat4 m;
  m.setIdentity();
  if (mirrored) {
    m.scale(-1, 1, 1);
    m.translate(kSize, 0, 0);
  }
  m.translate(-offset.x, offset.y, 0);
  m.scale(2.0f / kSize, 2.0f / kSize, 1);
  m.translate(-1, 1, 0);
  m.transpose();
  return m;
}

bool near(Rgba a, Rgba b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

// Counts the vertices handed to GL, by full and by partial uploads.
class CountingBackend : public COvGraphicsDrawGL {
 public:
  CountingBackend() : COvGraphicsDrawGL(nullptr) {}
  bool setVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                     const std::vector<OvPoint>& texCoords) override {
    uploaded += positions.size();
    return COvGraphicsDrawGL::setVertexData(vb, positions, texCoords);
  }
  bool updateVertexData(OvVertexBuffer& vb, const std::vector<OvPoint>& positions,
                        const std::vector<OvPoint>& texCoords, size_t firstChanged) override {
    const uint32_t before = vb.capacity;
    const bool ok = COvGraphicsDrawGL::updateVertexData(vb, positions, texCoords, firstChanged);
    last = vb;
    // A grown buffer takes everything, otherwise only the tail is written.
    uploaded += vb.capacity != before ? positions.size() : positions.size() - std::min(firstChanged, positions.size());
    return ok;
  }
  size_t uploaded = 0;
  OvVertexBuffer last;
};

// The first n points of a GL buffer.
std::vector<OvPoint> readBuffer(uint32_t buffer, size_t n) {
  std::vector<OvPoint> out(n);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const void* p = glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(OvPoint)), GL_MAP_READ_BIT);
  if (p != nullptr) std::memcpy(out.data(), p, n * sizeof(OvPoint));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return out;
}

bool samePoints(const std::vector<OvPoint>& a, const std::vector<OvPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

class ShapesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    ctx_.boardWidth = kSize;
    ctx_.boardHeight = kSize;
    ctx_.viewSize = {kSize, kSize};
    mainPass();
    backend_->beginDraw({0, 0, 0, 1}, false, {kSize, kSize}, {0, 0, kSize, kSize});
  }
  void TearDown() override {
    for (auto& s : shapes_) s->clearDraw(backend_.get());
    shapes_.clear();
    backend_.reset();
  }
  // The render's state for drawing into the view (the texture pass leaves its own behind).
  void mainPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    backend_->setViewport(0, 0, kSize, kSize);
    OvMat4 identity;
    identity.setIdentity();
    backend_->setTransform(projection(ctx_.hflip, ctx_.viewOffset), identity);
    backend_->useProgram();
    backend_->setBlendMode(kOvBlendAdd);
  }
  COvShapeBase& add(OvWbDrawType type, const std::vector<float>& pts, OvShapeObjStyle st,
                    OvPointsFmtVersion v = kOvPointsFmtLines) {
    shapes_.push_back(makeShape(type));
    COvShapeBase& s = *shapes_.back();
    s.setContext(&ctx_);
    s.setStyle(st);
    applyPoints(s, pts, v);
    return s;
  }
  // One frame: the texture pass of every shape, then the view pass.
  void drawAll() {
    for (auto& s : shapes_) s->drawTex(backend_.get());
    mainPass();
    for (auto& s : shapes_) s->draw(backend_.get());
  }
  void clearShapes() {
    for (auto& s : shapes_) s->clearDraw(backend_.get());
    shapes_.clear();
    mainPass();
    backend_->beginDraw({0, 0, 0, 1}, false, {kSize, kSize}, {0, 0, kSize, kSize});
  }
  Rgba px(int x, int y) { return gl_.pixelAt(x, y); }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kSize, kSize, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  OvRenderContext ctx_;
  std::vector<std::unique_ptr<COvShapeBase>> shapes_;
};

}  // namespace

TEST_F(ShapesGl, EveryKindIsDrawnWhereItIsInItsColour) {
  struct Case {
    const char* name;
    OvWbDrawType type;
    std::vector<float> points;
    OvFillType fill;
    int onX, onY;        // a pixel of the stroke (or the fill)
    int offX, offY;      // a pixel the shape leaves alone
    Rgba expected;
  } cases[] = {
      {"pen", kOvDrawPen, {10, 20, 100, 20}, kOvFillNone, 50, 20, 50, 40, kRedPx},
      {"eraser stroke", kOvDrawEraser, {10, 20, 100, 20}, kOvFillNone, 50, 20, 50, 40, kRedPx},
      {"vanishing pen", kOvDrawVanishingPen, {10, 20, 100, 20}, kOvFillNone, 50, 20, 50, 40, kRedPx},
      {"line", kOvDrawLine, {10, 60, 110, 60}, kOvFillNone, 30, 60, 30, 70, kRedPx},
      {"arrow", kOvDrawArrow, {10, 60, 110, 60}, kOvFillNone, 106, 60, 106, 75, kRedPx},
      {"rectangle", kOvDrawRect, {20, 20, 100, 100}, kOvFillNone, 20, 60, 60, 60, kRedPx},
      {"filled rectangle", kOvDrawRect, {20, 20, 100, 100}, kOvFillColorBorder, 60, 60, 110, 60, kGreenPx},
      {"ellipse", kOvDrawEllipse, {20, 20, 100, 100}, kOvFillNone, 20, 60, 60, 60, kRedPx},
      {"filled ellipse", kOvDrawEllipse, {20, 20, 100, 100}, kOvFillColor, 60, 60, 24, 24, kGreenPx},
      {"arc", kOvDrawArc, {10, 100, 60, 40, 110, 100}, kOvFillNone, 60, 40, 60, 80, kRedPx},
      {"curve", kOvDrawCurve, {10, 60, 40, 30, 80, 90, 110, 60}, kOvFillNone, 40, 30, 40, 60, kRedPx},
      {"polyline", kOvDrawPolyline, {10, 10, 100, 10, 100, 100}, kOvFillNone, 100, 50, 50, 50, kRedPx},
      {"polygon", kOvDrawPolygon, {10, 10, 110, 10, 10, 110, 10, 10}, kOvFillColor, 30, 30, 100, 100, kGreenPx},
      {"outline polygon", kOvDrawPolygon, {10, 10, 110, 10, 10, 110, 10, 10}, kOvFillNone, 60, 60, 30, 30, kRedPx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    add(c.type, c.points, style(6, c.fill, kRed, kGreen));
    drawAll();
    EXPECT_EQ(px(c.onX, c.onY), c.expected) << zvtest::toString(px(c.onX, c.onY));
    EXPECT_EQ(px(c.offX, c.offY), kBlackPx) << zvtest::toString(px(c.offX, c.offY));
    clearShapes();
  }
}

TEST_F(ShapesGl, ErasedStrokeShowsOnlyItsPiecesAndErasedBoxesNothing) {
  COvShapeBase& pen = add(kOvDrawPen, {10, 20, 110, 20}, style(6));
  COvShapeBase& rect = add(kOvDrawRect, {20, 50, 100, 100}, style(6));
  COvShapeBase& arrow = add(kOvDrawArrow, {10, 120, 110, 120}, style(4));
  ASSERT_TRUE(pen.clipShape({60, 20}, 10));
  ASSERT_TRUE(rect.clipShape({60, 75}, 5));
  ASSERT_TRUE(arrow.clipShape({60, 120}, 5));
  drawAll();
  EXPECT_EQ(px(30, 20), kRedPx);
  EXPECT_EQ(px(90, 20), kRedPx);
  EXPECT_EQ(px(60, 20), kBlackPx);
  EXPECT_EQ(px(20, 75), kBlackPx);
  EXPECT_EQ(px(108, 120), kBlackPx);
}

// The highlighter and the outline polygon are cut into pieces too, and drawn as pieces.
TEST_F(ShapesGl, ErasedHighlighterAndOutlinePolygonShowTheirPieces) {
  COvShapeBase& hl = add(kOvDrawHighlighter, {10, 20, 110, 20}, style(8, kOvFillNone, {1, 1, 0, 1}));
  COvShapeBase& pg = add(kOvDrawPolygon, {20, 50, 100, 50, 100, 110, 20, 50}, style(6));
  ASSERT_TRUE(hl.clipShape({60, 20}, 10));
  ASSERT_TRUE(pg.clipShape({60, 50}, 10));
  drawAll();
  EXPECT_TRUE(near(px(30, 20), {255, 255, 0, 255}, 3)) << zvtest::toString(px(30, 20));
  EXPECT_TRUE(near(px(90, 20), {255, 255, 0, 255}, 3)) << zvtest::toString(px(90, 20));
  EXPECT_EQ(px(60, 20), kBlackPx);
  EXPECT_EQ(px(35, 50), kRedPx);
  EXPECT_EQ(px(100, 80), kRedPx);
  EXPECT_EQ(px(60, 50), kBlackPx);
}

TEST_F(ShapesGl, HighlighterIsOneTranslucentLayerEvenWhereItCrossesItself) {
  const OvColor yellow{1, 1, 0, 0.5f};
  add(kOvDrawHighlighter, {20, 20, 100, 100, 100, 20, 20, 100}, style(10, kOvFillNone, yellow));
  drawAll();
  const Rgba along = px(40, 40);
  const Rgba crossing = px(60, 60);
  EXPECT_TRUE(near(along, {128, 128, 0, 191}, 3)) << zvtest::toString(along);
  EXPECT_TRUE(near(crossing, along, 2)) << zvtest::toString(crossing);
  EXPECT_EQ(px(60, 30), kBlackPx);
}

// A stroke wider than the old fixed 15-unit padding is not cut off at the texture's edge.
TEST_F(ShapesGl, WideHighlighterIsNotCutOff) {
  add(kOvDrawHighlighter, {30, 64, 98, 64}, style(60, kOvFillNone, {1, 1, 0, 1}));
  drawAll();
  for (int y : {40, 37, 88, 91}) EXPECT_TRUE(near(px(64, y), {255, 255, 0, 255}, 3)) << y << " " << zvtest::toString(px(64, y));
  EXPECT_EQ(px(64, 100), kBlackPx);
}

// In a mirrored view the highlighter shows at the mirrored place (it used to be mirrored twice and
// vanish).
TEST_F(ShapesGl, MirroredHighlighterIsDrawn) {
  ctx_.hflip = true;
  add(kOvDrawHighlighter, {20, 30, 50, 30}, style(8, kOvFillNone, {1, 1, 0, 1}));
  add(kOvDrawPen, {20, 90, 50, 90}, style(8, kOvFillNone, kRed));
  drawAll();
  EXPECT_TRUE(near(px(kSize - 35, 30), {255, 255, 0, 255}, 3)) << zvtest::toString(px(kSize - 35, 30));
  EXPECT_EQ(px(35, 30), kBlackPx);
  EXPECT_EQ(px(kSize - 35, 90), kRedPx);  // the same place as an ordinary stroke
}

TEST_F(ShapesGl, HighlighterTextureCoversWhatTheViewShowsOfThePaddedRegion) {
  // Padded region (-5, 5)-(45, 55); the view starts at x 0.
  COvShapeBase& hl = add(kOvDrawHighlighter, {10, 20, 30, 40}, style(8, kOvFillNone, {1, 1, 0, 1}));
  drawAll();
  auto* d = static_cast<COvShapeDrawHighlighter*>(hl.drawer());
  EXPECT_EQ(d->texWidth(), 45);
  EXPECT_EQ(d->texHeight(), 50);
  ASSERT_EQ(d->quadPositions().size(), 4u);
  const float xs[] = {0, 45, 0, 45};
  const float ys[] = {5, 5, 55, 55};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d->quadPositions()[i].x, xs[i]);
    EXPECT_FLOAT_EQ(d->quadPositions()[i].y, -ys[i]);
  }
}

// A huge highlighter (a peer can send any extent) gets a target no bigger than the view, or than
// the memory budget when the view itself is huge, and still shows where the view shows it.
TEST_F(ShapesGl, HugeHighlighterTargetIsBoundedAndStillDrawn) {
  struct Case {
    const char* name;
    OvSize view;
    int maxSide;
  } cases[] = {
      {"view-sized", {kSize, kSize}, kSize},
      {"budget-sized", {20000, 20000}, COvShapeDrawHighlighter::kMaxTargetSide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctx_.viewSize = c.view;
    COvShapeBase& hl = add(kOvDrawHighlighter, {-4000, -4000, 4000, 4000}, style(16, kOvFillNone, {1, 1, 0, 1}));
    drawAll();
    auto* d = static_cast<COvShapeDrawHighlighter*>(hl.drawer());
    EXPECT_LE(d->texWidth(), c.maxSide);
    EXPECT_LE(d->texHeight(), c.maxSide);
    EXPECT_LE(int64_t{d->texWidth()} * d->texHeight(), COvShapeDrawHighlighter::kMaxTargetPixels);
    EXPECT_GT(px(64, 64).r, 128) << zvtest::toString(px(64, 64));
    EXPECT_GT(px(64, 64).g, 128) << zvtest::toString(px(64, 64));
    EXPECT_EQ(px(100, 20), kBlackPx);
    clearShapes();
  }
}

// Scrolling brings a part of the stroke into view that had no pixels: the next texture pass
// renders it.
TEST_F(ShapesGl, HighlighterFollowsTheViewWhenItScrolls) {
  add(kOvDrawHighlighter, {10, 64, 250, 64}, style(8, kOvFillNone, {1, 1, 0, 1}));
  drawAll();
  EXPECT_TRUE(near(px(100, 64), {255, 255, 0, 255}, 3)) << zvtest::toString(px(100, 64));
  ctx_.viewOffset = {120, 0};  // the view now shows board x 120 to 248
  mainPass();
  backend_->beginDraw({0, 0, 0, 1}, false, {kSize, kSize}, {0, 0, kSize, kSize});
  drawAll();
  EXPECT_TRUE(near(px(120, 64), {255, 255, 0, 255}, 3)) << zvtest::toString(px(120, 64));  // board x 240
  EXPECT_EQ(px(120, 80), kBlackPx);
}

// A live highlighter keeps its target while it grows (a new one only every so often), and what
// it shows is what rendering the whole stroke afresh gives.
TEST_F(ShapesGl, LiveHighlighterKeepsItsTargetWhileItGrows) {
  const OvColor yellow{1, 1, 0, 0.6f};
  shapes_.push_back(makeShape(kOvDrawHighlighter));
  COvShapeBase& hl = *shapes_.back();
  hl.setContext(&ctx_);
  hl.setStyle(style(8, kOvFillNone, yellow));
  hl.setVersion(kOvPointsFmtV0);
  auto* d = static_cast<COvShapeDrawHighlighter*>(hl.drawer());
  auto frame = [&] {
    mainPass();
    backend_->beginDraw({0, 0, 0, 1}, false, {kSize, kSize}, {0, 0, kSize, kSize});
    drawAll();
    glFinish();
  };
  hl.setStartPoint({10, 60});
  int changes = 0, w = -1, h = -1;
  for (int i = 1; i <= 100; ++i) {
    const float t = static_cast<float>(i);
    hl.addPoint({10.0f + t, 60.0f + 25.0f * std::sin(0.08f * t)});
    frame();
    if (d->texWidth() != w || d->texHeight() != h) ++changes;
    w = d->texWidth();
    h = d->texHeight();
  }
  EXPECT_LE(changes, 8);
  const std::vector<uint8_t> grown = gl_.readPixelsTopDown(0, 0, kSize, kSize);
  EXPECT_TRUE(near(px(30, 85), {153, 153, 0, 194}, 3)) << zvtest::toString(px(30, 85));  // t = 20

  // A zoom and back renders the same vertices again from scratch.
  ctx_.scale = {1.5f, 1.5f};
  frame();
  ctx_.scale = {1, 1};
  frame();
  EXPECT_EQ(gl_.readPixelsTopDown(0, 0, kSize, kSize), grown);
}

// A live pen stroke uploads only what changed since the last frame, and its buffers hold exactly
// its vertices.
TEST_F(ShapesGl, LiveStrokeUploadsOnlyWhatChanged) {
  auto* counting = new CountingBackend();
  backend_.reset(counting);
  constexpr int kPoints = 320;
  shapes_.push_back(makeShape(kOvDrawPen));
  COvShapeBase& live = *shapes_.back();
  live.setContext(&ctx_);
  live.setStyle(style(5));
  live.setVersion(kOvPointsFmtV0);
  live.setStartPoint({8, 64});
  for (int i = 1; i < kPoints; ++i) {
    const float t = static_cast<float>(i);
    live.addPoint({8.0f + 0.35f * t, 64.0f + 40.0f * std::sin(0.05f * t)});
    mainPass();
    backend_->beginDraw({0, 0, 0, 1}, false, {kSize, kSize}, {0, 0, kSize, kSize});
    live.draw(backend_.get());
  }
  glFinish();
  EXPECT_EQ(px(8, 64), kRedPx);
  EXPECT_EQ(px(60, 64 - 35), kBlackPx);
  const std::vector<OvPoint>& vertices = live.drawer()->vertices();
  const std::vector<OvPoint>& texCoords = live.drawer()->texCoords();
  ASSERT_GT(vertices.size(), 600u);
  // Doubling buffers take at most about twice the final size in full uploads, and every frame
  // adds its new tail. Uploading the whole stroke every frame takes about kPoints / 2 times it.
  EXPECT_LT(counting->uploaded, 3 * vertices.size() + 40 * kPoints) << "final vertices " << vertices.size();
  EXPECT_TRUE(samePoints(readBuffer(counting->last.positionBuffer, vertices.size()), vertices));
  EXPECT_TRUE(samePoints(readBuffer(counting->last.texCoordBuffer, texCoords.size()), texCoords));
}

TEST_F(ShapesGl, VanishingPenBlendsWithMaximumAlphaAndRestoresTheBlendMode) {
  backend_->beginDraw({0, 0, 0, 0}, false, {kSize, kSize}, {0, 0, kSize, kSize});
  add(kOvDrawVanishingPen, {20, 20, 100, 100, 100, 20, 20, 100}, style(10, kOvFillNone, {1, 0, 0, 0.5f}));
  drawAll();
  EXPECT_NEAR(px(40, 40).a, 128, 2);  // max(0.5, 0), not 0.5 * 0.5
  EXPECT_NEAR(px(60, 60).a, 128, 2);  // the crossing too
  GLint equation = 0;
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &equation);
  EXPECT_EQ(equation, GL_FUNC_ADD);
}
