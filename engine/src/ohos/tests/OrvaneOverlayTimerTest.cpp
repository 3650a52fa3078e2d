// The trail timer's life: it ends by itself once its ticks have pruned the trail empty, with or
// without drawing passes; a host that paints inside onDrawUpdate (on the timer's own thread) leaves
// no timer behind; and destroying the overlay while a tick runs waits for that tick.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "OverlayTestKit.h"
#include "ffrt/timer_control.h"

using namespace overlaytest;

namespace {

// A host that paints the whole pass at once inside onDrawUpdate, as a node-mode host does.
class PaintingOverlay : public OrvaneWbLabelRenderDelegate {
 public:
  using OrvaneWbLabelRenderDelegate::OrvaneWbLabelRenderDelegate;
  ~PaintingOverlay() override { stopLaserTimer(); }
  void onDrawUpdate() override {
    ++updates;
    drawCanvas();
  }
  void drawCanvas() override {
    setCanvas(target.canvas);
    drawShapeBorder();
    drawTracker();
    drawCursor();
    drawLaser();
    setCanvas(nullptr);
  }
  CanvasOver target{200, 200};
  std::atomic<int> updates{0};
};

class TrailTimer : public ManualTrailTime {};

TEST_F(TrailTimer, PaintingInsideTheTickThenDestroyingLeavesNoTimer) {
  auto overlay = std::make_unique<PaintingOverlay>(clockSource());
  overlay->showLaser(true);
  overlay->enableLaserTrail(true);
  overlay->onUpdateLaser({50, 50});
  advance(400);  // the trail empties at 1320; every tick painted on the timer's thread
  EXPECT_GE(overlay->updates, 16);
  EXPECT_FALSE(overlay->laserTimerRunning());
  overlay.reset();
  // A timer left behind would fire on the freed overlay at the next advance.
  ASSERT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
  advance(100);
}

TEST_F(TrailTimer, TickEndsTheTimerWithoutAnyPass) {
  TestOverlay overlay(clockSource());
  overlay.onUpdateLaser({10, 10});  // t = 1000
  advance(100);
  overlay.onUpdateLaser({20, 10});  // t = 1100
  advance(200);                     // t = 1300: the first point is exactly 300 ms old and stays
  EXPECT_TRUE(overlay.laserTimerRunning());
  EXPECT_EQ(overlay.updates, 15);
  advance(100);  // t = 1400: the second point is exactly 300 ms old
  EXPECT_TRUE(overlay.laserTimerRunning());
  advance(20);                     // t = 1420: this tick prunes the last point and ends the timer
  EXPECT_EQ(overlay.updates, 21);  // after asking for the pass that shows the empty trail
  EXPECT_FALSE(overlay.laserTimerRunning());
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
  advance(200);
  EXPECT_EQ(overlay.updates, 21);  // idle: no ticks
  overlay.onUpdateLaser({30, 30});
  EXPECT_TRUE(overlay.laserTimerRunning());
  advance(20);
  EXPECT_EQ(overlay.updates, 22);  // the next point starts the ticks again
}

// A host that ends the trail ticks from inside onDrawUpdate, on the tick's own thread, where the
// stop cannot wait for the running tick: that tick still ends the chain.
TEST_F(TrailTimer, StopFromInsideTheTickEndsTheTicks) {
  class StoppingOverlay : public TestOverlay {
   public:
    using TestOverlay::TestOverlay;
    void onDrawUpdate() override {
      TestOverlay::onDrawUpdate();
      if (updates == 2) stopLaserTimer();
    }
  };
  StoppingOverlay overlay(clockSource());
  overlay.onUpdateLaser({10, 10});
  advance(40);
  EXPECT_EQ(overlay.updates, 2);
  EXPECT_FALSE(overlay.laserTimerRunning());
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
  advance(100);
  EXPECT_EQ(overlay.updates, 2);
}

// Real FFRT time: ticks run on the stand-in's worker. A tick that calls back in (a new point, a
// pass) is held while the overlay is destroyed on another thread; the destruction must wait for it
// and leave no timer, whichever of the two gets first to the stand-in's lock.
TEST(TrailTimerThreads, DestroyedWhileATickCallsBackIn) {
  class BlockingOverlay : public TestOverlay {
   public:
    void onDrawUpdate() override {
      TestOverlay::onDrawUpdate();
      onUpdateLaser({60, 60});  // keeps the trail from ever emptying
      CanvasOver target(100, 100);
      setCanvas(target.canvas);
      drawLaser();
      setCanvas(nullptr);
      if (!entered.exchange(true)) {
        inTick.set_value();
        release.get();
      }
    }
    std::atomic<bool> entered{false};
    std::promise<void> inTick;
    std::shared_future<void> release;
  };
  std::promise<void> release;
  auto overlay = std::make_unique<BlockingOverlay>();
  overlay->release = release.get_future().share();
  std::future<void> inTick = overlay->inTick.get_future();
  overlay->showLaser(true);
  overlay->enableLaserTrail(true);
  overlay->onUpdateLaser({50, 50});
  inTick.get();
  std::thread destroyer([&] { overlay.reset(); });
  release.set_value();
  destroyer.join();
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
}

}  // namespace
