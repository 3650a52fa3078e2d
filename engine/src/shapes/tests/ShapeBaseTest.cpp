// The shape base: region, coordinate mapping, records in and out, default hit tests.
#include <gtest/gtest.h>

#include "ShapeTestKit.h"

using namespace shapetest;

namespace {

// Expected region edges in left, top, right, bottom order, so tests can write them as brace lists
// that read like OvRectRgn literals.
struct RectCase {
  float l, t, r, b;
};

// Compares each edge separately with EXPECT_FLOAT_EQ, so a failure names the edge that is wrong
// and the test keeps running.
void expectRgn(const OvRectRgn& g, RectCase e) {
  EXPECT_FLOAT_EQ(g.left, e.l);
  EXPECT_FLOAT_EQ(g.top, e.t);
  EXPECT_FLOAT_EQ(g.right, e.r);
  EXPECT_FLOAT_EQ(g.bottom, e.b);
}


}  // namespace

TEST(ShapeBase, StartAndEndPointSpanTheRegion) {
  COvShapeBase s({{"u", "a"}, "1"}, "p", {"u", "a"});
  s.setStartPoint({5, 7});
  s.setEndPoint({1, 9});
  // Start (5, 7) and end (1, 9) become left 1, top 7, right 5, bottom 9: the region is spanned by
  // the two points whatever their order.
  expectRgn(s.region(), {1, 7, 5, 9});
}

TEST(ShapeBase, SetShapeRectOrdersLeftRightAndReportsToTheSink) {
  COvShapeBase s({{"u", "a"}, "1"}, "p", {"u", "a"});
  OvRenderContext ctx;
  RecordingSink sink;
  ctx.sink = &sink;
  s.setContext(&ctx);
  // Input {10, 20, 0, 5}: left and right are exchanged to 0 and 10, but top 20 and bottom 5 stay
  // as given, so the sink gets y 20 and height 5 - 20 = -15.
  s.setShapeRect({10, 20, 0, 5});
  expectRgn(s.region(), {0, 20, 10, 5});
  // The sink reached through the context gets exactly one rectangle for this one setShapeRect.
  ASSERT_EQ(sink.rects.size(), 1u);
  EXPECT_FLOAT_EQ(sink.rects[0].x, 0);
  EXPECT_FLOAT_EQ(sink.rects[0].y, 20);
  EXPECT_FLOAT_EQ(sink.rects[0].width, 10);
  EXPECT_FLOAT_EQ(sink.rects[0].height, -15);
}

TEST(ShapeBase, GetShapeRectMapsToTheViewWithAndWithoutMirror) {
  COvShapeBase s({{"u", "a"}, "1"}, "p", {"u", "a"});
  OvRenderContext ctx;
  ctx.scale = {2, 2};
  ctx.viewOffset = {100, 50};
  ctx.boardWidth = 300;
  s.setShapeRect({110, 60, 120, 70});  // no context yet: stored as given
  s.setContext(&ctx);
  OvRectRgn r;
  s.getShapeRect(r);
  // Each edge is (board - offset) * scale: (110 - 100) * 2 = 20, (60 - 50) * 2 = 20, (120 - 100) *
  // 2 = 40, (70 - 50) * 2 = 40.
  expectRgn(r, {20, 20, 40, 40});
  ctx.hflip = true;
  s.getShapeRect(r);
  // The mirrored values fit (300 - x - 100) * 2 with the ends exchanged: x 120 gives left 160, and
  // x 110 gives right 180.
  expectRgn(r, {160, 20, 180, 40});
  // The point mappings are each other's inverse, mirrored or not.
  OvPoint p{123.5f, 77};
  // The round trip runs with hflip still set, so it covers the mirrored mapping.
  s.transPointToViewCoord(p);
  s.transPointToWbCoord(p);
  EXPECT_FLOAT_EQ(p.x, 123.5f);
  EXPECT_FLOAT_EQ(p.y, 77);
}

TEST(ShapeBase, EdgesCountForOnShapeAndCornerTouchCountsForCrossing) {
  COvShapeBase s({{"u", "a"}, "1"}, "p", {"u", "a"});
  OvRenderContext ctx;
  s.setContext(&ctx);
  s.setShapeRect({0, 0, 100, 50});
  // The corner (100, 50) is on the shape, and half a unit past it is not: the default test takes
  // the region with its edges and no tolerance.
  EXPECT_TRUE(s.onShape({100, 50}));
  EXPECT_FALSE(s.onShape({100.5f, 50}));
  // The default crossing test looks at the region's border, not its area, so a segment that stays
  // inside it does not cross.
  EXPECT_TRUE(s.crossShape({90, 60}, {110, 40}));   // through the corner (100, 50)
  EXPECT_FALSE(s.crossShape({10, 10}, {20, 20}));   // wholly inside
  // The rectangle must contain the whole region; moving its left edge to 1 leaves the region's
  // left edge 0 outside.
  EXPECT_TRUE(s.shapeInRectRgn({-1, -1, 101, 51}));
  EXPECT_FALSE(s.shapeInRectRgn({1, -1, 101, 51}));
}

TEST(ShapeBase, RecordFlagsAreMaskedByKindAndClipBitNeedsAnErasedShape) {
  auto line = makeShape(kOvDrawLine);
  OvRenderContext ctx;
  line->setContext(&ctx);
  OvShapeObjInfo info;
  // All eleven low bits are asked for, but the line answers 0x3FB, which is 0x7FF with 0x004 and
  // 0x400 cleared.
  info.flags = 0x7FF;
  line->getShapeInfo(info);
  EXPECT_EQ(info.flags, 0x3FB);
  EXPECT_EQ(info.type, kOvDrawLine);
  // Page and user come from the fixed arguments that makeShape passes.
  EXPECT_EQ(info.pageId, "doc0-1");
  EXPECT_EQ(info.user.userId, "u1");
  // Nothing was erased, so there is no clip data.
  EXPECT_TRUE(info.clipData.empty());
}

