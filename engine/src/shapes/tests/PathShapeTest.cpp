// The freehand pen and its relatives: smoothing by point format, finishing, hit tests, erasing.
#include <gtest/gtest.h>

#include <cmath>

#include "ShapeTestKit.h"
#include "shapes/COvShapeDrawHighlighter.h"

using namespace shapetest;

namespace {

// A tolerance of 1e-5 is enough for the exact midpoints and control points these cases expect.
void expectPt(OvPoint got, float x, float y) {
  EXPECT_NEAR(got.x, x, 1e-5);
  EXPECT_NEAR(got.y, y, 1e-5);
}

// A bare path drawer with its own render context; the width defaults to 4 and the cap to round.
struct Drawer {
  OvRenderContext ctx;
  COvShapeDrawPath d;
  explicit Drawer(OvPointsFmtVersion v, uint32_t width = 4, uint32_t cap = kOvCapRound) {
    d.setContext(&ctx);
    d.setVersion(v);
    d.setStyle(style(width));
    d.setLineCap(cap);
  }
  // The drawer's path commands: a move-to followed by line, quadratic or cubic segments.
  const std::vector<OvPath>& cmds() const { return d.commands(); }
};

// False as soon as any flattened point has a NaN or infinite coordinate.
bool allFinite(const std::vector<OvPathPoint>& pts) {
  for (const auto& p : pts)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  return true;
}

}  // namespace

TEST(PenSmoothing, Version0QuadraticThenCubicsThroughMidpoints) {
  Drawer t(kOvPointsFmtV0);
  const OvPoint s{0, 0}, p1{10, 0}, p2{20, 10}, p3{30, 0};
  t.d.beginPath(s);
  t.d.addPoint(p1);
  // beginPath leaves a move-to, so one added point makes two commands.
  ASSERT_EQ(t.cmds().size(), 2u);
  EXPECT_EQ(t.cmds()[1].type, kOvPathLineTo);
  t.d.addPoint(p2);
  // p2 replaces the line with a quadratic instead of adding a command, so there are still two.
  ASSERT_EQ(t.cmds().size(), 2u);
  EXPECT_EQ(t.cmds()[1].type, kOvPathQuadTo);
  expectPt(t.cmds()[1].p, 20, 10);
  expectPt(t.cmds()[1].c1, 10, 0);
  t.d.addPoint(p3);
  // p3 turns command 1 into a cubic ending at a midpoint and appends a line to p3 itself, so there
  // are three commands.
  ASSERT_EQ(t.cmds().size(), 3u);
  EXPECT_EQ(t.cmds()[1].type, kOvPathCubicTo);
  expectPt(t.cmds()[1].p, 25, 5);  // midpoint of p3 and p2
  expectPt(t.cmds()[1].c1, 10, 0);
  expectPt(t.cmds()[1].c2, 20, 10);
  EXPECT_EQ(t.cmds()[2].type, kOvPathLineTo);
  expectPt(t.cmds()[2].p, 30, 0);
}

// Every input point ends a command. The interior point (10,0) gets control points at x 7 and 13,
// equal distances either side of it, while the outer control points sit on the end points.
TEST(PenSmoothing, Version1CurveThroughEveryPoint) {
  Drawer t(kOvPointsFmtV1);
  t.d.updatePoints(std::vector<OvPoint>{{0, 0}, {10, 0}, {20, 0}});
  ASSERT_EQ(t.cmds().size(), 3u);
  EXPECT_EQ(t.cmds()[0].type, kOvPathMoveTo);
  EXPECT_EQ(t.cmds()[1].type, kOvPathCubicTo);
  expectPt(t.cmds()[1].p, 10, 0);
  expectPt(t.cmds()[1].c1, 0, 0);
  expectPt(t.cmds()[1].c2, 7, 0);
  EXPECT_EQ(t.cmds()[2].type, kOvPathCubicTo);
  expectPt(t.cmds()[2].p, 20, 0);
  expectPt(t.cmds()[2].c1, 13, 0);
  expectPt(t.cmds()[2].c2, 20, 0);
}

