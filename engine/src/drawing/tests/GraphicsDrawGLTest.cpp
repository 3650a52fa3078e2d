// Pixel tests of the GL backend on a headless Mesa ES 3 context (64 x 64 pbuffer).
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "HeadlessGlContext.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "drawing/COvShapeDrawBase.h"
#include "drawing/OvGLShader.h"
#include "drawing/OvGLShaderManager.h"

namespace {

using zvtest::Rgba;

// Float colours go to the draw calls; the matching Rgba values are what a pixel read returns for
// them at full alpha, and black is the cleared background of most tests.
const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kBlue[4] = {0, 0, 1, 1};
const Rgba kRedPx{255, 0, 0, 255};
const Rgba kGreenPx{0, 255, 0, 255};
const Rgba kBluePx{0, 0, 255, 255};
const Rgba kBlackPx{0, 0, 0, 255};

// Projection from stored vertices (x, -y) in pixels of a w x h target to clip space, transposed
// for GL.
OvMat4 pixelProjection(float w, float h) {
  // Points are scaled first and translated after, so with w = h = 64 a stored vertex (32, -32)
  // becomes (1, -1) and then (0, 0), the centre of clip space, while (0, 0) lands at (-1, 1), the
  // top-left corner; the transpose puts the matrix in GL's column-major order.
  OvMat4 m;
  m.setIdentity();
  m.scale(2.0f / w, 2.0f / h, 1);
  m.translate(-1, 1, 0);
  m.transpose();
  return m;
}

// Each test gets a new backend on the headless context, a 64 x 64 viewport and projection, and a
// frame cleared to opaque black; buffers from upload are kept until tear-down.
class GraphicsDrawGL : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    useTarget(64, 64);
    backend_->beginDraw({0, 0, 0, 1}, false, {64, 64}, {0, 0, 64, 64});
  }
  void TearDown() override {
    // Buffers are destroyed through the backend, so this must run before backend_ is reset.
    for (auto& vb : buffers_) backend_->destroyVertexData(vb);
    backend_.reset();
  }
  // Sets the viewport and the pixel projection for a w x h target and makes the backend's program
  // current; the offscreen test calls it again for its 120 x 100 target.
  void useTarget(int w, int h) {
    backend_->setViewport(0, 0, w, h);
    OvMat4 identity;
    identity.setIdentity();
    backend_->setTransform(pixelProjection(static_cast<float>(w), static_cast<float>(h)), identity);
    backend_->useProgram();
  }
  // Uploads a drawer's vertices; returns the buffer (destroyed at tear-down).
  OvVertexBuffer& upload(const std::vector<OvPoint>& pos, const std::vector<OvPoint>& tex) {
    buffers_.emplace_back();
    OvVertexBuffer& vb = buffers_.back();
    backend_->createVertexData(vb, pos, tex);
    backend_->setVertexData(vb, pos, tex);
    return vb;
  }
  // A drawer with the given outline and style, tessellated.
  static std::unique_ptr<COvShapeDrawBase> outline(std::initializer_list<OvPoint> pts, bool close,
                                                    uint32_t width, OvFillType fill, uint32_t cap = kOvCapButt) {
    // One static context serves every drawer built here, so it outlives them all; pts must not be
    // empty, because the first point is dereferenced for moveTo.
    static OvRenderContext ctx;
    auto d = std::make_unique<COvShapeDrawBase>();
    d->setContext(&ctx);
    OvShapeObjStyle s;
    s.lineWidth = width;
    s.fillType = fill;
    d->setStyle(s);
    d->setLineCap(cap);
    auto it = pts.begin();
    d->moveTo(*it);
    for (++it; it != pts.end(); ++it) d->lineTo(*it);
    if (close) d->closePath();
    d->genPathPoint();
    d->setupVertex();
    return d;
  }
  // Rows count from the top, as the scissor test shows: with 10 rows cut at the top, px(32, 5)
  // stays black.
  Rgba px(int x, int y) { return gl_.pixelAt(x, y); }

  zvtest::HeadlessGlContext gl_;
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  std::deque<OvVertexBuffer> buffers_;  // stable addresses
};

// Asking the factory for type 1 must return null rather than a backend.
TEST(GraphicsDrawFactory, OnlyTypeZeroHasABackend) {
  EXPECT_EQ(CreateOvGraphicsDraw(static_cast<OvGraphicsType>(1), nullptr), nullptr);
}

