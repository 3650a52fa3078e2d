// Positions from peers that are NaN or infinite: cursors, laser points, hit points and drags, shape
// regions and the tracker are refused before they reach the drawing library, whose float-to-int
// conversions they would otherwise hit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OverlayTestKit.h"
#include "ffrt/timer_control.h"

using namespace overlaytest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kBadValues[] = {kNaN, kInf, -kInf};

OrvaneCursor peerCursor(const std::string& user, float x, float y) {
  return cursor(user, user, x, y, kOrvaneCursorSelect, kOrvaneAlignLeft);
}

// Every draw routine of a pass on a fresh canvas; the record of what reached the canvas.
std::vector<RecordedOperation> paintAll(TestOverlay& overlay) {
  CanvasOver target(200, 200);
  overlay.setCanvas(target.canvas);
  overlay.drawShapeBorder();
  overlay.drawTracker();
  overlay.drawCursor();
  overlay.drawLaser();
  overlay.setCanvas(nullptr);
  return target.record();
}

bool allFinite(const std::vector<RecordedOperation>& ops) {
  for (const RecordedOperation& r : ops) {
    for (float v : {r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.x, r.y})
      if (!std::isfinite(v)) return false;
    for (const auto& s : r.path)
      if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.ctrlX) || !std::isfinite(s.ctrlY))
        return false;
  }
  return true;
}

TEST(OverlayNonFinite, CursorsAtNonFinitePositionsAreRefused) {
  for (float bad : kBadValues) {
    SCOPED_TRACE(bad);
    TestOverlay overlay;
    overlay.onCursorAdded(peerCursor("x", bad, 50));
    overlay.onCursorUpdated(peerCursor("y", 50, bad));  // an update that would add
    EXPECT_TRUE(paintAll(overlay).empty());

    overlay.onCursorAdded(peerCursor("z", 40, 60));
    overlay.onCursorUpdated(peerCursor("z", bad, bad));  // the cursor stays where it was
    const auto ops = paintAll(overlay);
    ASSERT_FALSE(ops.empty());
    EXPECT_TRUE(allFinite(ops));
    const RecordedOperation& picture = ops.front();
    ASSERT_EQ(picture.op, DrawOp::PixelMapRect);
    EXPECT_FLOAT_EQ(picture.rect.left, 40 - 12);  // select cursor hotspot (12, 12)
    EXPECT_FLOAT_EQ(picture.rect.top, 60 - 12);
  }
}

TEST(OverlayNonFinite, LaserPointsAtNonFinitePositionsAreRefused) {
  ASSERT_TRUE(zv::platform::setFfrtManualTime(true));
  for (float bad : kBadValues) {
    SCOPED_TRACE(bad);
    TestOverlay overlay([] { return int64_t{1000}; });
    overlay.showLaser(true);
    overlay.enableLaserTrail(true);
    overlay.onUpdateLaser({bad, 30});
    overlay.onUpdateLaser({30, bad});
    EXPECT_TRUE(paintAll(overlay).empty());
    EXPECT_FALSE(overlay.laserTimerRunning());  // a refused point starts no tick

    overlay.onUpdateLaser({30, 40});
    overlay.onUpdateLaser({bad, bad});  // neither moves the pointer nor joins the trail
    const auto ops = paintAll(overlay);
    ASSERT_FALSE(ops.empty());
    EXPECT_TRUE(allFinite(ops));
    EXPECT_EQ(ops.back().rect, (zv::platform::drawing::RecordedRect{10, 20, 50, 60}));
  }
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
  EXPECT_TRUE(zv::platform::setFfrtManualTime(false));
}

TEST(OverlayNonFinite, SelectionIgnoresNonFiniteRegionsPointsAndDrags) {
  for (float bad : kBadValues) {
    SCOPED_TRACE(bad);
    TestOverlay overlay;
    auto broken = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{10, 10, bad, 100});
    auto sound = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{50, 50, 150, 150});
    overlay.onSelectObjects({broken, sound});
    auto ops = paintAll(overlay);
    EXPECT_TRUE(allFinite(ops));
    EXPECT_EQ(ops.size(), 9u);  // the sound shape's frame and eight handles only

    EXPECT_EQ(overlay.anchorTypeWithPoint({20, 20}, broken), 0);
    EXPECT_FALSE(overlay.inSelectObjects({bad, 100}));
    ASSERT_TRUE(overlay.inSelectObjects({100, 100}));  // inside the sound shape: a move
    EXPECT_TRUE(overlay.dragObjects({bad, 110}).empty());
    const auto step = overlay.dragObjects({110, 110});
    ASSERT_EQ(step.size(), 1u);  // the sound shape only
    EXPECT_EQ(step[0].shape, sound);
    EXPECT_EQ(step[0].region.left, 60);
    EXPECT_EQ(sound->writes, 0);
    EXPECT_EQ(broken->writes, 0);

    overlay.updateTrackRect({0, 0, 50, 50}, false);
    overlay.updateTrackRect({0, bad, 50, 50}, false);  // hides the tracker
    overlay.onUnSelectAll();
    EXPECT_TRUE(paintAll(overlay).empty());
  }
}

}  // namespace
