#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/COvShapeDrawBase.h"

namespace {

struct Stroke {
  OvRenderContext ctx;
  COvShapeDrawBase d;
  explicit Stroke(std::initializer_list<OvPoint> pts, bool close = false) {
    d.setContext(&ctx);
    OvShapeObjStyle s;
    s.lineWidth = 2;
    s.fillType = kOvFillNone;
    d.setStyle(s);
    auto it = pts.begin();
    d.moveTo(*it);
    for (++it; it != pts.end(); ++it) d.lineTo(*it);
    if (close) d.closePath();
    d.genPathPoint();
  }
  // Pieces as lists of points, from the clip data.
  std::vector<std::vector<OvPoint>> pieces() {
    std::vector<float> data;
    std::vector<size_t> segs;
    d.getClipData(data, segs);
    std::vector<std::vector<OvPoint>> out;
    size_t pos = 0;
    for (size_t n : segs) {
      out.emplace_back();
      for (size_t k = 0; k + 1 < n; k += 2) out.back().push_back({data[pos + k], data[pos + k + 1]});
      pos += n;
    }
    return out;
  }
};

TEST(ClipData, RoundTripsTwoPieces) {
  Stroke s({{0, 0}, {1, 1}});
  const std::vector<float> data = {0, 0, 10, 0, 20, 0, 50, 0, 60, 0};
  const std::vector<size_t> segs = {6, 4};
  s.d.setClipData(data, segs);
  EXPECT_TRUE(s.d.clipped());
  const auto& cp = s.d.clipPoints();
  ASSERT_EQ(cp.size(), 5u);
  EXPECT_EQ(cp[0].flags & kOvPtPieceStart, kOvPtPieceStart);
  EXPECT_EQ(cp[2].flags & kOvPtPieceEnd, kOvPtPieceEnd);
  EXPECT_EQ(cp[3].flags & kOvPtPieceStart, kOvPtPieceStart);
  std::vector<float> outData;
  std::vector<size_t> outSegs;
  s.d.getClipData(outData, outSegs);
  EXPECT_EQ(outData, data);
  EXPECT_EQ(outSegs, segs);
}

TEST(ClipData, EmptyDataLeavesShapeClippedWithNothing) {
  Stroke s({{0, 0}, {10, 0}});
  s.d.setClipData({}, {});
  EXPECT_TRUE(s.d.clipped());
  std::vector<float> data;
  std::vector<size_t> segs;
  s.d.getClipData(data, segs);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(segs.empty());
  EXPECT_FALSE(s.d.setupClippedVertex());
}

TEST(ClipData, UnclippedDrawerLeavesVectorsUntouched) {
  Stroke s({{0, 0}, {10, 0}});
  std::vector<float> data = {7};
  std::vector<size_t> segs = {9};
  s.d.getClipData(data, segs);
  EXPECT_EQ(data, std::vector<float>{7});
  EXPECT_EQ(segs, std::vector<size_t>{9});
}

// Clip data comes from peers: counts that run past the data end the pieces.
TEST(ClipData, MalformedRecordsAreBounded) {
  const size_t huge = std::numeric_limits<size_t>::max();
  struct Case {
    const char* name;
    std::vector<float> data;
    std::vector<size_t> segs;
    size_t points;
  } cases[] = {
      {"count past the end stops", {0, 0, 10, 0, 20, 0, 30, 0}, {4, 100, 4}, 2},
      {"huge count stops", {0, 0, 10, 0}, {huge, 4}, 0},
      {"odd count takes whole points", {0, 0, 10, 0, 5}, {5}, 2},
      {"odd trailing value is ignored", {0, 0, 10, 0, 5}, {4, 1}, 2},
      {"counts 0 and 1 consume nothing", {0, 0, 10, 0}, {0, 1, 4}, 2},
  };
  for (const auto& c : cases) {
    Stroke s({{0, 0}, {1, 0}});
    s.d.setClipData(c.data, c.segs);
    EXPECT_EQ(s.d.clipPoints().size(), c.points) << c.name;
  }
}

TEST(ClipData, TotalIsCapped) {
  Stroke s({{0, 0}, {1, 0}});
  const size_t n = COvShapeDrawBase::kMaxClipValues + 2;
  std::vector<float> data(n, 1.0f);
  s.d.setClipData(data, {4, n - 4});
  EXPECT_EQ(s.d.clipPoints().size(), 2u);  // the second piece would exceed the cap
}

TEST(CircleEraser, SplitsAStraightStrokeAroundTheCentre) {
  Stroke s({{0, 0}, {100, 0}});
  EXPECT_TRUE(s.d.clipShape(OvPoint{50, 0}, 10));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].size(), 2u);
  ASSERT_EQ(p[1].size(), 2u);
  EXPECT_FLOAT_EQ(p[0][1].x, 40.0f);
  EXPECT_FLOAT_EQ(p[1][0].x, 60.0f);
  EXPECT_FLOAT_EQ(p[1][1].x, 100.0f);
  // The clipped pieces are what gets drawn.
  ASSERT_TRUE(s.d.setupClippedVertex());
  EXPECT_EQ(s.d.clipRanges().size(), 4u);
}

