// The laser pointer and its trail: densification, widths and alphas on the drawing record, pruning
// on the FFRT timer (manual time), the 30-point limit, and the timer ended once the trail is
// empty.
#include <gtest/gtest.h>

#include "OverlayTestKit.h"
#include "ffrt/timer_control.h"

using namespace overlaytest;
using zv::platform::drawing::PathSegment;
using zv::platform::drawing::RecordedRect;

namespace {

// A laser overlay on manual FFRT time.
class LaserTrail : public ManualTrailTime {
 protected:
  void release() override { overlay.reset(); }
  // Draws the laser on a fresh canvas and returns the record.
  std::vector<RecordedOperation> drawLaser() {
    CanvasOver target(400, 300);
    overlay->setCanvas(target.canvas);
    overlay->drawLaser();
    overlay->setCanvas(nullptr);
    return target.record();
  }
  static size_t count(const std::vector<RecordedOperation>& ops, DrawOp op) {
    size_t n = 0;
    for (const auto& r : ops) n += r.op == op;
    return n;
  }

  std::unique_ptr<TestOverlay> overlay = std::make_unique<TestOverlay>(clockSource());
};

TEST_F(LaserTrail, WidthsAndAlphasAfterDensification) {
  struct Case {
    size_t points;
    size_t drawn;  // points after densification
  } cases[] = {{1, 1}, {2, 2}, {3, 21}, {4, 22}, {7, 25}, {15, 29}, {16, 16}, {30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    overlay = std::make_unique<TestOverlay>(clockSource());
    overlay->showLaser(true);
    overlay->enableLaserTrail(true);
    std::vector<OvPoint> input;
    for (size_t i = 0; i < c.points; ++i) input.push_back({20.0f + 10.0f * i, 100.0f + (i % 2) * 30.0f});
    for (const OvPoint& p : input) overlay->onUpdateLaser(p);
    const auto ops = drawLaser();

    std::vector<RecordedOperation> paths;
    for (const auto& r : ops)
      if (r.op == DrawOp::Path) paths.push_back(r);
    const size_t m = c.drawn;
    ASSERT_EQ(paths.size(), m);  // m - 1 quadratics and the closing line
    // The densified points: inserted ones lie evenly between the given neighbours.
    std::vector<OvPoint> dense;
    if (c.points >= 3 && c.points <= 15) {
      const size_t step = 30 / c.points;
      dense.push_back(input[0]);
      for (size_t i = 1; i < input.size(); ++i)
        for (size_t j = 1; j <= step; ++j) {
          const float f = static_cast<float>(j) / static_cast<float>(step);
          dense.push_back(
              {input[i - 1].x + (input[i].x - input[i - 1].x) * f, input[i - 1].y + (input[i].y - input[i - 1].y) * f});
        }
    } else {
      dense = input;
    }
    ASSERT_EQ(dense.size(), m);
    OvPoint start = dense[0];
    for (size_t i = 0; i + 1 < m; ++i) {
      const auto& p = paths[i];
      ASSERT_EQ(p.path.size(), 2u);
      EXPECT_EQ(p.path[0].verb, PathSegment::Verb::Move);
      EXPECT_NEAR(p.path[0].x, start.x, 1e-3);
      EXPECT_NEAR(p.path[0].y, start.y, 1e-3);
      EXPECT_EQ(p.path[1].verb, PathSegment::Verb::Quad);
      EXPECT_NEAR(p.path[1].ctrlX, dense[i].x, 1e-3);
      EXPECT_NEAR(p.path[1].ctrlY, dense[i].y, 1e-3);
      const OvPoint mid{(dense[i].x + dense[i + 1].x) / 2, (dense[i].y + dense[i + 1].y) / 2};
      EXPECT_NEAR(p.path[1].x, mid.x, 1e-3);
      EXPECT_NEAR(p.path[1].y, mid.y, 1e-3);
      EXPECT_FLOAT_EQ(p.pen.width, static_cast<float>(i) * 15.0f / static_cast<float>(m)) << i;
      EXPECT_EQ(p.pen.color, ((static_cast<uint32_t>(i * 255 / m)) << 24) | 0x00FF0000u) << i;
      EXPECT_EQ(p.pen.join, 1);  // round
      start = mid;
    }
    const auto& last = paths.back();
    ASSERT_EQ(last.path.size(), 2u);
    EXPECT_EQ(last.path[1].verb, PathSegment::Verb::Line);
    EXPECT_NEAR(last.path[0].x, start.x, 1e-3);
    EXPECT_FLOAT_EQ(last.path[1].x, input.back().x);
    EXPECT_FLOAT_EQ(last.path[1].y, input.back().y);
    if (m >= 2) {
      EXPECT_FLOAT_EQ(last.pen.width, paths[m - 2].pen.width);
    }
    // The pointer picture sits centred on the newest point, after the trail.
    ASSERT_EQ(ops.back().op, DrawOp::PixelMapRect);
    const OvPoint at = input.back();
    EXPECT_EQ(ops.back().rect, (RecordedRect{at.x - 20, at.y - 20, at.x + 20, at.y + 20}));
    EXPECT_EQ(ops.back().source, (RecordedRect{0, 0, 40, 40}));
  }
}

TEST_F(LaserTrail, TimerPrunesPointsOlderThan300ms) {
  overlay->showLaser(true);
  overlay->enableLaserTrail(true);
  EXPECT_FALSE(overlay->laserTimerRunning());
  overlay->onUpdateLaser({10, 10});  // t = 1000
  EXPECT_TRUE(overlay->laserTimerRunning());
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 1u);
  advance(100);
  overlay->onUpdateLaser({20, 10});  // t = 1100
  advance(100);
  overlay->onUpdateLaser({30, 10});  // t = 1200
  EXPECT_EQ(overlay->updates, 10);   // a tick every 20 ms asks for a pass
  EXPECT_EQ(count(drawLaser(), DrawOp::Path), 21u);

  advance(100);  // t = 1300: the first point is exactly 300 ms old and stays
  EXPECT_EQ(count(drawLaser(), DrawOp::Path), 21u);
  advance(20);  // t = 1320: gone
  EXPECT_EQ(count(drawLaser(), DrawOp::Path), 2u);
  advance(100);
  EXPECT_EQ(count(drawLaser(), DrawOp::Path), 1u);
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 1u);
  advance(100);  // t = 1520: the tick that empties the trail ends the timer
  EXPECT_FALSE(overlay->laserTimerRunning());
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
  const auto ops = drawLaser();
  EXPECT_EQ(count(ops, DrawOp::Path), 0u);
  EXPECT_EQ(count(ops, DrawOp::PixelMapRect), 1u);  // the pointer stays until hidden
  const int updates = overlay->updates;
  advance(200);
  EXPECT_EQ(overlay->updates, updates);  // idle: no ticks