// A width of 6 reaches 3 pixels on each side of row 20, so (30, 18) is painted and (30, 30) is
// not; with butt caps nothing extends left of x = 10, so (5, 20) stays black.
TEST_F(GraphicsDrawGL, StrokeStripPaintsItsPixels) {
  auto d = outline({{10, 20}, {50, 20}}, false, 6, kOvFillNone);
  auto& vb = upload(d->vertices(), d->texCoords());
  // Unbinding first means the draw only passes if it makes its own program current.
  glUseProgram(0);  // draws make their program current before setting uniforms
  backend_->drawVertexData(vb, kRed, static_cast<int>(d->vertices().size()), 6, nullptr);
  EXPECT_EQ(px(30, 20), kRedPx);
  EXPECT_EQ(px(30, 18), kRedPx);
  EXPECT_EQ(px(30, 30), kBlackPx);
  EXPECT_EQ(px(5, 20), kBlackPx);
}

// Fill vertices come first and strokeStart() counts them; the stroke is the rest. A 4-wide border
// centred on the edges covers (30, 10) and (10, 30) but not (58, 58), which lies beyond 50 + 2.
TEST_F(GraphicsDrawGL, BorderedRectangleFillsAndOutlines) {
  auto d = outline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true, 4, kOvFillColorBorder);
  auto& vb = upload(d->vertices(), d->texCoords());
  const int fill = static_cast<int>(d->strokeStart());
  const int stroke = static_cast<int>(d->vertices().size()) - fill;
  backend_->drawVertexData(vb, kRed, stroke, 4, kGreen, fill, kOvFillColorBorder, nullptr);
  EXPECT_EQ(px(30, 30), kGreenPx);
  EXPECT_EQ(px(30, 10), kRedPx);
  EXPECT_EQ(px(10, 30), kRedPx);
  EXPECT_EQ(px(58, 58), kBlackPx);
}

// The fill type passed to the draw decides what is painted: colour fill paints the inside and its
// edge green, kOvFillNone only the red stroke, and type 0 paints nothing.
TEST_F(GraphicsDrawGL, FillTypeTableOfTheFillDraw) {
  struct Case {
    OvFillType type;
    Rgba inside, border;
  } cases[] = {
      {kOvFillColor, kGreenPx, kGreenPx},
      {kOvFillNone, kBlackPx, kRedPx},
      {static_cast<OvFillType>(0), kBlackPx, kBlackPx},
  };
  auto d = outline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true, 4, kOvFillColorBorder);
  auto& vb = upload(d->vertices(), d->texCoords());
  const int fill = static_cast<int>(d->strokeStart());
  const int stroke = static_cast<int>(d->vertices().size()) - fill;
  for (const auto& c : cases) {
    // Each case clears the frame again so pixels from the previous case cannot satisfy its checks.
    backend_->beginDraw({0, 0, 0, 1}, false, {64, 64}, {0, 0, 64, 64});
    // Type 1 draws the stroke from vertex 0, so hand it the stroke-only vertices then.
    if (c.type == kOvFillNone) {
      auto s = outline({{10, 10}, {50, 10}, {50, 50}, {10, 50}}, true, 4, kOvFillNone);
      auto& vs = upload(s->vertices(), s->texCoords());
      backend_->drawVertexData(vs, kRed, static_cast<int>(s->vertices().size()), 4, kGreen, 0, c.type, nullptr);
    } else {
      backend_->drawVertexData(vb, kRed, stroke, 4, kGreen, fill, c.type, nullptr);
    }
    EXPECT_EQ(px(30, 30), c.inside) << c.type;
    EXPECT_EQ(px(30, 10), c.border) << c.type;
  }
}

