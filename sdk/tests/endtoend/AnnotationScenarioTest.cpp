// Two annotations end to end, written like a host: A is an annotation that is not in receive mode,
// shown in the stand-in XComponent "annA"; B is in receive mode, shown in "annB". Each is its own
// SDK engine with its own fake-server endpoint. A's stroke, drawn by touches that the host forwards
// through onKelvoTouchEvent, shows in B's presented frame and in B's PNG snapshot; undo and redo
// on A are mirrored on B; clearContents(0) on A is a server-side clear that empties both boards,
// A's own only through the server's echo of the clear push. Every wait is on a frame counter or a
// callback.
#include "HostParticipant.h"
#include "HostPicture.h"
#include "HostXComponentWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::host {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr Rgb kRed{255, 0, 0};
constexpr int kTolerance = 60;
constexpr const char* kChannel = "room-anno";
// Layout mode 1: the drawing is laid out by the content's own aspect.
constexpr int32_t kLayout = 1;

std::filesystem::path scratch(const std::string& name) {
  return std::filesystem::path(::testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

// One straight stroke and the probes on and beside it.
struct Stroke {
  Point from;
  Point to;
  std::vector<Point> on() const { return pointsOnPath(from, to, 9); }
  std::vector<Point> off() const { return pointsOffPath(from, to, 8, 24); }
};

class AnnotationScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(a.makeAnnotation("anno", false, kLayout), nullptr);
    ASSERT_NE(b.makeAnnotation("anno", true, kLayout), nullptr);
    windowA.show();
    windowB.show();
    ASSERT_EQ(windowA.openOn(*a.annotation()), 0);
    ASSERT_EQ(windowB.openOn(*b.annotation()), 0);
    // An annotation subscribes to drawings ("object") only with the administrator role (0).
    ASSERT_EQ(b.annotation()->setRoleType(0), 0);
    // Receive mode turns local rendering off: the layer then draws only the shapes its own input
    // makes visible. B's host wants the others' drawing shown, so it turns rendering on
    // (ENABLE_LOCAL_RENDER, option 1).
    bool render = true;
    ASSERT_EQ(b.annotation()->setOption(1, &render, sizeof(render)), 0);
    ASSERT_EQ(a.join(kChannel), 0);
    ASSERT_EQ(b.join(kChannel), 0);
    const Picture firstA = waitForFrame(windowA.window(), 0, [](const Picture&) { return true; });
    const Picture firstB = waitForFrame(windowB.window(), 0, [](const Picture&) { return true; });
    ASSERT_FALSE(firstA.empty());
    ASSERT_FALSE(firstB.empty());
    backgroundA = firstA.at(kWidth - 10, kHeight - 10);
    backgroundB = firstB.at(kWidth - 10, kHeight - 10);
    // The colour and width are posted to the sequence loop; the tool is set last because it
    // waits there, so both have run before the first touch.
    ASSERT_EQ(a.annotation()->setColor(1, 0, 0, 1), 0);
    ASSERT_EQ(a.annotation()->setLineWidth(8), 0);
    ASSERT_EQ(a.annotation()->setToolType(kToolPen), 0);
  }

  void TearDown() override {
    EXPECT_EQ(a.annotation()->close(), 0);
    EXPECT_EQ(b.annotation()->close(), 0);
    windowA.hide();
    windowB.hide();
    EXPECT_EQ(a.leave(), 0);
    EXPECT_EQ(b.leave(), 0);
    a.finish();
    b.finish();
    std::filesystem::remove_all(dir);
  }

  void draw(const Stroke& stroke) {
    EXPECT_EQ(windowA.play(strokeScript(stroke.from.x, stroke.from.y, stroke.to.x, stroke.to.y, 30)), 32);
  }

  // The next frame of the window, after `after`, whose probes on the stroke are `onColour`;
  // empty when the window hangs.
  static Picture frameWith(const HostXComponentWindow& window, uint64_t after, const Stroke& stroke, Rgb onColour) {
    const std::vector<Point> on = stroke.on();
    return waitForFrame(window.window(), after,
                        [&](const Picture& p) { return probeFailures(p, on, onColour, kTolerance).empty(); });
  }

  static uint64_t lastFrame(const HostXComponentWindow& window) {
    return presentedPicture(window.window()).frameNumber;
  }

  fakeserver::FakeSignalServer server;
  HostParticipant a{server, "user_a", scratch("anno_a")};
  HostParticipant b{server, "user_b", scratch("anno_b")};
  HostXComponentWindow windowA{"annA", kWidth, kHeight};
  HostXComponentWindow windowB{"annB", kWidth, kHeight};
  const std::filesystem::path dir = scratch("anno_out");
  Rgb backgroundA;
  Rgb backgroundB;
};