  overlay->onUpdateLaser({40, 40});  // the next point starts a new timer
  EXPECT_TRUE(overlay->laserTimerRunning());
  advance(20);
  EXPECT_EQ(overlay->updates, updates + 1);
}

TEST_F(LaserTrail, HiddenLaserTimerEndsToo) {
  overlay->onUpdateLaser({10, 10});
  overlay->showLaser(false);
  advance(400);
  EXPECT_TRUE(drawLaser().empty());
  EXPECT_FALSE(overlay->laserTimerRunning());
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
}

TEST_F(LaserTrail, ThirtyFirstPointDropsTheOldest) {
  overlay->showLaser(true);
  overlay->enableLaserTrail(true);
  for (int i = 0; i < 31; ++i) overlay->onUpdateLaser({static_cast<float>(i), 50});
  const auto ops = drawLaser();
  ASSERT_EQ(count(ops, DrawOp::Path), 30u);
  EXPECT_FLOAT_EQ(ops[0].path[0].x, 1);  // the point at x = 0 is gone
}

TEST_F(LaserTrail, NothingDrawnUntilShownAtAPoint) {
  overlay->enableLaserTrail(true);
  overlay->onUpdateLaser({10, 10});
  EXPECT_TRUE(drawLaser().empty());  // not shown
  overlay->showLaser(true);
  EXPECT_TRUE(drawLaser().empty());  // shown, but the point was forgotten
  overlay->onUpdateLaser({12, 10});
  EXPECT_EQ(count(drawLaser(), DrawOp::PixelMapRect), 1u);
  overlay->enableLaserTrail(false);
  const auto ops = drawLaser();
  EXPECT_EQ(count(ops, DrawOp::Path), 0u);
  EXPECT_EQ(count(ops, DrawOp::PixelMapRect), 1u);
}

}  // namespace