// The stencil fan walks the outline: a filled square covers all four quadrants, and a concave
// polygon leaves its notch unpainted.
TEST_F(GraphicsDrawGL, StencilFilledPolygons) {
  // In the concave case the notch point (32, 24) cuts out the triangle towards (56, 56) and (8,
  // 56); at row 40 that triangle spans x from 20 to 44, so (32, 40) and (32, 48) must stay black.
  struct Case {
    const char* name;
    std::initializer_list<OvPoint> pts;
    std::vector<std::pair<int, int>> painted, empty;
  } cases[] = {
      {"square", {{8, 8}, {56, 8}, {56, 56}, {8, 56}}, {{12, 32}, {52, 32}, {32, 12}, {32, 52}, {12, 12}, {52, 52}}, {{4, 4}, {60, 60}}},
      {"concave", {{8, 8}, {56, 8}, {56, 56}, {32, 24}, {8, 56}}, {{16, 16}, {48, 16}, {52, 48}, {12, 48}}, {{32, 48}, {32, 40}, {60, 60}}},
  };
  for (const auto& c : cases) {
    backend_->beginDraw({0, 0, 0, 1}, false, {64, 64}, {0, 0, 64, 64});
    auto d = outline(c.pts, true, 1, kOvFillColor);
    auto& vb = upload(d->vertices(), d->texCoords());
    // The stroke count is 0, so only the strokeStart() fill vertices are drawn, in blue.
    backend_->drawVertexDataPolygon(vb, true, kRed, 0, 1, kBlue, static_cast<int>(d->strokeStart()), kOvFillColor, nullptr);
    for (auto [x, y] : c.painted) EXPECT_EQ(px(x, y), kBluePx) << c.name << " at " << x << "," << y;
    for (auto [x, y] : c.empty) EXPECT_EQ(px(x, y), kBlackPx) << c.name << " at " << x << "," << y;
  }
}

// With the polygon not closed only the red stroke is drawn, although the fill type asks for a
// bordered fill; (48, 20) lies inside the triangle the three points would enclose and stays black.
TEST_F(GraphicsDrawGL, OpenPolygonDrawsOnlyItsStroke) {
  auto d = outline({{8, 8}, {56, 8}, {56, 56}}, false, 4, kOvFillNone);
  auto& vb = upload(d->vertices(), d->texCoords());
  backend_->drawVertexDataPolygon(vb, false, kRed, static_cast<int>(d->vertices().size()), 4, kBlue, 0,
                                  kOvFillColorBorder, nullptr);
  EXPECT_EQ(px(32, 8), kRedPx);
  EXPECT_EQ(px(48, 20), kBlackPx);
}

// A quad covering (0,0)-(64,64) as a strip, with texture coordinates spanning the texture.
struct Quad {
  // Stored y is negated as the projection expects, and in strip order the four vertices make two
  // triangles covering the whole target, with texture coordinate (0, 0) at the top-left.
  std::vector<OvPoint> pos{{0, 0}, {64, 0}, {0, -64}, {64, -64}};
  std::vector<OvPoint> tex{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
};

TEST_F(GraphicsDrawGL, TexturedQuadShowsTheTexture) {
  Quad q;
  auto& vb = upload(q.pos, q.tex);
  // A 2 x 2 RGBA texture, red and green in its first row, blue and white in its second; each texel
  // fills a 32 x 32 quarter, so (8, 8) reads red and (56, 56) white.
  uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  backend_->createTexture(vb, 2, 2);
  backend_->setTextureData(vb, 2, 2, texels);
  backend_->drawImgTexture(vb, 4, nullptr);
  EXPECT_EQ(px(8, 8), kRedPx);
  EXPECT_EQ(px(56, 8), kGreenPx);
  EXPECT_EQ(px(8, 56), kBluePx);
  EXPECT_EQ(px(56, 56), (Rgba{255, 255, 255, 255}));
  backend_->destroyTexture(vb);
  // destroyTexture also resets the buffer's texture name to 0.
  EXPECT_EQ(vb.texture, 0u);
}

TEST_F(GraphicsDrawGL, TintedTextureMultipliesByTheColour) {
  // Six vertices form two separate triangles, the upper-right and the lower-left half, and (50,
  // 10) and (10, 50) test one each; white times the tint gives blue.
  const std::vector<OvPoint> pos{{0, 0}, {64, 0}, {0, -64}, {64, 0}, {64, -64}, {0, -64}};
  const std::vector<OvPoint> tex{{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  auto& vb = upload(pos, tex);
  uint8_t white[4] = {255, 255, 255, 255};
  backend_->createTexture(vb, 1, 1);
  backend_->setTextureData(vb, 1, 1, white);
  const float tint[4] = {0, 0, 1, 1};
  backend_->drawTexture(vb, 6, tint, nullptr);
  EXPECT_EQ(px(10, 50), kBluePx);
  EXPECT_EQ(px(50, 10), kBluePx);
  backend_->destroyTexture(vb);
}

TEST_F(GraphicsDrawGL, RenderToTextureResolvesMultisampling) {
  // On ES 3 the render texture gets a multisampled framebuffer apart from ctx.framebuffer; after
  // the draw the default framebuffer must be bound again, and the resolved pixels are read from
  // ctx.framebuffer with GL's bottom-up rows, so (16, 16) lies on the 8-wide stroke along row 16
  // and (16, 2) lies off it.
  ASSERT_TRUE(backend_->multisample());
  OvTexDrawCtx ctx;
  ctx.transform = pixelProjection(32, 32);
  ctx.viewTrans.setIdentity();
  OvVertexBuffer target;
  ASSERT_TRUE(backend_->createRenderTexture(target, 32, 32, ctx));
  EXPECT_NE(ctx.msaaFramebuffer, 0u);
  auto d = outline({{4, 16}, {28, 16}}, false, 8, kOvFillNone);
  auto& vb = upload(d->vertices(), d->texCoords());
  backend_->executeTextureDraw(ctx, vb, kGreen, static_cast<int>(d->vertices().size()), 8, nullptr);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ctx.framebuffer);
  uint8_t mid[4] = {}, off[4] = {};
  glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, mid);  // row 16 from the bottom
  glReadPixels(16, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, off);
  EXPECT_EQ((Rgba{mid[0], mid[1], mid[2], mid[3]}), kGreenPx);
  EXPECT_EQ(off[3], 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  backend_->teardownTextureDraw(ctx);
  // teardownTextureDraw resets the framebuffer name to 0.
  EXPECT_EQ(ctx.framebuffer, 0u);
  backend_->destroyTexture(target);
}

TEST_F(GraphicsDrawGL, MaxBlendKeepsTheLargerAlpha) {
  Quad q;
  auto& vb = upload(q.pos, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}});
  (void)q;
  const float first[4] = {1, 0, 0, 0.5f};
  const float second[4] = {0, 0, 1, 0.75f};
  struct Case {
    OvBlendMode mode;
    int alpha;  // 0.25 from the first draw, then the second draw's blend
  } cases[] = {{kOvBlendMax, 191}, {kOvBlendAdd, 159}};
  for (const auto& c : cases) {
    // The clear colour here is fully transparent, so the alpha read back comes from the two draws
    // alone.
    backend_->beginDraw({0, 0, 0, 0}, false, {64, 64}, {0, 0, 64, 64});
    backend_->drawVertexData(vb, first, 4, 200, nullptr);
    backend_->setBlendMode(c.mode);
    backend_->drawVertexData(vb, second, 4, 200, nullptr);
    EXPECT_NEAR(px(32, 32).a, c.alpha, 1) << c.mode;
  }
}