TEST(ShapeBase, ATextRecordDoesNotApplyStyle) {
  auto line = makeShape(kOvDrawLine);
  OvShapeObjInfo info;
  // The record claims a different kind: its style is skipped, but its points are still taken (the
  // second point's x becomes 3).
  info.type = kOvDrawText;
  info.flags = kOvInfoStyle | kOvInfoPoints;
  info.points = {1, 2, 3, 4};
  info.style = style(9);
  line->setShapeInfo(info);
  OvShapeObjStyle got;
  line->getStyle(got);
  EXPECT_NE(got.lineWidth, 9u);
  EXPECT_FLOAT_EQ(line->points()[1].x, 3);
  // The same record with the line's own type now applies width 9.
  info.type = kOvDrawLine;
  line->setShapeInfo(info);
  line->getStyle(got);
  EXPECT_EQ(got.lineWidth, 9u);
}

TEST(ShapeBase, EraserSegmentBesideTheRegionLeavesTheDrawerAlone) {
  auto pen = makeShape(kOvDrawPen);
  OvRenderContext ctx;
  pen->setContext(&ctx);
  // The pen runs from (100, 100) to (200, 100), and the eraser segment ends at x 50, so it stays
  // 50 units short of the stroke.
  applyPoints(*pen, {100, 100, 200, 100});
  OvWidthSegment seg;
  seg.p0 = {0, 100};
  seg.p1 = {50, 100};
  seg.halfWidth = 10;
  // init runs after both ends and the half width are set, as in sweep in the kinds tests.
  seg.init();
  EXPECT_FALSE(pen->clipShape(seg));
  EXPECT_FALSE(pen->drawer()->clipped());
}

// Every kind: a record with every part goes in, and the same points, style, order, visibility and
// version come back out with the kind's own type.
TEST(ShapeBase, EveryKindRoundTripsItsRecord) {
  // Points are flat x, y pairs; the polygon repeats its first point to close.
  struct Case {
    OvWbDrawType type;
    std::vector<float> points;
  } cases[] = {
      {kOvDrawPen, {0, 0, 10, 5, 30, 20}},       {kOvDrawLine, {0, 0, 40, 30}},
      {kOvDrawRect, {0, 0, 40, 30}},               {kOvDrawEllipse, {0, 0, 40, 30}},
      {kOvDrawEraser, {0, 0, 10, 5, 30, 20}},    {kOvDrawArrow, {0, 0, 40, 30}},
      {kOvDrawPolyline, {0, 0, 10, 30, 40, 0}},  {kOvDrawPolygon, {0, 0, 40, 0, 40, 30, 0, 0}},
      {kOvDrawArc, {0, 0, 30, 10, 40, 40}},      {kOvDrawCurve, {0, 0, 10, 30, 30, 10, 40, 40}},
      {kOvDrawVanishingPen, {0, 0, 10, 5, 30, 20}}, {kOvDrawHighlighter, {0, 0, 10, 5, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto shape = makeShape(c.type);
    OvRenderContext ctx;
    shape->setContext(&ctx);
    OvShapeObjInfo in;
    in.type = c.type;
    in.points = c.points;
    // Only the rectangle gets a fill; the other kinds use kOvFillNone.
    in.style = style(6, c.type == kOvDrawRect ? kOvFillColor : kOvFillNone, {0.1f, 0.2f, 0.3f, 1});
    in.order = kOvOrderFront;
    in.orderTime = "17";
    in.visible = true;
    in.fmtVersion = kOvPointsFmtV1;
    in.rotation = 90;
    in.hflip = true;
    // Every bit but region and clip is set, so the record carries every other part.
    in.flags = 0x7FF & ~(kOvInfoRegion | kOvInfoClip);
    shape->setShapeInfo(in);

    OvShapeObjInfo out;
    // All eleven bits are asked for; every kind in the list must answer 0x3FB.
    out.flags = 0x7FF;
    shape->getShapeInfo(out);
    EXPECT_EQ(out.type, c.type);
    EXPECT_EQ(out.flags, 0x3FB);
    EXPECT_EQ(out.points, c.points);
    EXPECT_EQ(out.rotation, 90u);
    EXPECT_TRUE(out.hflip);
    EXPECT_EQ(out.style.lineWidth, 6u);
    EXPECT_FLOAT_EQ(out.style.lineColor.b, 0.3f);
    EXPECT_EQ(out.order, kOvOrderFront);
    EXPECT_EQ(out.orderTime, "17");
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.fmtVersion, kOvPointsFmtV1);

    // Applying the described record to a fresh shape gives the same description.
    auto copy = makeShape(c.type);
    copy->setContext(&ctx);
    // The output record, flags included, goes into a fresh shape, so this second pass applies the
    // same parts.
    copy->setShapeInfo(out);
    OvShapeObjInfo again;
    again.flags = 0x7FF;
    copy->getShapeInfo(again);
    ASSERT_EQ(again.points.size(), out.points.size());
    // Points need only agree within 1e-4; the region's left and bottom must match exactly.
    for (size_t i = 0; i < out.points.size(); ++i) EXPECT_NEAR(again.points[i], out.points[i], 1e-4);
    EXPECT_FLOAT_EQ(again.rgn.left, out.rgn.left);
    EXPECT_FLOAT_EQ(again.rgn.bottom, out.rgn.bottom);
  }
}
