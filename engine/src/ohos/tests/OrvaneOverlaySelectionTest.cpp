// The selection frame: handle hit tests, handle drags, moves of the whole selection, and the frame,
// handles and tracker on the drawing record.
#include <gtest/gtest.h>

#include "OverlayTestKit.h"
#include "window_manager/display_control.h"

using namespace overlaytest;
using namespace orvane::overlay;
using zv::platform::drawing::RecordedRect;

namespace {

class OverlaySelection : public ::testing::Test {
 protected:
  void SetUp() override { zv::platform::setDisplayDensityDpi(320); }  // handles of 16 px
  void TearDown() override { zv::platform::resetDisplay(); }
};

std::string str(const OvRectRgn& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

TEST_F(OverlaySelection, HandleSizeFollowsDisplayDensity) {
  struct Case {
    int32_t dpi;
    NativeDisplayManager_ErrorCode failure;
    float want;  // 8 vp in pixels
  } cases[] = {
      {320, DISPLAY_MANAGER_OK, 16},
      {160, DISPLAY_MANAGER_OK, 8},
      {480, DISPLAY_MANAGER_OK, 24},
      // A failed query, or a density that is no density, counts as 160 dpi.
      {480, DISPLAY_MANAGER_ERROR_SYSTEM_ABNORMAL, 8},
      {480, DISPLAY_MANAGER_ERROR_INVALID_SCREEN, 8},
      {0, DISPLAY_MANAGER_OK, 8},
      {-320, DISPLAY_MANAGER_OK, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " / " + std::to_string(c.failure));
    zv::platform::setDisplayDensityDpi(c.dpi);
    zv::platform::setDisplayFailure(c.failure);
    TestOverlay overlay;
    EXPECT_FLOAT_EQ(overlay.handleSize(), c.want);
  }
}

TEST_F(OverlaySelection, AnchorUnderPointByShapeKind) {
  const OvRectRgn r{100, 100, 200, 160};  // midX 150, midY 130; handles reach 8 px around each point
  struct Case {
    OvWbDrawType type;
    OvPoint point;
    AnchorType want;
  } cases[] = {
      {kOvDrawRect, {100, 100}, 7},
      {kOvDrawRect, {150, 100}, 6},
      {kOvDrawRect, {200, 100}, 5},
      {kOvDrawRect, {100, 130}, 8},
      {kOvDrawRect, {200, 130}, 4},
      {kOvDrawRect, {100, 160}, 1},
      {kOvDrawRect, {150, 160}, 2},
      {kOvDrawRect, {200, 160}, 3},
      {kOvDrawRect, {150, 130}, 11},
      {kOvDrawRect, {300, 300}, 0},
      // Handle bounds are included; just past them the point is inside, or outside, the region.
      {kOvDrawRect, {92, 92}, 7},
      {kOvDrawRect, {108, 108}, 7},
      {kOvDrawRect, {108.5f, 108}, 11},
      {kOvDrawRect, {91.5f, 100}, 0},
      {kOvDrawRect, {200, 168}, 3},
      {kOvDrawRect, {200, 168.5f}, 0},
      // Lines and arrows: both ends first, then the box handles, then the inside.
      {kOvDrawLine, {100, 100}, 9},
      {kOvDrawLine, {200, 160}, 10},
      {kOvDrawLine, {150, 100}, 6},
      {kOvDrawLine, {200, 100}, 5},
      {kOvDrawLine, {150, 130}, 11},
      {kOvDrawArrow, {104, 96}, 9},
      {kOvDrawArrow, {200, 160}, 10},
      {kOvDrawArrow, {100, 160}, 1},
      // Text: only its left and right handles.
      {kOvDrawText, {100, 130}, 8},
      {kOvDrawText, {200, 130}, 4},
      {kOvDrawText, {100, 100}, 11},
      {kOvDrawText, {150, 100}, 11},
      {kOvDrawText, {150, 95}, 0},
  };
  TestOverlay overlay;
  for (const Case& c : cases) {
    auto shape = std::make_shared<RegionShape>(c.type, r);
    EXPECT_EQ(overlay.anchorTypeWithPoint(c.point, shape), c.want)
        << "type " << c.type << " at " << c.point.x << "," << c.point.y;
  }
  EXPECT_EQ(overlay.anchorTypeWithPoint({100, 100}, nullptr), 0);
}

TEST(OverlayDrag, HandleDragsResizeAndMirror) {
  struct Case {
    AnchorType anchor;
    OvPoint d;
    OvRectRgn want;
    AnchorType wantAnchor;
  } cases[] = {
      {7, {150, 150}, {100, 100, 150, 150}, 3},  // corner past both edges: diagonal corner
      {2, {0, -100}, {0, -1, 100, 0}, 6},        // edge onto its opposite: pushed one past, swapped
      {2, {0, -150}, {0, -50, 100, 0}, 6},      {2, {0, 20}, {0, 0, 100, 120}, 2},
      {6, {0, 100}, {0, 100, 100, 101}, 2},     {4, {-30, 0}, {0, 0, 70, 100}, 4},
      {4, {-100, 0}, {-1, 0, 0, 100}, 8},       {8, {100, 0}, {100, 0, 101, 100}, 4},
      {8, {-10, 7}, {-10, 0, 100, 100}, 8},   // an edge moves on its own axis only
      {1, {150, 0}, {100, 0, 150, 100}, 3},   // across the right edge: horizontal mirror
      {1, {0, -150}, {0, -50, 100, 0}, 7},    // across the top: vertical mirror
      {5, {-100, -20}, {0, -20, 1, 100}, 7},  // onto the left edge: left pushed past, then mirrored
      {3, {-200, -200}, {-100, -100, 0, 0}, 7}, {3, {10, 20}, {0, 0, 110, 120}, 3},
      {9, {5, 6}, {5, 6, 100, 100}, 9},         {9, {200, 0}, {200, 0, 100, 100}, 9},  // line ends are never swapped
      {10, {-10, -20}, {0, 0, 90, 80}, 10},
  };
  for (const Case& c : cases) {
    OvRectRgn r{0, 0, 100, 100};
    AnchorType anchor = c.anchor;
    EXPECT_TRUE(dragRegion(r, anchor, c.d)) << "anchor " << c.anchor;
    EXPECT_EQ(str(r), str(c.want)) << "anchor " << c.anchor << " by " << c.d.x << "," << c.d.y;
    EXPECT_EQ(anchor, c.wantAnchor) << "anchor " << c.anchor << " by " << c.d.x << "," << c.d.y;
  }
  for (AnchorType other : {0, 11, 12, -1}) {
    OvRectRgn r{0, 0, 100, 100};
    AnchorType anchor = other;
    EXPECT_FALSE(dragRegion(r, anchor, {5, 5}));
    EXPECT_EQ(str(r), str({0, 0, 100, 100}));
  }
}

// "shape: region" for each step result, in order.
std::string movesOf(const std::vector<OrvaneShapeDrag>& moves) {
  std::string out;
  for (const OrvaneShapeDrag& m : moves) out += m.shape->getShapeId().id + ":" + str(m.region) + " ";
  return out;
}

std::string moved(const std::shared_ptr<RegionShape>& shape, const OvRectRgn& r) {
  return shape->getShapeId().id + ":" + str(r) + " ";
}

// The dashed frames a pass draws, one per selected shape, in selection order.
std::vector<RecordedRect> framesDrawn(TestOverlay& overlay) {
  CanvasOver target(400, 300);
  overlay.setCanvas(target.canvas);
  overlay.drawShapeBorder();
  overlay.setCanvas(nullptr);
  std::vector<RecordedRect> frames;
  for (const RecordedOperation& r : target.record(DrawOp::Rect))
    if (!r.pen.dashIntervals.empty()) frames.push_back(r.rect);
  return frames;
}

TEST_F(OverlaySelection, GestureContinuesWithTheMirroredHandle) {
  TestOverlay overlay;
  auto shape = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
  overlay.onSelectObject(shape);
  ASSERT_TRUE(overlay.inSelectObjects({0, 0}));
  EXPECT_EQ(overlay.currentAnchor(), 7);
  EXPECT_EQ(movesOf(overlay.dragObjects({150, 150})), moved(shape, {100, 100, 150, 150}));
  EXPECT_EQ(overlay.currentAnchor(), 3);
  // now the bottom-right corner follows the finger
  EXPECT_EQ(movesOf(overlay.dragObjects({160, 170})), moved(shape, {100, 100, 160, 170}));
  EXPECT_EQ(framesDrawn(overlay), (std::vector<RecordedRect>{{100, 100, 160, 170}}));
  EXPECT_EQ(shape->writes, 0);  // the caller hands the regions on; the overlay writes no shape
}

TEST_F(OverlaySelection, MoveDragsEachSelectedShapeOnce) {
  TestOverlay overlay;
  auto a = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
  auto b = std::make_shared<RegionShape>(kOvDrawEllipse, OvRectRgn{200, 0, 300, 100});
  overlay.onSelectObject(a);
  overlay.onSelectObjects({a, b, b, nullptr});  // already selected or repeated: kept once
  ASSERT_TRUE(overlay.inSelectObjects({250, 50}));
  EXPECT_EQ(overlay.currentAnchor(), 11);
  EXPECT_EQ(movesOf(overlay.dragObjects({260, 45})), moved(a, {10, -5, 110, 95}) + moved(b, {210, -5, 310, 95}));
  EXPECT_EQ(framesDrawn(overlay), (std::vector<RecordedRect>{{10, -5, 110, 95}, {210, -5, 310, 95}}));
}

// Each step's regions follow from where the drag began, not from the step before: a step handed
// over twice, or steps applied in another order, give the same regions.
TEST_F(OverlaySelection, DragStepsAreComputedFromTheDragsStart) {
  struct Case {
    OvPoint hit;
    std::vector<OvPoint> steps;
    OvRectRgn want;
  } cases[] = {
      {{50, 50}, {{60, 60}, {70, 55}, {65, 80}}, {15, 30, 115, 130}},            // a move
      {{100, 100}, {{120, 130}, {110, 110}, {90, 95}}, {0, 0, 90, 95}},           // the bottom-right handle
      {{0, 0}, {{150, 150}, {40, 40}, {20, 10}}, {20, 10, 100, 100}},              // crossed and back
  };
  for (const Case& c : cases) {
    auto forwards = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
    auto fresh = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
    TestOverlay overlay;
    overlay.onSelectObject(forwards);
    ASSERT_TRUE(overlay.inSelectObjects(c.hit));
    // The work thread applies each step's region to the shape one step late, as it may.
    std::vector<std::string> results;
    std::vector<OrvaneShapeDrag> late;
    for (OvPoint p : c.steps) {
      auto step = overlay.dragObjects(p);
      results.push_back(movesOf(step));
      for (const OrvaneShapeDrag& m : late) m.shape->setShapeRect(m.region);
      late = step;
    }
    EXPECT_EQ(results.back(), moved(forwards, c.want)) << c.hit.x;
    // Only the last step again, straight after the hit: the same region.
    TestOverlay once;
    once.onSelectObject(fresh);
    ASSERT_TRUE(once.inSelectObjects(c.hit));
    EXPECT_EQ(movesOf(once.dragObjects(c.steps.back())), moved(fresh, c.want)) << c.hit.x;
  }
}

TEST_F(OverlaySelection, LastSelectedShapeWinsAndMissesDragNothing) {
  TestOverlay overlay;
  auto under = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
  auto over = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{50, 50, 150, 150});
  overlay.onSelectObjects({under, over});
  // (100, 100) is the bottom-right corner of `under` and inside `over`: the later shape is tested first.
  ASSERT_TRUE(overlay.inSelectObjects({100, 100}));
  EXPECT_EQ(overlay.currentAnchor(), 11);
  ASSERT_TRUE(overlay.inSelectObjects({150, 150}));
  EXPECT_EQ(movesOf(overlay.dragObjects({160, 160})), moved(over, {50, 50, 160, 160}));

  EXPECT_FALSE(overlay.inSelectObjects({400, 400}));
  EXPECT_TRUE(overlay.dragObjects({410, 410}).empty());

  // A handle is the drag target (a move would drag nothing once the selection is empty).
  ASSERT_TRUE(overlay.inSelectObjects({160, 160}));
  EXPECT_EQ(overlay.currentAnchor(), 3);
  overlay.onUnSelectAll();
  EXPECT_FALSE(overlay.hasObjectSelected());
  EXPECT_TRUE(overlay.dragObjects({170, 170}).empty());
}

TEST_F(OverlaySelection, SelectObjectReplacesTheWholeSelection) {
  TestOverlay overlay;
  auto a = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100});
  auto b = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{200, 0, 300, 100});
  auto c = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 150, 100, 250});
  overlay.onSelectObjects({a, b});
  ASSERT_EQ(framesDrawn(overlay).size(), 2u);
  overlay.onSelectObject(c);
  EXPECT_EQ(framesDrawn(overlay), (std::vector<RecordedRect>{{0, 150, 100, 250}}));
  EXPECT_FALSE(overlay.inSelectObjects({50, 50}));
  EXPECT_FALSE(overlay.inSelectObjects({250, 50}));
  ASSERT_TRUE(overlay.inSelectObjects({50, 200}));
  EXPECT_EQ(movesOf(overlay.dragObjects({60, 210})), moved(c, {10, 160, 110, 260}));
  overlay.onSelectObject(nullptr);  // selects nothing
  EXPECT_FALSE(overlay.hasObjectSelected());
}