TEST_F(GraphicsDrawGL, ScissorUsesBottomUpRows) {
  Quad q;
  auto& vb = upload(q.pos, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}});
  // 10 rows cut at the top, 14 at the bottom.
  backend_->beginDraw({0, 0, 0, 1}, true, {64, 64}, {-5, 10, 100, 40});
  backend_->drawVertexData(vb, kRed, 4, 200, nullptr);
  EXPECT_EQ(px(32, 5), kBlackPx);
  EXPECT_EQ(px(32, 11), kRedPx);
  EXPECT_EQ(px(0, 48), kRedPx);
  EXPECT_EQ(px(63, 30), kRedPx);
  EXPECT_EQ(px(32, 51), kBlackPx);
}

TEST_F(GraphicsDrawGL, OffscreenReadBackOfARegion) {
  // setupOsr makes the offscreen target, and useTarget then resets viewport and projection to 120
  // x 100 before the frame starts.
  backend_->setupOsr(120, 100);
  useTarget(120, 100);
  backend_->beginDraw({0, 0, 0, 1}, false, {120, 100}, {0, 0, 120, 100});
  // A red band over rows 30..39 from the top.
  const std::vector<OvPoint> band{{0, -30}, {120, -30}, {0, -40}, {120, -40}};
  auto& vb = upload(band, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}});
  backend_->drawVertexData(vb, kRed, 4, 200, nullptr);
  // Here the region is left, top, right, bottom, giving 100 x 50 pixels; the buffer is filled with
  // 7 so pixels left unwritten would show.
  std::vector<uint8_t> out(100 * 50 * 4, 7);
  ASSERT_EQ(backend_->readOsrBuf(out.data(), 120, 100, {10, 20, 110, 70}), 0);
  // Rows arrive bottom-up: output row r is row 69 - r from the top.
  auto at = [&](int x, int r) { const uint8_t* p = &out[(r * 100 + x) * 4]; return Rgba{p[0], p[1], p[2], p[3]}; };
  EXPECT_EQ(at(50, 35), kRedPx);   // row 34 from the top
  EXPECT_EQ(at(50, 29), kBlackPx); // row 40
  EXPECT_EQ(at(50, 40), kBlackPx); // row 29
  EXPECT_EQ(at(50, 49), kBlackPx);

  std::vector<uint8_t> untouched(16, 7);
  // A right edge of 121 exceeds the width of 120, and {5, 5, 5, 10} has no width; both are refused
  // without writing, so the sentinel bytes stay 7.
  EXPECT_NE(backend_->readOsrBuf(untouched.data(), 120, 100, {0, 0, 121, 10}), 0);
  EXPECT_NE(backend_->readOsrBuf(untouched.data(), 120, 100, {5, 5, 5, 10}), 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(16, 7));
  backend_->teardownOsr();
}

