// A PDF document reached from every thread at once, through the engine and its real render: view
// commands on a host thread (the controller scales the document), snapshots whose board picture
// the render thread's passes take (reading the document's page rectangles) and whose document
// page the host writes, and reloads the host reports, handed to the work thread. Run under
// ThreadSanitizer; the engine goes while snapshots may still be on their way.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "engine/tests/EnginePdfRig.h"
#include "ohos/tests/PdfTestKit.h"

namespace {

using enginetest::PdfEngineRig;

constexpr int kRounds = 40;

TEST(EnginePdfThreads, ViewCommandsSnapshotPassesAndReloadsTogether) {
  FakeHostViewer host;
  host.pageSizes["wb1-doc3"] = std::vector<OvSize>(3, {640, 360});
  auto rig = std::make_unique<PdfEngineRig>(&host);
  host.target = completionsTo(rig->engine(), "wb1");
  host.onCall = [&rig](const ProxyCall&) { rig->progress.notify(); };
  rig->addPdf("doc3", {zv::platform::TestPdfPage{}});
  ASSERT_EQ(rig->engine().switchWhiteboardFile("doc3"), 0);
  ASSERT_TRUE(rig->progress.until([&] { return !host.callsOf("showPdfView").empty(); }));
  rig->drain();
  enginetest::ScratchFolder folder;

  std::latch start(3);
  std::thread hostThread([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      const float factor = i % 2 == 0 ? 1.25f : 0.8f;
      EXPECT_EQ(rig->engine().updateWhiteboardViewWithScale(factor, {320, 180}), 0);
      EXPECT_EQ(rig->engine().updateWhiteboardViewWithOffset(0, i % 2 == 0 ? 30.0f : -30.0f), 0);
    }
  });
  std::thread snapshots([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      const std::string path = (folder.path() / ("shot" + std::to_string(i) + ".png")).string();
      EXPECT_EQ(rig->input().snapshot(kOrvaneSnapshotView, path), 0);
    }
  });
  std::thread reloads([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      EXPECT_EQ(rig->engine().onPdfLoadComplete("wb1-doc3", std::vector<OvSize>(i % 2 == 0 ? 2 : 4, {640, 360})),
                0);
    }
  });
  hostThread.join();
  snapshots.join();
  reloads.join();
  rig->drain();
  rig->drain();
  // The last reload had 4 pages.
  EXPECT_EQ(rig->pageCountOf("doc3"), 4u);
  EXPECT_FALSE(host.callsOf("snapshotPdfPage").empty());
  // Gone with snapshot passes and the host's answers possibly still on their way.
  rig.reset();
}

}  // namespace