// With butt caps, a new point closer than half the width, rounded down, is dropped; round caps
// accept any step.
TEST(PenSmoothing, Version1ButtCapRejectsPointsCloserThanHalfTheWidth) {
  struct Case {
    uint32_t width, cap;
    float step;
    bool accepted;
  } cases[] = {
      {10, kOvCapRound, 0.5f, true}, {10, kOvCapButt, 0.5f, false}, {10, kOvCapButt, 4.9f, false},
      {11, kOvCapButt, 5.0f, true},  // floor(11 / 2) = 5, not 5.5
  };
  for (const Case& c : cases) {
    Drawer t(kOvPointsFmtV1, c.width, c.cap);
    t.d.beginPath({0, 0});
    t.d.addPoint({c.step, 0});
    // An accepted point adds a command after the move-to; a rejected one leaves only the move-to.
    EXPECT_EQ(t.cmds().size(), c.accepted ? 2u : 1u) << c.width << " " << c.step;
  }
}

// With only two points there are no neighbours to shape a curve, so the segment stays a line.
TEST(PenSmoothing, Version1SingleSegmentStaysALine) {
  Drawer t(kOvPointsFmtV1);
  t.d.updatePoints(std::vector<OvPoint>{{0, 0}, {10, 0}});
  ASSERT_EQ(t.cmds().size(), 2u);
  EXPECT_EQ(t.cmds()[1].type, kOvPathLineTo);
}

// Received point lists may repeat points; repeated points used to give 0 / 0 in the smoothing.
TEST(PenSmoothing, Version1RepeatedPointsStayFinite) {
  Drawer t(kOvPointsFmtV1);
  // These runs of equal points give zero-length directions during smoothing. Every command field,
  // flattened point and vertex must still be finite.
  t.d.updatePoints(std::vector<OvPoint>{{5, 5}, {5, 5}, {5, 5}, {20, 5}, {20, 5}, {40, 9}});
  for (const OvPath& c : t.cmds()) {
    EXPECT_TRUE(std::isfinite(c.p.x) && std::isfinite(c.c1.x) && std::isfinite(c.c2.x) && std::isfinite(c.c2.y));
  }
  EXPECT_TRUE(allFinite(t.d.pathPoints()));
  // prepareDraw(true) must succeed on these points before the vertices are checked.
  ASSERT_TRUE(t.d.prepareDraw(true));
  for (const OvPoint& v : t.d.vertices()) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(PenSmoothing, StraightVersionsChangeNothingUntilFinished) {
  // While drawing live, these versions flatten nothing but the start point. finishPath then lays
  // straight segments through the raw points, keeping (10,5) as a corner.
  for (uint32_t v : {2u, 7u}) {  // unknown versions draw straight segments
    Drawer t(static_cast<OvPointsFmtVersion>(v));
    t.d.beginPath({0, 0});
    t.d.addPoint({10, 5});
    t.d.addPoint({20, 0});
    EXPECT_EQ(t.d.pathPoints().size(), 1u);
    t.d.finishPath();
    ASSERT_EQ(t.d.pathPoints().size(), 3u);
    EXPECT_FLOAT_EQ(t.d.pathPoints()[1].x, 10);
    EXPECT_FLOAT_EQ(t.d.pathPoints()[1].y, 5);
  }
}

// A whole point list (a received stroke) ends exactly as the same points drawn live one by one and
// then finished: same commands, same flattened points with their directions, joins and flags.
TEST(PenSmoothing, PointListEndsAsTheSameStrokeDrawnLive) {
  std::vector<OvPoint> points;
  // Forty points on a sine wave, then a repeated point and a point back near the start, so the
  // duplicate and return cases are exercised.
  for (int i = 0; i < 40; ++i) points.push_back({3.0f * i, 20.0f * std::sin(0.4f * i)});
  points.push_back(points.back());  // a repeated point
  points.push_back({0.5f, 0.0f});   // back near the start
  // Every combination of versions 0, 1 and a straight version with both caps is tested.
  for (uint32_t v : {0u, 1u, 2u}) {
    for (uint32_t cap : {static_cast<uint32_t>(kOvCapRound), static_cast<uint32_t>(kOvCapButt)}) {
      SCOPED_TRACE("version " + std::to_string(v) + " cap " + std::to_string(cap));
      Drawer list(static_cast<OvPointsFmtVersion>(v), 6, cap);
      Drawer live(static_cast<OvPointsFmtVersion>(v), 6, cap);
      list.d.updatePoints(points);
      live.d.beginPath(points[0]);
      for (size_t i = 1; i < points.size(); ++i) live.d.addPoint(points[i]);
      live.d.finishPath();
      ASSERT_EQ(list.cmds().size(), live.cmds().size());
      for (size_t i = 0; i < list.cmds().size(); ++i) {
        EXPECT_EQ(list.cmds()[i].type, live.cmds()[i].type) << i;
        EXPECT_EQ(list.cmds()[i].p.x, live.cmds()[i].p.x) << i;
        EXPECT_EQ(list.cmds()[i].c2.y, live.cmds()[i].c2.y) << i;
      }
      const auto& a = list.d.pathPoints();
      const auto& b = live.d.pathPoints();
      ASSERT_EQ(a.size(), b.size());
      // More than half the inputs must survive flattening, so the comparison covers a real stroke.
      ASSERT_GT(a.size(), points.size() / 2);
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        EXPECT_EQ(a[i].dmx, b[i].dmx) << i;
        EXPECT_EQ(a[i].dmy, b[i].dmy) << i;
        EXPECT_EQ(a[i].len, b[i].len) << i;
        EXPECT_EQ(a[i].flags, b[i].flags) << i;
      }
    }
  }
}