TEST_F(GraphicsDrawGL, OffscreenTargetsBeyondTheGlMaximumAreRefused) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // One pixel beyond GL_MAX_RENDERBUFFER_SIZE: setupOsr must leave the default framebuffer bound
  // and raise no GL error, createRenderTexture must fail leaving framebuffer 0, and a read with
  // huge dimensions must be refused.
  backend_->setupOsr(static_cast<uint32_t>(maxSize) + 1, 4);
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  OvTexDrawCtx ctx;
  OvVertexBuffer vb;
  EXPECT_FALSE(backend_->createRenderTexture(vb, maxSize + 1, 4, ctx));
  EXPECT_EQ(ctx.framebuffer, 0u);
  uint8_t byte = 0;
  EXPECT_NE(backend_->readOsrBuf(&byte, 0xFFFFFFFFu, 0xFFFFFFFFu, {0, 0, 1, 1}), 0);
}

TEST_F(GraphicsDrawGL, ShaderSetsItsUniformsOnItsOwnProgram) {
  // After unbinding, useProgram alone must make a program current, and strokeThr is then read from
  // that program to be -1.
  glUseProgram(0);
  backend_->useProgram();
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  ASSERT_NE(current, 0);
  GLfloat thr = 0;
  glGetUniformfv(static_cast<GLuint>(current), glGetUniformLocation(static_cast<GLuint>(current), "strokeThr"), &thr);
  EXPECT_EQ(thr, -1.0f);
  EXPECT_FALSE(backend_->needRefresh());
}

// Mesa always compiles the ES 3.00 sources, so the test seam breaks them to reach the fallback.
TEST_F(GraphicsDrawGL, FallsBackToEs2Sources) {
  // The replaced sources apply only to the backend created on the next line and are reset right
  // after it, so later backends compile the usual sources; the fallback backend reports ES 2,
  // needs refresh, has no multisampling, still draws, and makes render textures with no
  // multisampled framebuffer.
  OvGLShaderManager::instance().setPrimarySourcesForTesting("#version 300 es\nbroken", "broken");
  std::unique_ptr<COvGraphicsDrawGL> es2(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
  OvGLShaderManager::instance().setPrimarySourcesForTesting(nullptr, nullptr);
  EXPECT_TRUE(OvGLShader::isVersion2());
  EXPECT_TRUE(es2->needRefresh());
  EXPECT_FALSE(es2->multisample());
  int major = 0, minor = 0;
  es2->getVersion(major, minor);
  EXPECT_EQ(major, 2);

  es2->setViewport(0, 0, 64, 64);
  OvMat4 identity;
  identity.setIdentity();
  es2->setTransform(pixelProjection(64, 64), identity);
  es2->beginDraw({0, 0, 0, 1}, false, {64, 64}, {0, 0, 64, 64});
  auto d = outline({{10, 20}, {50, 20}}, false, 6, kOvFillNone);
  // This buffer is not in buffers_, so it is destroyed here, before es2 goes.
  OvVertexBuffer vb;
  es2->createVertexData(vb, d->vertices(), d->texCoords());
  es2->setVertexData(vb, d->vertices(), d->texCoords());
  es2->drawVertexData(vb, kBlue, static_cast<int>(d->vertices().size()), 6, nullptr);
  EXPECT_EQ(px(30, 20), kBluePx);
  OvTexDrawCtx ctx;
  OvVertexBuffer target;
  ASSERT_TRUE(es2->createRenderTexture(target, 16, 16, ctx));
  EXPECT_EQ(ctx.msaaFramebuffer, 0u);
  es2->teardownTextureDraw(ctx);
  es2->destroyTexture(target);
  es2->destroyVertexData(vb);
  es2.reset();
  // The shader version is static state, so it is set back to 3.0 for the tests that run after this
  // one.
  OvGLShader::setVersion(3, 0);
}

}  // namespace
