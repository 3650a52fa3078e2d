// The host harness on the real engine: a participant in XComponent mode sees the stroke its touch
// script draws in its own presented frame, and a participant in node mode presents frames of its
// board. Each test runs in a process of its own.
#include "HostNodeWindow.h"
#include "HostParticipant.h"
#include "HostPicture.h"
#include "HostUiThread.h"
#include "HostXComponentWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvo::host {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr Rgb kRed{255, 0, 0};
constexpr int kTolerance = 60;

std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

TEST(HostHarness, AStrokeTouchedOnTheXComponentShowsInTheParticipantsOwnFrame) {
  fakeserver::FakeSignalServer server;
  HostParticipant a(server, "user_a", scratch("harness_a"));
  ASSERT_NE(a.makeWhiteboard(), nullptr);
  HostXComponentWindow window("harnessA", kWidth, kHeight);
  window.show();
  ASSERT_EQ(window.openOn(*a.whiteboard()), 0);
  ASSERT_EQ(a.join("room-harness"), 0);
  const Picture before = waitForFrame(window.window(), 0, [](const Picture&) { return true; });
  ASSERT_FALSE(before.empty());
  const Rgb background = before.at(kWidth - 10, kHeight - 10);

  // The colour and width are posted to the sequence loop; the tool is set last because it waits
  // there, so both have run before the touches arrive.
  ASSERT_EQ(a.whiteboard()->setColor(1, 0, 0, 1), 0);
  ASSERT_EQ(a.whiteboard()->setLineWidth(8), 0);
  ASSERT_EQ(a.whiteboard()->setToolType(kToolPen), 0);
  const Point from{200, 200};
  const Point to{600, 400};
  EXPECT_EQ(window.play(strokeScript(from.x, from.y, to.x, to.y, 30)), 32);

  const auto on = pointsOnPath(from, to, 9);
  const auto off = pointsOffPath(from, to, 8, 24);
  const Picture shown = waitForFrame(window.window(), before.frameNumber, [&](const Picture& p) {
    return probeFailures(p, on, kRed, kTolerance).empty();
  });
  ASSERT_FALSE(shown.empty()) << "no frame showed the stroke";
  EXPECT_EQ(probeFailures(shown, off, background, kTolerance), "");

  EXPECT_EQ(a.whiteboard()->close(), 0);
  window.hide();
  EXPECT_EQ(a.leave(), 0);
  a.finish();
  EXPECT_EQ(a.engine(), nullptr);
}

TEST(HostHarness, ABoardInANodeContentPresentsFramesOfItsBackground) {
  HostUiThread ui;
  fakeserver::FakeSignalServer server;
  HostParticipant b(server, "user_b", scratch("harness_b"));
  ASSERT_NE(b.makeWhiteboard(), nullptr);
  HostNodeWindow window(kWidth, kHeight);
  ASSERT_TRUE(window.createView());
  ASSERT_EQ(window.openOn(*b.whiteboard()), 0);
  ui.runPending();
  const Picture frame = waitForFrame(window.window(), 0, [](const Picture&) { return true; });
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame.width, kWidth);
  EXPECT_EQ(frame.height, kHeight);
  // One colour all over: an empty board.
  const Rgb corner = frame.at(5, 5);
  EXPECT_EQ(probeFailures(frame, {{640, 360}, {1270, 710}, {100, 600}}, corner, 8), "");

  EXPECT_EQ(b.whiteboard()->close(), 0);
  ui.runPending();
  window.destroyView();
  ui.runPending();
}

}  // namespace
}  // namespace kelvo::host