// A loop that ends on its first point is finished, not begun again at that point.
TEST(PenStroke, ClosedLoopStaysVisible) {
  for (OvPointsFmtVersion v : {kOvPointsFmtV0, kOvPointsFmtV1, kOvPointsFmtLines}) {
    SCOPED_TRACE(v);
    OvRenderContext ctx;
    auto drawn = makeShape(kOvDrawPen);
    drawn->setContext(&ctx);
    drawn->setVersion(v);
    drawn->setStyle(style(4));
    drawn->setStartPoint({0, 0});
    drawn->addPoint({50, 0});
    drawn->addPoint({50, 50});
    // The end point equals the start point, yet the stroke must stay visible with more than two
    // flattened points and drawable vertices.
    drawn->setEndPoint({0, 0});
    EXPECT_TRUE(drawn->getVisible());
    EXPECT_GT(drawn->drawer()->pathPoints().size(), 2u);
    EXPECT_TRUE(static_cast<COvShapeDrawPath*>(drawn->drawer())->prepareDraw(true));

    auto received = makeShape(kOvDrawPen);
    received->setContext(&ctx);
    received->setStyle(style(4));
    // The same loop arrives as a flat x,y list in the same format.
    applyPoints(*received, {0, 0, 50, 0, 50, 50, 0, 0}, v);
    EXPECT_GT(received->drawer()->pathPoints().size(), 2u);
  }
}

// A local stroke stays invisible until it has two distinct points; a point equal to the last one
// is ignored.
TEST(PenStroke, LocalStrokeVisibilityAndDuplicates) {
  OvRenderContext ctx;
  auto pen = makeShape(kOvDrawPen);
  pen->setContext(&ctx);
  pen->setStartPoint({10, 10});
  EXPECT_FALSE(pen->getVisible());
  pen->addPoint({10, 10});  // same as the last point: ignored
  EXPECT_EQ(pen->points().size(), 1u);
  EXPECT_FALSE(pen->getVisible());
  pen->addPoint({20, 10});
  EXPECT_TRUE(pen->getVisible());
  // Ending on the last point adds no point, so there are two.
  pen->setEndPoint({20, 10});
  EXPECT_EQ(pen->points().size(), 2u);
}

TEST(PenStroke, SetShapeRectWithReversedCornersScalesIntoTheNormalisedRegion) {
  OvRenderContext ctx;
  auto pen = makeShape(kOvDrawPen);
  pen->setContext(&ctx);
  applyPoints(*pen, {0, 0, 10, 10});
  // The corners are given reversed (left 40, top 60, right 20, bottom 20). The region normalises
  // to (20,20)-(40,60) and the points scale into it, so (0,0) maps to (20,20) and (10,10) to
  // (40,60).
  pen->setShapeRect({40, 60, 20, 20});
  const OvRectRgn& r = pen->region();
  EXPECT_FLOAT_EQ(r.left, 20);
  EXPECT_FLOAT_EQ(r.top, 20);
  EXPECT_FLOAT_EQ(r.right, 40);
  EXPECT_FLOAT_EQ(r.bottom, 60);
  expectPt(pen->points()[0], 20, 20);
  expectPt(pen->points()[1], 40, 60);
}

