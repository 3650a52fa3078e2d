// The overlay under its three threads at once: the UI thread feeding cursors, selection, tracker
// and laser points; the FFRT worker pruning the trail; the render thread painting. Meant for
// ThreadSanitizer; also checks the trail timer ends stopped with no callback left behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "OverlayTestKit.h"
#include "ffrt/timer_control.h"

using namespace overlaytest;

namespace {

TEST(OverlayThreads, UiTimerAndRenderTogether) {
  // Every reading of the clock is 40 ms later, so the timer empties the trail within a few ticks
  // and the ticks keep ending the chain while the UI thread starts it again.
  std::atomic<int64_t> clock{0};
  auto overlay = std::make_unique<TestOverlay>([&clock] { return clock.fetch_add(40); });
  overlay->showLaser(true);
  overlay->enableLaserTrail(true);
  auto a = std::make_shared<RegionShape>(kOvDrawRect, OvRectRgn{10, 10, 110, 110});
  auto b = std::make_shared<RegionShape>(kOvDrawLine, OvRectRgn{150, 20, 250, 120});

  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  std::thread render([&] {
    CanvasOver target(320, 240);
    overlay->setCanvas(target.canvas);
    while (!done.load()) {
      overlay->drawShapeBorder();
      overlay->drawTracker();
      overlay->drawCursor();
      overlay->drawLaser();
      ++passes;
    }
    overlay->setCanvas(nullptr);
  });

  // The UI side runs until the timer has ticked a number of times and the render thread has
  // painted, bounded in case the worker never runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int i = 0; (i < 400 || overlay->updates < 10 || passes < 50) && std::chrono::steady_clock::now() < deadline;
       ++i) {
    const float f = static_cast<float>(i % 100);
    OrvaneCursor c;
    c.user = {"peer" + std::to_string(i % 3), "app"};
    c.name = "Peer " + std::to_string(i % 3);
    c.x = 50 + f;
    c.y = 80 + f;
    c.type = static_cast<OrvaneCursorType>(i % 6);
    c.color = {f / 100, 0.5f, 0.2f, 1};
    overlay->onCursorUpdated(c);
    if (i % 7 == 0) overlay->onCursorRemoved(c.user);
    if (i % 5 == 0) {
      overlay->onSelectObject(a);
      overlay->onSelectObjects({a, b});
    }
    if (overlay->inSelectObjects({60, 60})) overlay->dragObjects({61, 61});
    if (i % 11 == 0) overlay->onUnSelectAll();
    overlay->updateTrackRect({f, f, f + 50, f + 40}, i % 4 == 0);
    if (i % 3 == 0) overlay->onUpdateLaser({100 + f, 100 + f});
    if (i % 50 == 0) overlay->showLaser(true);
    std::this_thread::yield();
  }
  done = true;
  render.join();
  EXPECT_GE(overlay->updates, 10);
  EXPECT_GE(passes, 50);
  overlay.reset();
  EXPECT_EQ(zv::platform::activeFfrtTimerCount(), 0u);
}

}  // namespace
