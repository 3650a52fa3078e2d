// Lines, arrows, rectangles, ellipses, arcs, curves, polylines and polygons: geometry, hit tests
// and erasing.
#include <gtest/gtest.h>

#include <cmath>

#include "ShapeTestKit.h"
#include "shapes/COvShapeDrawArrow.h"
#include "shapes/COvShapeDrawPolygon.h"

using namespace shapetest;

namespace {

// A query point and whether onShape must answer true for it.
struct Hit {
  float x, y;
  bool hit;
};

// Style is set before the points, and the shape keeps a pointer to the caller's context, so later
// zoom or offset changes on ctx reach its hit tests. Defaults: width 4, no fill.
std::unique_ptr<COvShapeBase> shapeWith(OvWbDrawType type, OvRenderContext& ctx, const std::vector<float>& pts,
                                        OvFillType fill = kOvFillNone, uint32_t width = 4) {
  auto s = makeShape(type);
  s->setContext(&ctx);
  s->setStyle(style(width, fill));
  applyPoints(*s, pts);
  return s;
}

// The point is streamed into the failure message, so a failing case names its coordinates.
void expectHits(COvShapeBase& s, std::initializer_list<Hit> hits) {
  for (const Hit& h : hits) EXPECT_EQ(s.onShape({h.x, h.y}), h.hit) << "(" << h.x << ", " << h.y << ")";
}

// Builds an eraser sweep from a to b; init is called only after both ends and the half width are
// set.
OvWidthSegment sweep(OvPoint a, OvPoint b, float halfWidth) {
  OvWidthSegment s;
  s.p0 = a;
  s.p1 = b;
  s.halfWidth = halfWidth;
  s.init();
  return s;
}

}  // namespace

TEST(LineShape, ShapeRectKeepsTheDirection) {
  OvRenderContext ctx;
  auto line = makeShape(kOvDrawLine);
  line->setContext(&ctx);
  // For a line, {100, 50, 20, 80} keeps (100, 50) as the first point. The region is still ordered
  // (left 20), but getShapeRect hands back the drag direction, left 100 and right 20.
  line->setShapeRect({100, 50, 20, 80});
  EXPECT_FLOAT_EQ(line->points()[0].x, 100);
  EXPECT_FLOAT_EQ(line->points()[1].y, 80);
  EXPECT_FLOAT_EQ(line->region().left, 20);
  EXPECT_FLOAT_EQ(line->region().bottom, 80);
  OvRectRgn r;
  line->getShapeRect(r);
  EXPECT_FLOAT_EQ(r.left, 100);
  EXPECT_FLOAT_EQ(r.top, 50);
  EXPECT_FLOAT_EQ(r.right, 20);
  EXPECT_FLOAT_EQ(r.bottom, 80);
}

// Lines and arrows measure the hit distance in view units, whatever the zoom.
TEST(LineShape, HitTestInViewUnits) {
  OvRenderContext ctx;
  auto line = shapeWith(kOvDrawLine, ctx, {0, 0, 100, 0});
  // The tolerance is 10: 10 units beside the line hits and 10.5 misses, and past the start the
  // same 10 holds, at (-10, 0).
  expectHits(*line, {{50, 10, true}, {50, 10.5f, false}, {-10, 0, true}, {-10.5f, 0, false}});
  // At scale 2 the same 10 and 10.5 offsets decide, so the tolerance stays 10 view units (5 board
  // units). A point along the line is still not inside it.
  ctx.scale = {2, 2};  // the line now spans 0..200 in the view; the tolerance stays 10
  expectHits(*line, {{100, 10, true}, {100, 10.5f, false}});
  EXPECT_FALSE(line->inShapeRectRgn({50, 0}));
}

TEST(LineShape, VisibleOnceTheEndLeavesTheStart) {
  OvRenderContext ctx;
  // For each of these kinds, a start point alone, or an end equal to the start, is not visible;
  // only an end that moves away makes the shape visible.
  for (OvWbDrawType type : {kOvDrawLine, kOvDrawArrow, kOvDrawRect, kOvDrawEllipse, kOvDrawArc, kOvDrawCurve}) {
    auto s = makeShape(type);
    s->setContext(&ctx);
    s->setStartPoint({5, 5});
    EXPECT_FALSE(s->getVisible()) << type;
    s->setEndPoint({5, 5});
    EXPECT_FALSE(s->getVisible()) << type;
    s->setEndPoint({50, 30});
    EXPECT_TRUE(s->getVisible()) << type;
  }
}