TEST_F(AnnotationScenario, AStrokeFromAShowsOnBUndoRedoAndAServerClearEmptyBoth) {
  const Stroke stroke{{200, 200}, {600, 400}};
  const int updatesOfB = b.annotationCallbacks().record().contentUpdates;
  draw(stroke);

  // B shows A's stroke, on its path only.
  ASSERT_TRUE(b.annotationCallbacks().waitForContentUpdateAfter(updatesOfB));
  const Picture shownB = frameWith(windowB, 0, stroke, kRed);
  ASSERT_FALSE(shownB.empty()) << "B never presented A's stroke";
  EXPECT_EQ(probeFailures(shownB, stroke.off(), backgroundB, kTolerance), "");

  // B's PNG snapshot, named after the channel, shows the stroke.
  std::filesystem::create_directories(dir);
  ASSERT_EQ(b.annotation()->snapshot(dir.c_str()), 0);
  ASSERT_TRUE(b.annotationCallbacks().waitUntil([](const CallbackRecord& r) { return !r.snapshots.empty(); }));
  const auto [snapshotResult, snapshotPath] = b.annotationCallbacks().record().snapshots.front();
  EXPECT_EQ(snapshotResult, 0);
  EXPECT_EQ(snapshotPath, (dir / (std::string("snapshot_") + kChannel + ".png")).string());
  EXPECT_EQ(probeFailures(readPictureFile(snapshotPath), stroke.on(), kRed, kTolerance, kWidth, kHeight), "");

  // Undo on A takes the stroke off B; redo brings it back.
  ASSERT_EQ(a.annotation()->undo(), 0);
  ASSERT_FALSE(frameWith(windowB, shownB.frameNumber, stroke, backgroundB).empty()) << "undo not mirrored on B";
  ASSERT_EQ(a.annotation()->redo(), 0);
  ASSERT_FALSE(frameWith(windowB, lastFrame(windowB), stroke, kRed).empty()) << "redo not mirrored on B";
  ASSERT_FALSE(frameWith(windowA, 0, stroke, kRed).empty()) << "A does not show its own stroke";

  // The whole clear goes to the server only; its push, echoed to A as well, empties both boards.
  const uint64_t beforeClearA = lastFrame(windowA);
  const uint64_t beforeClearB = lastFrame(windowB);
  ASSERT_EQ(a.annotation()->clearContents(0u), 0);
  EXPECT_FALSE(frameWith(windowB, beforeClearB, stroke, backgroundB).empty()) << "B not cleared";
  EXPECT_FALSE(frameWith(windowA, beforeClearA, stroke, backgroundA).empty()) << "A not cleared";
}

// The sender's board clears only from the server's echo: a server that does not echo to the
// sender leaves A's stroke where it is while B clears.
TEST_F(AnnotationScenario, WithoutTheServersEchoTheSendersBoardKeepsItsStroke) {
  server.setEchoToSender(false);
  const Stroke stroke{{300, 500}, {900, 250}};
  draw(stroke);
  ASSERT_FALSE(frameWith(windowB, 0, stroke, kRed).empty()) << "B never presented A's stroke";
  ASSERT_FALSE(frameWith(windowA, 0, stroke, kRed).empty()) << "A does not show its own stroke";

  ASSERT_EQ(a.annotation()->clearContents(0u), 0);
  ASSERT_FALSE(frameWith(windowB, lastFrame(windowB), stroke, backgroundB).empty()) << "B not cleared";
  ASSERT_TRUE(server.drain());
  EXPECT_EQ(probeFailures(presentedPicture(windowA.window()), stroke.on(), kRed, kTolerance), "");
}

// A host moves A's annotated window over its content and scales it (a larger window, and a zoom).
// The engine reports view moves and scales through its sink only when its controller produces
// them, and the controller has no operation that does: A's engine takes the new place, size and
// zoom, a stroke drawn afterwards still reaches B, and neither host hears of a move or a scale.
// The session's forwarding of those reports is covered against the recording engine stand-in.
TEST_F(AnnotationScenario, MovingAndScalingTheAnnotatedWindowReachesNeitherHostAsAViewReport) {
  ASSERT_EQ(a.annotation()->setWindowPos(40, 30, 40 + 640, 30 + 360), 0);    // moved and scaled down
  ASSERT_EQ(a.annotation()->setWindowPos(100, 60, 100 + 1280, 60 + 720), 0);  // moved and scaled up
  ASSERT_EQ(a.annotation()->setZoomScale(2.0f), 0);

  // A stroke after the move and the scale reaches B: B's content update arrives on B's notification
  // thread behind anything A's move and scale sent to B. A's snapshot report arrives on A's
  // notification thread behind anything they made on A.
  const int updatesOfB = b.annotationCallbacks().record().contentUpdates;
  const Stroke stroke{{200, 200}, {600, 400}};
  draw(stroke);
  ASSERT_TRUE(b.annotationCallbacks().waitForContentUpdateAfter(updatesOfB));
  std::filesystem::create_directories(dir);
  ASSERT_EQ(a.annotation()->snapshot(dir.c_str()), 0);
  ASSERT_TRUE(a.annotationCallbacks().waitUntil([](const CallbackRecord& r) { return !r.snapshots.empty(); }));

  for (HostParticipant* host : {&a, &b}) {
    const CallbackRecord record = host->annotationCallbacks().record();
    EXPECT_TRUE(record.viewMoves.empty()) << record.viewMoves.size() << " move reports";
    EXPECT_TRUE(record.viewScales.empty()) << record.viewScales.size() << " scale reports";
  }
}

}  // namespace
}  // namespace kelvo::host
