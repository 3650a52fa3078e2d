/*
 * Checks how COvShapeDrawBase turns paths into path points and then vertices: moveTo, lineTo and
 * bezierTo record commands, genPathPoint flattens them into points, and setupVertex builds stroke
 * and fill vertices with caps and corners, or genStrokePoint a simpler strip. appendPathPoint and
 * appendStroke extend an existing stroke, and the random test requires that result to match a full
 * rebuild byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "drawing/COvShapeDrawBase.h"

namespace {

// Only width and fill type vary; the line and fill colours are fixed.
OvShapeObjStyle style(uint32_t width, OvFillType fill) {
  OvShapeObjStyle s;
  s.lineWidth = width;
  s.fillType = fill;
  s.lineColor = {1, 0, 0, 1};
  s.fillColor = {0, 1, 0, 1};
  return s;
}

// ctx is declared before d, so d, which holds a pointer to it, is destroyed first; tessScale
// defaults to 2.
struct Drawer {
  OvRenderContext ctx;
  COvShapeDrawBase d;
  explicit Drawer(uint32_t width, OvFillType fill = kOvFillNone, uint32_t tessScale = 2) {
    ctx.tessScale = tessScale;
    d.setContext(&ctx);
    d.setStyle(style(width, fill));
  }
  // The list must not be empty; closing happens before genPathPoint so the path points see it.
  void polyline(std::initializer_list<OvPoint> pts, bool close = false) {
    auto it = pts.begin();
    d.moveTo(*it);
    for (++it; it != pts.end(); ++it) d.lineTo(*it);
    if (close) d.closePath();
    d.genPathPoint();
  }
};

TEST(Tessellation, RoundCapLineHas24Vertices) {
  Drawer t(4);
  t.polyline({{0, 0}, {10, 0}});
  ASSERT_TRUE(t.d.setupVertex());
  const auto& v = t.d.vertices();
  ASSERT_EQ(v.size(), 24u);
  // Start cap begins on the right side (p - nl*w) and the stored y is negated.
  EXPECT_FLOAT_EQ(v[0].x, 0.0f);
  EXPECT_FLOAT_EQ(v[0].y, -2.0f);
  // Each vertex must lie within the half-width 2 of the segment from (0, 0) to (10, 0), measured
  // to the nearest point on it, so the round caps never bulge past their radius.
  for (const auto& p : v) {
    const float cx = std::clamp(p.x, 0.0f, 10.0f);
    EXPECT_LE(std::hypot(p.x - cx, p.y), 2.0f + 1e-4f);
  }
}

// Butt and square caps give 8 vertices and round caps 24; a square cap extends by the half-width 2
// at both ends, so the first x is -2 and the last 12.
TEST(Tessellation, CapsTable) {
  struct Case {
    uint32_t cap;
    size_t count;
    float firstX;  // x of the first start-cap vertex
  } cases[] = {{kOvCapButt, 8, 0.0f}, {kOvCapSquare, 8, -2.0f}, {kOvCapRound, 24, 0.0f}};
  for (const auto& c : cases) {
    Drawer t(4);
    t.d.setLineCap(c.cap);
    t.polyline({{0, 0}, {10, 0}});
    t.d.setupVertex();
    ASSERT_EQ(t.d.vertices().size(), c.count) << c.cap;
    EXPECT_FLOAT_EQ(t.d.vertices()[0].x, c.firstX) << c.cap;
    EXPECT_FLOAT_EQ(t.d.vertices().back().x, c.cap == kOvCapSquare ? 12.0f : 10.0f) << c.cap;
  }
}

// The last point repeats the first, so it is dropped, leaving 4 path points with no piece start or
// end flags.
TEST(Tessellation, ClosedRingHasNoCapsAndRepeatsItsStart) {
  Drawer t(2);
  t.polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_TRUE(t.d.closed());
  ASSERT_EQ(t.d.pathPoints().size(), 4u);
  for (const auto& p : t.d.pathPoints()) EXPECT_EQ(p.flags & (kOvPtPieceStart | kOvPtPieceEnd), 0);
  t.d.setupVertex();
  const auto& v = t.d.vertices();
  // Four bevelled corners of 8 vertices each, then the first two again.
  ASSERT_EQ(v.size(), 34u);
  EXPECT_FLOAT_EQ(v[32].x, v[0].x);
  EXPECT_FLOAT_EQ(v[32].y, v[0].y);
  EXPECT_FLOAT_EQ(v[33].x, v[1].x);
  EXPECT_FLOAT_EQ(v[33].y, v[1].y);
}

// Five collinear points with no stroke: vertices alternate from the two ends, 0, 4, 1, 3, 2, and
// strokeStart() equals the count of 5 fill vertices.
TEST(Tessellation, FillAlternatesFromBothEnds) {
  Drawer t(1, kOvFillColor);
  t.polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  t.d.setupVertex();
  const auto& v = t.d.vertices();
  ASSERT_EQ(v.size(), 5u);
  const float order[] = {0, 4, 1, 3, 2};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(v[i].x, order[i]) << i;
  EXPECT_EQ(t.d.strokeStart(), 5u);
}

// The 4 fill vertices come first, then the 34 of a closed four-corner ring as in the test above.
TEST(Tessellation, FillWithBorderPutsStrokeAfterFill) {
  Drawer t(2, kOvFillColorBorder);
  t.polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  t.d.setupVertex();
  EXPECT_EQ(t.d.strokeStart(), 4u);
  EXPECT_EQ(t.d.vertices().size(), 4u + 34u);
}

// A width of 0 is stored as 1.
TEST(Tessellation, ZeroLineWidthIsStoredAsOne) {
  COvShapeDrawBase d;
  d.setStyle(style(0, kOvFillNone));
  OvShapeObjStyle s;
  d.getStyle(s);
  EXPECT_EQ(s.lineWidth, 1u);
}

// The end point comes first: both controls lie on the chord from (0, 0) to (30, 0), so flattening
// adds only the end.
TEST(Tessellation, CubicWithControlsOnChordAddsOnlyItsEnd) {
  Drawer t(2);
  t.d.moveTo({0, 0});
  t.d.bezierTo({30, 0}, {10, 0}, {20, 0});
  t.d.genPathPoint();
  ASSERT_EQ(t.d.pathPoints().size(), 2u);
  EXPECT_FLOAT_EQ(t.d.pathPoints()[1].x, 30.0f);
}

// The control's x of 50 lies midway, so x = 100 t exactly and each point's t follows from its x
// alone.
TEST(Tessellation, CurvedQuadraticIsFlattenedWithinTolerance) {
  Drawer t(2);
  t.d.moveTo({0, 0});
  t.d.bezierTo({100, 0}, {50, 100});
  t.d.genPathPoint();
  const auto& pts = t.d.pathPoints();
  ASSERT_GT(pts.size(), 8u);
  for (const auto& p : pts) {
    // Every flattened point lies on this quadratic, y = 200 t (1 - t) with t = x / 100.
    const float tt = p.x / 100.0f;
    EXPECT_NEAR(p.y, 200.0f * tt * (1 - tt), 1e-2) << p.x;
  }
}

TEST(Tessellation, NearbyPointIsMergedIntoACorner) {
  Drawer t(2);
  t.d.moveTo({0, 0});
  t.d.lineTo({10, 0});
  t.d.genPathPoint();
  t.d.addPathPoint(10.004f, 0, 0);  // within 0.01 / 2
  ASSERT_EQ(t.d.pathPoints().size(), 2u);
  EXPECT_TRUE(t.d.pathPoints()[1].flags & kOvPtCorner);
  // This point lies 0.006 away, beyond the merge distance, so it is kept as a third point.
  t.d.addPathPoint(10.006f, 0, 0);
  EXPECT_EQ(t.d.pathPoints().size(), 3u);
}

TEST(Tessellation, RoundCapSegmentsAreBoundedForHugeWidths) {
  // Even at the largest width and tessellation scales from 1 to a million, the vertex count stays
  // within the bound set by kMaxCapSegments.
  for (uint32_t tess : {1u, 2u, 1000000u}) {
    Drawer t(0xFFFFFFFFu, kOvFillNone, tess);
    t.polyline({{0, 0}, {10, 0}});
    t.d.setupVertex();
    const size_t n = t.d.vertices().size();
    EXPECT_GE(n, 12u) << tess;
    EXPECT_LE(n, 2u * (2 * COvShapeDrawBase::kMaxCapSegments + 2)) << tess;
  }
}

// genStrokePoint builds the simple strip, which has no texture coordinates.
TEST(Tessellation, SimpleStripCutsSharpCorners) {
  Drawer t(2);
  t.polyline({{0, 0}, {100, 0}, {0, 10}});  // turns back sharply at (100, 0)
  t.d.genStrokePoint();
  const auto& v = t.d.vertices();
  // Two vertices at each end; the sharp right turn gives four cut vertices instead of a miter.
  ASSERT_EQ(v.size(), 8u);
  for (size_t i = 2; i < 6; ++i) EXPECT_LT(std::hypot(v[i].x - 100, v[i].y), 12.0f) << i;
  EXPECT_TRUE(t.d.texCoords().empty());
}

// Vertices that do not end with an open stroke's end cap (the simple strip has no texture
// coordinates) are rebuilt, not cut, when the stroke grows.
TEST(Tessellation, GrowingAfterASimpleStripRebuildsTheStroke) {
  // After the simple strip, appendStroke must rebuild from scratch, giving as many vertices as a
  // full build, each with a texture coordinate.
  Drawer grow(3), full(3);
  grow.polyline({{0, 0}, {10, 0}});
  grow.d.genStrokePoint();
  grow.d.appendPathPoint({kOvPathLineTo, {20, 5}, {}, {}});
  grow.d.appendStroke(0);
  full.polyline({{0, 0}, {10, 0}, {20, 5}});
  full.d.setupVertex();
  ASSERT_EQ(grow.d.vertices().size(), full.d.vertices().size());
  EXPECT_EQ(grow.d.texCoords().size(), grow.d.vertices().size());
}

// Byte comparison demands exact equality, so any float difference between the two builds fails.
bool samePoints(const std::vector<OvPathPoint>& a, const std::vector<OvPathPoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(OvPathPoint)) != 0) return false;
  return true;
}

bool sameVertices(const std::vector<OvPoint>& a, const std::vector<OvPoint>& b) {
  // The empty check keeps memcmp from being handed data() of empty vectors.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(OvPoint)) == 0);
}

// A growing stroke extended point by point must equal the same stroke built in one go.
TEST(Tessellation, AppendingEqualsFullRebuildForRandomStrokes) {
  // A fixed seed makes a failing round and step reproducible.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> coord(-200, 200);
  for (int round = 0; round < 60; ++round) {
    const uint32_t width = 1 + rng() % 30;
    const uint32_t cap = rng() % 3;
    const OvPoint start{coord(rng), coord(rng)};
    Drawer grow(width);
    grow.d.setLineCap(cap);
    grow.d.moveTo(start);
    grow.d.genPathPoint();
    std::vector<OvPath> cmds;
    OvPoint last = start;
    const int count = 2 + static_cast<int>(rng() % 80);
    for (int i = 0; i < count; ++i) {
      OvPath cmd;
      // k = 0 makes a quadratic, 1 a jump anywhere, 2 a repeat of the last point, and 3 to 5 a
      // step of at most 10 in each axis; c1 is used only by quadratics.
      const unsigned k = rng() % 6;
      cmd.type = k == 0 ? kOvPathQuadTo : kOvPathLineTo;
      // Mostly short moves like a finger, sometimes a jump or a repeated point.
      cmd.p = k == 1 ? OvPoint{coord(rng), coord(rng)}
              : k == 2 ? last
                       : OvPoint{last.x + coord(rng) / 20, last.y + coord(rng) / 20};
      cmd.c1 = {last.x + coord(rng) / 10, last.y + coord(rng) / 10};
      last = cmd.p;
      cmds.push_back(cmd);

      grow.d.appendPathPoint(cmd);
      // A stroke needs two path points; the first one is built with setupVertex and every later
      // one grows through appendStroke.
      if (grow.d.pathPoints().size() < 2) continue;
      if (grow.d.vertices().empty()) grow.d.setupVertex(); else grow.d.appendStroke(0);

      // The full drawer replays every command so far at each step, so every intermediate state of
      // the growing stroke is compared, not just the last.
      Drawer full(width);
      full.d.setLineCap(cap);
      full.d.moveTo(start);
      for (const OvPath& c : cmds) {
        if (c.type == kOvPathQuadTo) full.d.bezierTo(c.p, c.c1); else full.d.lineTo(c.p);
      }
      full.d.genPathPoint();
      full.d.setupVertex();
      ASSERT_TRUE(samePoints(grow.d.pathPoints(), full.d.pathPoints())) << "round " << round << " step " << i;
      ASSERT_TRUE(sameVertices(grow.d.vertices(), full.d.vertices())) << "round " << round << " step " << i;
      ASSERT_TRUE(sameVertices(grow.d.texCoords(), full.d.texCoords())) << "round " << round << " step " << i;
    }
  }
}

}  // namespace