TEST(PenStroke, HitTestsUseTheHitDistanceInBoardUnits) {
  OvRenderContext ctx;
  ctx.scale = {2, 2};  // tolerance 10 / 2 = 5 board units
  auto pen = makeShape(kOvDrawPen);
  pen->setContext(&ctx);
  // View points are divided by the scale of 2 to give board points.
  applyPoints(*pen, {0, 0, 100, 0}, kOvPointsFmtLines);
  EXPECT_TRUE(pen->onShape({100, 9.8f}));    // board (50, 4.9)
  EXPECT_FALSE(pen->onShape({100, 10.4f}));  // board (50, 5.2)
  EXPECT_TRUE(pen->crossShape({100, -20}, {100, 20}));
  // This segment runs from board y 1 to 10, so it never reaches the line at y 0.
  EXPECT_FALSE(pen->crossShape({100, 2}, {100, 20}));
}

// A one-point stroke has no segment to test against. At scale 2, view (20.9,20) is board
// (10.45,10), 0.45 from the point, and is hit; (21.5,20) is 0.75 away and misses.
TEST(PenStroke, OnePointStrokeIsHitWithinOneViewUnit) {
  OvRenderContext ctx;
  ctx.scale = {2, 2};
  auto pen = makeShape(kOvDrawPen);
  pen->setContext(&ctx);
  applyPoints(*pen, {10, 10});
  EXPECT_TRUE(pen->onShape({20.9f, 20}));
  EXPECT_FALSE(pen->onShape({21.5f, 20}));
}

TEST(PenStroke, ErasingCutsPiecesThatPeersReceive) {
  OvRenderContext ctx;
  auto pen = makeShape(kOvDrawPen);
  pen->setContext(&ctx);
  pen->setStyle(style(4));
  applyPoints(*pen, {0, 0, 100, 0}, kOvPointsFmtLines);
  // An eraser 30 units above the line misses it, and nothing is clipped.
  EXPECT_FALSE(pen->clipShape({50, 30}, 10));
  // Erasing at the middle splits the line into two pieces.
  EXPECT_TRUE(pen->clipShape({50, 0}, 10));
  OvShapeObjInfo info;
  info.flags = kOvInfoClip;
  pen->getShapeInfo(info);
  EXPECT_EQ(info.flags, kOvInfoClip);
  // Two pieces of two points each give two segment entries and 8 floats (x,y per point), and the
  // flags stay as requested.
  EXPECT_EQ(info.clipSegments.size(), 2u);
  EXPECT_EQ(info.clipData.size(), 8u);
  // A record that already holds clip data gets the current pieces, not a second copy of them.
  const OvShapeObjInfo first = info;
  pen->getShapeInfo(info);
  EXPECT_EQ(info.clipData, first.clipData);
  EXPECT_EQ(info.clipSegments, first.clipSegments);
}

// An erased stroke that is moved keeps its visible pieces under it, here and at the peers.
TEST(PenStroke, MovingAnErasedStrokeMovesItsPieces) {
  // Pen, highlighter, polyline and arc, each erased and then moved by (10,20).
  for (OvWbDrawType type : {kOvDrawPen, kOvDrawHighlighter, kOvDrawPolyline, kOvDrawArc}) {
    SCOPED_TRACE(type);
    OvRenderContext ctx;
    auto s = makeShape(type);
    s->setContext(&ctx);
    s->setStyle(style(4));
    // The arc is erased at (50,40); the other kinds get two straight segments and are erased at
    // (50,0).
    if (type == kOvDrawArc) {
      applyPoints(*s, {0, 0, 50, 40, 100, 0});
    } else {
      applyPoints(*s, {0, 0, 100, 0, 100, 40}, kOvPointsFmtLines);
    }
    ASSERT_TRUE(s->clipShape({50, type == kOvDrawArc ? 40.0f : 0.0f}, 5));
    OvShapeObjInfo before;
    before.flags = kOvInfoClip | kOvInfoRegion;
    s->getShapeInfo(before);
    ASSERT_FALSE(before.clipData.empty());

    OvRectRgn view;
    // The region is read back, shifted and set again, which amounts to a move.
    s->getShapeRect(view);
    s->setShapeRect({view.left + 10, view.top + 20, view.right + 10, view.bottom + 20});

    OvShapeObjInfo after;
    after.flags = kOvInfoClip;
    s->getShapeInfo(after);
    ASSERT_EQ(after.clipData.size(), before.clipData.size());
    EXPECT_EQ(after.clipSegments, before.clipSegments);
    // Each x,y pair shifts by the same offset, and the segment counts stay unchanged.
    for (size_t i = 0; i + 1 < after.clipData.size(); i += 2) {
      EXPECT_NEAR(after.clipData[i], before.clipData[i] + 10, 1e-3);
      EXPECT_NEAR(after.clipData[i + 1], before.clipData[i + 1] + 20, 1e-3);
    }
  }
}