TEST_F(OverlaySelection, ShapeReplacedUnderItsIdIsFramedAndDraggedOnce) {
  TestOverlay overlay;
  auto stale = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{0, 0, 100, 100}, "same");
  auto other = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{200, 0, 300, 100});
  auto fresh = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{10, 10, 110, 110}, "same");
  overlay.onSelectObjects({stale, other});
  ASSERT_TRUE(overlay.inSelectObjects({0, 0}));  // the stale shape's top-left handle
  overlay.onSelectObjects({fresh});
  // The fresh object takes the stale one's place in the selection and as drag target.
  EXPECT_EQ(framesDrawn(overlay), (std::vector<RecordedRect>{{10, 10, 110, 110}, {200, 0, 300, 100}}));
  const auto step = overlay.dragObjects({5, 5});
  ASSERT_EQ(step.size(), 1u);
  EXPECT_EQ(step[0].shape, fresh);
  EXPECT_EQ(str(step[0].region), str({15, 15, 110, 110}));

  ASSERT_TRUE(overlay.inSelectObjects({60, 60}));
  EXPECT_EQ(overlay.currentAnchor(), 11);
  EXPECT_EQ(movesOf(overlay.dragObjects({70, 60})), moved(fresh, {25, 15, 120, 110}) + moved(other, {210, 0, 310, 100}));
}

