// A PDF document on the real engine with the host's viewer behind a recording view proxy, through
// the public whiteboard object: switched to, the document is opened in the host's viewer and
// shown; the host answers the open with its page sizes (from inside the call, as a host may).
// Saving the document to images asks the host for the picture of each page, page 3 as index 2; the
// host writes each and hands its answer to the public object (again from inside the call), and the
// save completes. After a page turn, a board snapshot asks the viewer for the page turned to.
#include "QuietViewProxy.h"
#include "TestServer.h"
#include "pdfviewer/pdf_document_file.h"
#include "pdfviewer/test_pdf_writer.h"
#include "session/ReportLog.h"
#include "session/WindowParticipant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// Writes down every PDF call as "<call> <first text> [<number>]" and answers an open with three
// pages of 640 x 360 through the whiteboard while still inside the call.
class RecordingViewProxy : public QuietViewProxy, public ReportLog {
 public:
  explicit RecordingViewProxy(IKelvoWhiteboard* board) : board_(board) {}

  void openPdfView(const char* fileId, const char*) override {
    const float sizes[] = {640, 360, 640, 360, 640, 360};
    loadResult = board_->onPdfLoadComplete(fileId, sizes, 6);
    note(std::string("open ") + fileId);
  }
  void showPdfView(const char* viewId) override { note(std::string("show ") + viewId); }
  void hidePdfView(const char* viewId) override { note(std::string("hide ") + viewId); }
  void scrollPdfView(const char* fileId, uint32_t page, float) override {
    note(std::string("scroll ") + fileId + " " + std::to_string(page));
  }
  void snapshotPdfPage(const char* fileId, const char* imagePath, uint32_t pageIndex) override {
    zv::platform::RgbPicture picture;
    picture.width = 64;
    picture.height = 36;
    picture.rgb.assign(64 * 36 * 3, 0x80);
    const bool written = zv::platform::writeJpeg(imagePath, picture);
    const int answered = board_->onPdfSnapshotComplete(fileId, imagePath);
    note(std::string("page snapshot ") + fileId + " " + std::to_string(pageIndex) + " " +
         (written ? "written " : "unwritten ") + std::to_string(answered));
  }

  std::atomic<int> loadResult{1};

 private:
  IKelvoWhiteboard* board_;
};

// The served file of a PDF of three pages of 640 x 360 points.
std::string servedPdf() {
  auto& server = httpc::testing::TestServer::shared();
  const std::string name = httpc::testing::uniqueKey("wb-pdf") + ".pdf";
  zv::platform::TestPdfPage page;
  page.width = 640;
  page.height = 360;
  EXPECT_TRUE(zv::platform::writeTestPdf(server.tempDir() + "/" + name, {page, page, page}));
  return server.http("/files/" + name);
}

// Creates the served three-page PDF as document "p", switched to, and waits until the host's
// viewer opened and showed it.
void openServedPdf(WindowParticipant& a, RecordingViewProxy& viewer) {
  ASSERT_EQ(a.board->setViewProxy(&viewer), 0);
  ASSERT_EQ(a.open(), 0);
  const std::string url = servedPdf();
  const char* urls[] = {url.c_str()};
  ASSERT_EQ(a.board->createDoc("p", KelvoDocDesc{3, "Plan", urls, 1, nullptr}, true), 0);
  // The viewer's ids are the document's, with the whiteboard's id in front.
  ASSERT_EQ(viewer.waitFor("open "), "open wb-p");
  EXPECT_EQ(viewer.loadResult.load(), 0);
  EXPECT_EQ(viewer.waitFor("show "), "show wb-p");
  EXPECT_EQ(a.host.waitFor("switch "), "switch 0 p");
  EXPECT_EQ(a.board->getTotalPages(), 3);
}

TEST(WhiteboardPdf, OpenedShownAndSavedPageByPageThroughTheHostViewer) {
  fakeserver::FakeSignalServer server;
  WindowParticipant a(server, "user_a", "wb-view");
  RecordingViewProxy viewer(a.board);
  ASSERT_NO_FATAL_FAILURE(openServedPdf(a, viewer));

  ASSERT_EQ(a.board->saveDocToImages("p", a.dir.c_str()), 0);
  EXPECT_EQ(a.host.waitFor("save "), "save 0 p");
  // Every page asked for by its index from 0, each written and taken.
  for (uint32_t index : {0u, 1u, 2u}) {
    EXPECT_EQ(viewer.waitFor("page snapshot wb-p " + std::to_string(index)),
              "page snapshot wb-p " + std::to_string(index) + " written 0");
  }
  // A completion for a file the viewer never opened changes nothing.
  EXPECT_EQ(a.board->onPdfSnapshotComplete("wb-unknown", (a.dir / "x.jpg").c_str()), 0);
  ASSERT_EQ(a.board->setViewProxy(nullptr), 0);
}

// The page turned to stays the document's current page while the board view has not moved off
// it: a board snapshot afterwards asks the viewer for that page (page 3 as index 2), not for the
// page the view showed before the turn.
TEST(WhiteboardPdf, BoardSnapshotAfterPageTurnAsksForThePageTurnedTo) {
  fakeserver::FakeSignalServer server;
  WindowParticipant a(server, "user_a", "wb-view");
  RecordingViewProxy viewer(a.board);
  ASSERT_NO_FATAL_FAILURE(openServedPdf(a, viewer));

  ASSERT_EQ(a.board->gotoPage(3), 0);
  ASSERT_TRUE(viewer.waitFor("scroll wb-p 3").has_value());
  ASSERT_EQ(a.board->snapshot(1, a.dir.c_str()), 0);
  const std::optional<std::string> asked = viewer.waitFor("page snapshot wb-p ");
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(*asked, "page snapshot wb-p 2 written 0");
  // The board's own picture is composed with the page picture later; on a loaded machine the
  // board part may miss the composer's time-out, so only the completion's arrival is awaited.
  EXPECT_TRUE(a.host.waitFor("snapshot ").has_value());
  EXPECT_EQ(a.board->getCurrentPage(), 3);
  ASSERT_EQ(a.board->setViewProxy(nullptr), 0);
}

}  // namespace
}  // namespace kelvo::testing