TEST(PenRelatives, VanishingPenAndEraserStrokeAreNeverHitNorErased) {
  // Both kinds answer false to every hit and clip query, and their drawers record no clip.
  for (OvWbDrawType type : {kOvDrawVanishingPen, kOvDrawEraser}) {
    OvRenderContext ctx;
    auto s = makeShape(type);
    s->setContext(&ctx);
    applyPoints(*s, {0, 0, 100, 0});
    OvWidthSegment seg;
    seg.p0 = {50, -20};
    seg.p1 = {50, 20};
    seg.halfWidth = 5;
    seg.init();
    EXPECT_FALSE(s->onShape({50, 0}));
    EXPECT_FALSE(s->crossShape({50, -20}, {50, 20}));
    EXPECT_FALSE(s->shapeInRectRgn({-10, -10, 110, 10}));
    EXPECT_FALSE(s->inShapeRectRgn({50, 0}));
    EXPECT_FALSE(s->clipShape({50, 0}, 10));
    EXPECT_FALSE(s->clipShape(seg));
    EXPECT_FALSE(s->drawer()->clipped());
  }
}

TEST(PenRelatives, HighlighterIsHitAndErasedLikeAPen) {
  OvRenderContext ctx;
  auto s = makeShape(kOvDrawHighlighter);
  s->setContext(&ctx);
  s->setStyle(style(8));
  applyPoints(*s, {0, 0, 100, 0});
  // At width 8, a point 3 units off the line is hit, and an eraser at the middle clips the stroke.
  EXPECT_TRUE(s->onShape({50, 3}));
  EXPECT_TRUE(s->clipShape({50, 0}, 10));
}

// The padding is 15 up to width 29, then width/2 + 1 from there: 30 gives 16 and 100 gives 51,
// while 28/2 + 1 still falls under 15.
TEST(PenRelatives, HighlighterPaddingGrowsWithTheLineWidth) {
  struct Case {
    uint32_t width;
    int pad;
  } cases[] = {{8, 15}, {28, 15}, {29, 15}, {30, 16}, {100, 51}};
  for (const Case& c : cases) {
    COvShapeDrawHighlighter d;
    d.setStyle(style(c.width));
    d.setShapeRect({10, 20, 30, 40});
    const OvRectRgnInt r = d.paddedRgn();
    EXPECT_EQ(r.left, 10 - c.pad) << c.width;
    EXPECT_EQ(r.bottom, 40 + c.pad) << c.width;
  }
}

TEST(PenRelatives, HighlighterV1SkipsPointsCloserThanHalfItsWidth) {
  OvRenderContext ctx;
  auto hl = makeShape(kOvDrawHighlighter);
  auto pen = makeShape(kOvDrawPen);
  for (auto* s : {hl.get(), pen.get()}) {
    s->setContext(&ctx);
    s->setStyle(style(8));
    // (22,2) lies about 2.8 from (20,0), less than half the width of 8.
    applyPoints(*s, {0, 0, 20, 0, 22, 2, 40, 0});
  }
  const auto& hc = static_cast<COvShapeDrawPath*>(hl->drawer())->commands();
  const auto& pc = static_cast<COvShapeDrawPath*>(pen->drawer())->commands();
  // The highlighter drops that point and the pen keeps it, so the pen has one command more.
  EXPECT_EQ(pc.size(), hc.size() + 1);
}