TEST_F(OverlaySelection, FrameAndHandlesOnTheRecord) {
  const OvRectRgn r{100, 100, 200, 160};
  struct Case {
    OvWbDrawType type;
    std::vector<OvPoint> handles;
  } cases[] = {
      {kOvDrawRect, {{100, 100}, {150, 100}, {200, 100}, {100, 130}, {200, 130}, {100, 160}, {150, 160}, {200, 160}}},
      {kOvDrawLine, {{100, 100}, {200, 160}}},
      {kOvDrawArrow, {{100, 100}, {200, 160}}},
      {kOvDrawText, {{100, 130}, {200, 130}}},
  };
  for (const Case& c : cases) {
    TestOverlay overlay;
    CanvasOver target(320, 240);
    overlay.setCanvas(target.canvas);
    overlay.onSelectObject(std::make_shared<RegionShape>(c.type, r));
    overlay.drawShapeBorder();
    const auto rects = target.record(DrawOp::Rect);
    ASSERT_EQ(rects.size(), 1 + c.handles.size()) << "type " << c.type;
    EXPECT_EQ(rects[0].rect, (zv::platform::drawing::RecordedRect{100, 100, 200, 160}));
    EXPECT_EQ(rects[0].pen.color, 0xFF101010u);
    EXPECT_EQ(rects[0].pen.dashIntervals, (std::vector<float>{4, 4, 4, 4}));
    EXPECT_FALSE(rects[0].brush.attached);
    for (size_t i = 0; i < c.handles.size(); ++i) {
      const auto& h = rects[1 + i];
      EXPECT_EQ(h.rect, (zv::platform::drawing::RecordedRect{c.handles[i].x - 8, c.handles[i].y - 8, c.handles[i].x + 8,
                                                             c.handles[i].y + 8}))
          << "type " << c.type << " handle " << i;
      EXPECT_TRUE(h.pen.dashIntervals.empty());
      EXPECT_EQ(h.pen.color, 0xFF101010u);
      EXPECT_FLOAT_EQ(h.pen.width, 1.0f);
    }
  }
}

TEST_F(OverlaySelection, TrackerIsDashedAndHides) {
  TestOverlay overlay;
  CanvasOver target(320, 240);
  overlay.setCanvas(target.canvas);
  overlay.drawTracker();
  EXPECT_TRUE(target.record().empty());
  overlay.updateTrackRect({10, 20, 110, 90}, false);
  overlay.updateTrackRect({15, 25, 120, 95}, false);  // moves the same rectangle
  overlay.drawTracker();
  const auto rects = target.record(DrawOp::Rect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].rect, (zv::platform::drawing::RecordedRect{15, 25, 120, 95}));
  EXPECT_EQ(rects[0].pen.dashIntervals, (std::vector<float>{2, 2, 2, 2}));
  overlay.updateTrackRect({}, true);
  overlay.drawTracker();
  EXPECT_EQ(target.record().size(), 1u);
}

}  // namespace