TEST(CircleEraser, MissingTheStrokeChangesNothing) {
  Stroke s({{0, 0}, {100, 0}});
  EXPECT_FALSE(s.d.clipShape(OvPoint{50, 30}, 10));
  EXPECT_FALSE(s.d.clipped());
}

TEST(CircleEraser, DropsStubsShorterThanTheMinimum) {
  struct Case {
    OvPoint centre;
    float radius;
    size_t pieces;
  } cases[] = {
      {{50, 0}, 49.5f, 0},  // both ends left as 0.5-unit stubs
      {{49, 0}, 48.5f, 1},  // only the start is a stub
  };
  for (const auto& c : cases) {
    Stroke s({{0, 0}, {100, 0}});
    EXPECT_TRUE(s.d.clipShape(c.centre, c.radius));
    EXPECT_TRUE(s.d.clipped());
    EXPECT_EQ(s.pieces().size(), c.pieces) << c.radius;
  }
}

TEST(CircleEraser, RingIsRotatedToItsFirstPieceStart) {
  Stroke s({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  ASSERT_TRUE(s.d.closed());
  EXPECT_TRUE(s.d.clipShape(OvPoint{50, 0}, 10));
  const auto& cp = s.d.clipPoints();
  ASSERT_FALSE(cp.empty());
  EXPECT_TRUE(cp.front().flags & kOvPtPieceStart);
  EXPECT_FLOAT_EQ(cp.front().x, 60.0f);
  EXPECT_TRUE(cp.back().flags & kOvPtPieceEnd);
  EXPECT_FLOAT_EQ(cp.back().x, 40.0f);
}

TEST(SweptEraser, ShortMoveErasesOnlyWithTheCircleAtItsEnd) {
  Stroke s({{0, 0}, {100, 0}});
  OvWidthSegment seg;
  seg.p0 = {20, 0};
  seg.p1 = {21, 0};
  seg.halfWidth = 3;
  seg.init();
  EXPECT_TRUE(s.d.clipShape(seg));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].back().x, 18.0f);
  EXPECT_FLOAT_EQ(p[1].front().x, 24.0f);
}

TEST(SweptEraser, CutsWhereTheRectangleCrosses) {
  Stroke s({{0, 0}, {100, 0}});
  OvWidthSegment seg;
  seg.p0 = {30, -20};
  seg.p1 = {30, 20};
  seg.halfWidth = 5;
  ASSERT_TRUE(seg.init());
  EXPECT_TRUE(s.d.clipShape(seg));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].back().x, 25.0f);
  EXPECT_FLOAT_EQ(p[1].front().x, 35.0f);
}

TEST(WidthSegment, GeometryOfASweep) {
  OvWidthSegment seg;
  seg.p0 = {0, 0};
  seg.p1 = {10, 0};
  seg.halfWidth = 2;
  ASSERT_TRUE(seg.init());
  EXPECT_TRUE(seg.containsPoint({5, 1.9f}));
  EXPECT_FALSE(seg.containsPoint({5, 2.5f}));
  EXPECT_FALSE(seg.containsPoint({11, 0}));
  OvPoint x;
  ASSERT_TRUE(seg.getIntersectionOfSegment({5, 10}, {5, 0}, x));
  EXPECT_FLOAT_EQ(x.x, 5.0f);
  EXPECT_FLOAT_EQ(std::fabs(x.y), 2.0f);
  OvPoint a, b;
  ASSERT_TRUE(seg.getIntersectionOfSegment2({5, 10}, {5, -10}, a, b));
  EXPECT_FLOAT_EQ(a.y, -b.y);
  EXPECT_FALSE(seg.containsSegment({20, 20}, {30, 30}));

  OvWidthSegment dot;
  dot.p0 = dot.p1 = {3, 3};
  dot.halfWidth = 4;
  EXPECT_FALSE(dot.init());
  EXPECT_FLOAT_EQ(dot.looseMinX, -1.0f);
  EXPECT_FLOAT_EQ(dot.looseMaxY, 7.0f);
}

}  // namespace