// Lines, arrows, rectangles and ellipses are removed whole; nothing is left to draw.
TEST(WholeErasing, TouchedBoxShapesLeaveNothingToDraw) {
  // near must be within the eraser radius 5 used below; far must not be.
  struct Case {
    OvWbDrawType type;
    OvFillType fill;
    OvPoint near, far;
  } cases[] = {
      {kOvDrawLine, kOvFillNone, {50, 3}, {50, 30}},
      {kOvDrawArrow, kOvFillNone, {50, 3}, {50, 30}},
      {kOvDrawRect, kOvFillNone, {50, 25}, {150, 25}},  // the interior counts
      {kOvDrawRect, kOvFillColor, {98, 52}, {120, 80}},
      {kOvDrawEllipse, kOvFillNone, {50, 25}, {0, 0}},
      {kOvDrawEllipse, kOvFillColor, {50, 52}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    OvRenderContext ctx;
    auto s = shapeWith(c.type, ctx, c.type == kOvDrawLine || c.type == kOvDrawArrow ? std::vector<float>{0, 0, 100, 0}
                                                                                     : std::vector<float>{0, 0, 100, 50},
                       c.fill);
    // The miss comes first, to show it leaves the drawer unmarked before the hit marks it.
    EXPECT_FALSE(s->clipShape(c.far, 5));
    EXPECT_FALSE(s->drawer()->clipped());
    EXPECT_TRUE(s->clipShape(c.near, 5));
    EXPECT_TRUE(s->drawer()->clipped());
    // Drawing after a whole erase, with a null backend, leaves no vertices.
    s->drawer()->draw(nullptr);
    EXPECT_TRUE(s->drawer()->vertices().empty());
  }
}

TEST(WholeErasing, EraserSweepAcrossALineRemovesIt) {
  OvRenderContext ctx;
  auto line = shapeWith(kOvDrawLine, ctx, {0, 0, 100, 0});
  // The first sweep stops at y 10, 8 units clear of the line even with half width 2. The second
  // passes y 0 at x 50.
  EXPECT_FALSE(line->clipShape(sweep({50, 20}, {50, 10}, 2)));
  EXPECT_TRUE(line->clipShape(sweep({50, 20}, {50, -20}, 2)));  // crosses the line between its ends
}

// The head is 3 * sqrt(3) half widths tall: length 20 at width 4 (10.39) has a shaft.
TEST(ArrowShape, HeadAndShaftGeometry) {
  // Widths 4 and 2 have half widths 2 and 1, so the heads are 10.39 and 5.196 tall.
  struct Case {
    float length;
    uint32_t width;
    bool shaft;
    float headBase;  // distance of the head's base from the tip
  } cases[] = {
      {20, 4, true, 5.196152f * 2},
      {100, 2, true, 5.196152f},
      {10, 4, false, 10},  // 10 < 10.39: one triangle of height 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    COvShapeDrawArrow d;
    OvRenderContext ctx;
    d.setContext(&ctx);
    d.setStyle(style(c.width));
    d.updatePoints(OvPoint{0, 0}, OvPoint{c.length, 0});
    ASSERT_TRUE(d.setupVertex());
    const auto& v = d.vertices();
    // The triangle takes three vertices; any more belong to the shaft.
    EXPECT_EQ(v.size() > 3, c.shaft);
    EXPECT_FLOAT_EQ(v[0].x, c.length);  // the tip first
    // Vertices 1 and 2 are the base corners, both headBase back from the tip.
    EXPECT_NEAR(v[1].x, c.length - c.headBase, 1e-4);
    EXPECT_NEAR(v[2].x, c.length - c.headBase, 1e-4);
    if (c.shaft) {
      // The shaft's strip ends at the head's base.
      float maxX = 0;
      for (size_t i = 3; i < v.size(); ++i) maxX = std::max(maxX, v[i].x);
      // Length 20 at width 4: 20 - 5.196152 * 2 = 9.608. Length 100 at width 2: 94.804.
      EXPECT_NEAR(maxX, c.length - 5.196152f * static_cast<float>(c.width) * 0.5f, 1e-3);
    }
  }
}

TEST(RectShape, OutlineAndFilledHitTests) {
  OvRenderContext ctx;
  auto outline = shapeWith(kOvDrawRect, ctx, {0, 0, 100, 50});
  // Width 4, box 0..100 by 0..50: the centre misses; 5 inside the left edge hits; 8 below the
  // bottom hits and 11 misses. (-9, -9), about 12.7 from the corner, still hits.
  expectHits(*outline, {{50, 25, false}, {5, 25, true}, {50, 58, true}, {50, 61, false}, {-9, -9, true}});
  auto filled = shapeWith(kOvDrawRect, ctx, {0, 0, 100, 50}, kOvFillColor);
  // Filled, the area counts but the band outside does not: the centre hits and 8 below the bottom
  // misses.
  expectHits(*filled, {{50, 25, true}, {50, 58, false}});
}

TEST(RectShape, DragDirectionIsKeptAndTheOutlineStartsThere) {
  OvRenderContext ctx;
  // The drag runs from (100, 50) to (0, 0); the points keep that order while the region is
  // ordered.
  auto r = shapeWith(kOvDrawRect, ctx, {100, 50, 0, 0});
  EXPECT_FLOAT_EQ(r->points()[0].x, 100);
  EXPECT_FLOAT_EQ(r->region().left, 0);
  EXPECT_FLOAT_EQ(r->region().bottom, 50);
  ASSERT_FALSE(r->drawer()->pathPoints().empty());
  // The outline path starts at the drag's start, (100, 50).
  EXPECT_FLOAT_EQ(r->drawer()->pathPoints()[0].x, 100);
  EXPECT_FLOAT_EQ(r->drawer()->pathPoints()[0].y, 50);
  EXPECT_TRUE(r->closed());
}

TEST(EllipseShape, RingAndFilledHitTests) {
  OvRenderContext ctx;
  auto ring = shapeWith(kOvDrawEllipse, ctx, {0, 0, 100, 50});
  // Centre (50, 25), radii 50 and 25. The centre misses. 1 inside the top hits, and 12 above it
  // misses. 9 left of the leftmost point hits.
  expectHits(*ring, {{50, 25, false}, {50, 1, true}, {50, -12, false}, {-9, 25, true}});
  auto filled = shapeWith(kOvDrawEllipse, ctx, {0, 0, 100, 50}, kOvFillColorBorder);
  // kOvFillColorBorder counts as filled: the centre hits, and 1 outside the top misses.
  expectHits(*filled, {{50, 25, true}, {50, -1, false}});
  // The first segment crosses the top point (50, 0); the second stays inside the ring.
  EXPECT_TRUE(ring->crossShape({50, -10}, {50, 10}));
  EXPECT_FALSE(ring->crossShape({40, 20}, {60, 30}));
}

// A zero-width or zero-height ellipse is hit and erased like the segment it collapses to.
TEST(EllipseShape, ZeroRadiusBehavesAsItsSegment) {
  for (OvFillType fill : {kOvFillNone, kOvFillColor}) {
    OvRenderContext ctx;
    // The flat ellipse lies along y 20 from x 0 to 100. 9 beside it hits and 11 misses, and 15
    // past the end misses.
    auto flat = shapeWith(kOvDrawEllipse, ctx, {0, 20, 100, 20}, fill);
    expectHits(*flat, {{50, 20, true}, {50, 29, true}, {50, 31, false}, {115, 20, false}});
    auto point = shapeWith(kOvDrawEllipse, ctx, {30, 30, 30, 30}, fill);
    // A point ellipse at (30, 30): (35, 35), about 7.1 away, hits, and 15 away misses.
    expectHits(*point, {{30, 30, true}, {35, 35, true}, {45, 30, false}});
    // With radius 5, 20 away does not erase and 4 away does, with or without fill.
    EXPECT_FALSE(flat->clipShape({50, 40}, 5));
    EXPECT_TRUE(flat->clipShape({50, 24}, 5));
  }
}

TEST(ArcShape, AnchorAndControlPointFollowTheDrag) {
  OvRenderContext ctx;
  auto arc = makeShape(kOvDrawArc);
  arc->setContext(&ctx);
  arc->setStartPoint({0, 0});
  arc->setEndPoint({100, 100});
  std::vector<OvPoint> anchors;
  arc->getAnchors(anchors);
  ASSERT_EQ(anchors.size(), 1u);
  // The drag (0, 0) to (100, 100) puts the single anchor at (75, 25).
  EXPECT_FLOAT_EQ(anchors[0].x, 75);
  EXPECT_FLOAT_EQ(anchors[0].y, 25);
  const auto& cmds = arc->drawer()->pathPoints();
  // The drawer builds its path during the drag, with at least three entries.
  ASSERT_GE(cmds.size(), 3u);

  auto curve = makeShape(kOvDrawCurve);
  curve->setContext(&ctx);
  curve->setStartPoint({0, 0});
  curve->setEndPoint({90, 90});
  curve->getAnchors(anchors);
  ASSERT_EQ(anchors.size(), 2u);
  // The drag (0, 0) to (90, 90) gives anchors (30, 60) and (60, 30): one third and two thirds of
  // the drag, with x and y taking opposite fractions.
  EXPECT_NEAR(anchors[0].x, 30, 1e-4);
  EXPECT_NEAR(anchors[0].y, 60, 1e-4);
  EXPECT_NEAR(anchors[1].x, 60, 1e-4);
  EXPECT_NEAR(anchors[1].y, 30, 1e-4);
}

// The region covers the bulge, so the eraser's bounds check and selection reach it.
TEST(ArcShape, RegionIncludesTheBulgeAndTheEraserReachesIt) {
  OvRenderContext ctx;
  auto arc = shapeWith(kOvDrawArc, ctx, {0, 0, 50, 60, 100, 0});
  // The bottom is within 0.5 of the anchor's y 60, so the curve runs through the anchor and the
  // region covers it.
  EXPECT_NEAR(arc->region().bottom, 60, 0.5);  // the curve passes through the anchor
  EXPECT_TRUE(arc->onShape({50, 60}));
  EXPECT_TRUE(arc->inShapeRectRgn({50, 55}));
  // A sweep that ends at the anchor erases and marks the drawer clipped.
  EXPECT_TRUE(arc->clipShape(sweep({40, 60}, {50, 60}, 4)));
  EXPECT_TRUE(arc->drawer()->clipped());

  // The curve runs through its two inner points, (30, -40) and (70, 40), so the region reaches
  // past -39 and 39, while (50, -30) between them misses.
  auto curve = shapeWith(kOvDrawCurve, ctx, {0, 0, 30, -40, 70, 40, 100, 0});
  EXPECT_LT(curve->region().top, -39);
  EXPECT_GT(curve->region().bottom, 39);
  EXPECT_TRUE(curve->onShape({30, -40}));
  EXPECT_TRUE(curve->onShape({70, 40}));
  EXPECT_FALSE(curve->onShape({50, -30}));
}

TEST(ArcShape, WrongSizedDataIsIgnoredAndMovesLeaveTheAnchor) {
  OvRenderContext ctx;
  auto arc = shapeWith(kOvDrawArc, ctx, {0, 0, 50, 60, 100, 0});
  // Seven floats are not the arc's six, so the data is ignored and the anchor keeps y 60.
  arc->setPointData({1, 2, 3, 4, 5, 6, 7});
  EXPECT_FLOAT_EQ(arc->points()[1].y, 60);
  // The rect moves only the ends, to x 10 and 110; the middle anchor keeps x 50.
  arc->setShapeRect({10, 0, 110, 0});
  EXPECT_FLOAT_EQ(arc->points()[0].x, 10);
  EXPECT_FLOAT_EQ(arc->points()[2].x, 110);
  EXPECT_FLOAT_EQ(arc->points()[1].x, 50);
}

TEST(ArcShape, ErasedPiecewise) {
  OvRenderContext ctx;
  auto arc = shapeWith(kOvDrawArc, ctx, {0, 0, 50, 0, 100, 0});
  // A straight arc erased at its middle leaves one clip segment on each side of the cut.
  EXPECT_TRUE(arc->clipShape({50, 0}, 5));
  OvShapeObjInfo info;
  info.flags = kOvInfoClip;
  arc->getShapeInfo(info);
  EXPECT_EQ(info.clipSegments.size(), 2u);
}

TEST(PolylineShape, RubberBandAndPreRegion) {
  OvRenderContext ctx;
  auto pl = makeShape(kOvDrawPolyline);
  // The cast reaches preRegion, which the base type does not offer.
  auto* poly = static_cast<COvShapePolyline*>(pl.get());
  pl->setContext(&ctx);
  pl->setStartPoint({0, 0});
  pl->setEndPoint({50, 80});
  // The rubber-band end at (50, 80) stretches the region. Moving it back to y 10 shrinks it, so
  // the region is rebuilt rather than grown.
  EXPECT_FLOAT_EQ(pl->region().bottom, 80);
  pl->setEndPoint({50, 10});
  EXPECT_FLOAT_EQ(pl->region().bottom, 10);  // recomputed from the fixed vertices
  // addPoint fixes the vertex, and the next setEndPoint moves a new end, giving three points.
  pl->addPoint({60, 10});
  pl->setEndPoint({60, 40});
  EXPECT_EQ(pl->points().size(), 3u);
  // preRegion covers every point but the last: right 50 here, and right 10 after applyPoints,
  // while the full region reaches 100.
  EXPECT_FLOAT_EQ(poly->preRegion().right, 50);
  EXPECT_TRUE(pl->getVisible());

  applyPoints(*pl, {0, 0, 10, 10, 100, 100});
  EXPECT_FLOAT_EQ(poly->preRegion().right, 10);
  EXPECT_FLOAT_EQ(pl->region().right, 100);
}

TEST(PolygonShape, SnapsOntoTheFirstPointWithinTenUnits) {
  struct Case {
    OvPoint end;
    bool closes;
  } cases[] = {{{6, 8}, true}, {{6, 8.1f}, false}};
  for (const Case& c : cases) {
    OvRenderContext ctx;
    auto pg = makeShape(kOvDrawPolygon);
    pg->setContext(&ctx);
    pg->setStartPoint({0, 0});
    pg->addPoint({100, 0});
    pg->addPoint({100, 100});
    pg->setEndPoint(c.end);
    EXPECT_EQ(pg->closed(), c.closes) << c.end.y;
    // The drawer's readyToClose agrees with closed() in both cases.
    EXPECT_EQ(static_cast<COvShapeDrawPolygon*>(pg->drawer())->readyToClose(), c.closes);
    if (c.closes) {
      // When it closes, the last point snaps onto the first point, x 0.
      EXPECT_FLOAT_EQ(pg->points().back().x, 0);
      pg->setEndPoint({50, 60});  // moving away reopens
      EXPECT_FALSE(pg->closed());
    }
  }
}

// A ray through a vertex counts that vertex once: (10, 10) is inside the triangle.
TEST(PolygonShape, FilledInsideTestCountsVerticesOnce) {
  OvRenderContext ctx;
  // The triangle (0, 0), (100, 0), (0, 100) closes by repeating its first point.
  auto tri = shapeWith(kOvDrawPolygon, ctx, {0, 0, 100, 0, 0, 100, 0, 0}, kOvFillColor);
  ASSERT_TRUE(tri->closed());
  // (60, 50) lies beyond the hypotenuse x + y = 100; (50, 49) is just inside it, and (-1, 50) is
  // left of the edge x 0.
  expectHits(*tri, {{10, 20, true}, {10, 10, true}, {60, 50, false}, {1, 1, true}, {-1, 50, false}, {50, 49, true}});
  // A filled polygon reports no erase here, for a circle of radius 20 that reaches edges 10 away
  // or for a sweep across its inside.
  EXPECT_FALSE(tri->clipShape({10, 10}, 20));
  EXPECT_FALSE(tri->clipShape(sweep({0, 10}, {50, 10}, 5)));
}

TEST(PolygonShape, OutlineHitWalksConsecutivePointsAndIsErasedPiecewise) {
  OvRenderContext ctx;
  // Without a repeated first point the polygon stays open.
  auto tri = shapeWith(kOvDrawPolygon, ctx, {0, 0, 100, 0, 0, 100});
  // (1, 50) is beside the closing side from (0, 100) to (0, 0) and still misses: only consecutive
  // points are joined. The inside point (10, 20) misses too.
  expectHits(*tri, {{50, 1, true}, {1, 50, false}, {10, 20, false}});
  // Erasing the middle of the first side cuts the outline and marks its drawer.
  EXPECT_TRUE(tri->clipShape({50, 0}, 5));
  EXPECT_TRUE(tri->drawer()->clipped());
}
