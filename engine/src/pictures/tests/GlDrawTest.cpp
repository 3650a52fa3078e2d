// The drawing context's matrices, scissor and its behaviour without a frame (no GL needed).
#include <gtest/gtest.h>

#include "pictures/OvGLDraw.h"

namespace {

// Applies a matrix kept in GL's column-major order to a stored vertex (x, -y).
OvPoint apply(const OvMat4& m, OvPoint boardPoint) {
  // Column-major order keeps the translation in f[12] and f[13]; y is negated first because stored
  // vertices carry -y.
  const float* f = m.get();
  const float x = boardPoint.x, y = -boardPoint.y;
  return {f[0] * x + f[4] * y + f[12], f[1] * x + f[5] * y + f[13]};
}

// A tolerance of 0.01 absorbs float rounding of values such as 888.89.
void expectRect(OvRect r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

}  // namespace

TEST(OvGLDraw, ScissorIsTheLetterboxOrTheBoardInViewPixels) {
  // A 16:9 box on 1000 x 500 is 500 · 16 / 9 = 888.89 wide and centred at x (1000 - 888.89) / 2 =
  // 55.56; on 500 x 1000 it is 500 · 9 / 16 = 281.25 high at y 359.375. Without an aspect the 800
  // x 600 board at scale 2 gives 1600 x 1200, shifted by the offset (10, 20) times 2.
  struct Case {
    const char* name;
    float viewW, viewH, aspectW, aspectH, offX, offY, scale, boardW, boardH;
    OvRect expected;
  } cases[] = {
      {"wide view, full height", 1000, 500, 16, 9, 0, 0, 1, 1000, 500, {55.56f, 0, 888.89f, 500}},
      {"tall view, full width", 500, 1000, 16, 9, 0, 0, 1, 500, 1000, {0, 359.375f, 500, 281.25f}},
      {"no aspect: the board", 1000, 500, 0, 0, 10, 20, 2, 800, 600, {-20, -40, 1600, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGLDraw d;
    d.enableScissor(true, c.aspectW, c.aspectH);
    d.setupDraw(nullptr, c.viewW, c.viewH, c.offX, c.offY, c.scale, c.scale, c.boardW, c.boardH);
    expectRect(d.scissor(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    // The viewport size is taken from the view size given to setupDraw.
    EXPECT_EQ(d.viewportSize().width, c.viewW);
  }
}

TEST(OvGLDraw, ScissorStaysUnsetWhileOff) {
  OvGLDraw d;
  d.enableScissor(false, 16, 9);
  d.setupDraw(nullptr, 1000, 500, 0, 0, 1, 1, 1000, 500);
  // While the scissor is off, setScissorRect changes nothing and the rectangle stays empty.
  d.setScissorRect({10, 10, 50, 50}, {1, 1});
  expectRect(d.scissor(), 0, 0, 0, 0);
}

TEST(OvGLDraw, ScissorRectIntersectsWithTheCurrentScissor) {
  // Board case: the scissor is the 100 x 100 board; the rectangle scaled by 2 is (20, 40, 80,
  // 160), whose bottom 200 is cut to 100, leaving height 60. Letterbox cases: it spans x 55.56 to
  // 944.44, so a rectangle from 500 to 1400 keeps width 444.44, and one from 950 lies wholly
  // outside and keeps its x with width 0.
  struct Case {
    const char* name;
    float viewW, viewH, aspectW, aspectH;
    OvRect rect;
    OvPoint scale;
    OvRect expected;
  } cases[] = {
      {"board, scaled rectangle past its bottom", 200, 200, 0, 0, {10, 20, 40, 80}, {2, 2}, {20, 40, 80, 60}},
      {"letterbox, rectangle past its right edge", 1000, 500, 16, 9, {500, 0, 900, 500}, {1, 1}, {500, 0, 444.44f, 500}},
      {"letterbox, rectangle inside", 1000, 500, 16, 9, {100, 50, 200, 100}, {1, 1}, {100, 50, 200, 100}},
      {"disjoint: nothing", 1000, 500, 16, 9, {950, 0, 40, 500}, {1, 1}, {950, 0, 0, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGLDraw d;
    d.enableScissor(true, c.aspectW, c.aspectH);
    d.setupDraw(nullptr, c.viewW, c.viewH, 0, 0, 1, 1, 100, 100);
    d.setScissorRect(c.rect, c.scale);
    expectRect(d.scissor(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST(OvGLDraw, MatricesMapBoardToViewPixelsAndDevice) {
  // Unmirrored, board (60, 45) is ((60 - 10) · 2, -(45 - 20) · 2) = (100, -50) in view pixels. The
  // projection maps view x 0 to 200 onto -1 to 1, so x 100 is 0 and the mirrored x 60 is 60 / 100
  // - 1 = -0.4.
  struct Case {
    const char* name;
    bool hflip;
    OvPoint board;
    OvPoint viewPx;
    OvPoint device;
  } cases[] = {
      // view 200 x 100, offset (10, 20), scale 2, board width 100
      {"centre of the view", false, {60, 45}, {100, -50}, {0, 0}},
      {"top-left of the view", false, {10, 20}, {0, 0}, {-1, 1}},
      {"mirrored", true, {60, 45}, {60, -50}, {-0.4f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGLDraw d;
    d.setHFlip(c.hflip);
    d.setupDraw(nullptr, 200, 100, 10, 20, 2, 2, 100, 100);
    const OvPoint v = apply(d.view(), c.board);
    const OvPoint p = apply(d.proj(), c.board);
    EXPECT_NEAR(v.x, c.viewPx.x, 1e-4f);
    EXPECT_NEAR(v.y, c.viewPx.y, 1e-4f);
    EXPECT_NEAR(p.x, c.device.x, 1e-4f);
    EXPECT_NEAR(p.y, c.device.y, 1e-4f);
  }
}

// With a null frame, every call that would reach a backend is skipped and only the local state
// changes, so nothing crashes.
TEST(OvGLDraw, WithoutAFrameOnlyTheLocalPartRuns) {
  OvGLDraw d;
  d.enableScissor(true, 0, 0);
  d.enableOsrScissor(false, 0, 0);
  d.setupDraw(nullptr, 200, 100, 0, 0, 1, 1, 200, 100);
  const OvMat4 proj = d.proj();
  d.draw(nullptr);
  d.stencilDraw(true, true, 1);
  d.useOsrDraw(nullptr, true);
  EXPECT_EQ(d.setupOsr(nullptr, 50, 40, 0, 0, 1, 1, 200, 1), 0);
  EXPECT_FALSE(d.scissorOn());  // the off-screen flag is in use
  // Board point (25, 20) is the centre of the 50 x 40 target at scale 1, so the off-screen
  // projection maps it to device x 0.
  EXPECT_NEAR(apply(d.proj(), {25, 20}).x, 0, 1e-5f);
  d.teardownOsr(nullptr);
  EXPECT_TRUE(d.scissorOn());
  // teardownOsr restores the on-screen projection exactly.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.proj().get()[i], proj.get()[i]);
  // Without a frame there is nothing to read back, so the call fails before any file is written.
  EXPECT_EQ(d.snapshotInBg("/tmp/never-written.png", 10, 10, {}), OvGLDraw::kSnapshotFailed);
}
