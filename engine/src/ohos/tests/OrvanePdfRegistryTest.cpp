/*
 * Checks that the PDF registry opens each document through the host's view proxy, routes the
 * host's load and snapshot completions back to the matching document, and builds the view ids and
 * snapshot paths it passes to the host. Each test drives a real registry against a FakeHostViewer,
 * which records every proxy call and answers either inside the request or when the test calls
 * deliver(). Documents are created per file id through open(), which keeps each document's
 * recording callback beside it so a test can count loads, scrolls and snapshots per document.
 */
#include "ohos/OrvanePdfRegistry.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <memory>

#include "PdfTestKit.h"
#include "ohos/OrvanePdfFileOhos.h"

namespace fs = std::filesystem;

namespace {

// One document of the registry with its own recording callback.
struct Doc {
  RecordingPdfCallback callback;
  std::shared_ptr<OrvanePdfFile> pdf;
};

class PdfRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The serial keeps folders apart between tests of one process, and the process id keeps them
    // apart between concurrent runs.
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() / ("zv_pdf_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir_);
    // The host's answers must reach this registry before any document is opened, or loads answered
    // inside openPdf would be lost.
    host_.target = completionsTo(registry_);
    registry_.setViewProxy(&host_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Doc& open(const std::string& fileId, float viewWidth = 1280, float viewHeight = 720) {
    // std::map keeps element addresses stable, so the returned reference stays valid when later
    // opens add entries.
    auto& doc = docs_[fileId];
    doc.pdf.reset(OrvaneCreatePdfFile(fileId.c_str(), ("/files/" + fileId + ".pdf").c_str(), 1280, 720, &doc.callback));
    registry_.openPdf(fileId, doc.pdf, viewWidth, viewHeight);
    return doc;
  }

  fs::path dir_;
  OrvanePdfRegistry registry_{"wb1"};
  FakeHostViewer host_;
  std::map<std::string, Doc> docs_;
};

TEST_F(PdfRegistryTest, HostAnsweringInsideOpenFindsTheDocument) {
  host_.pageSizes["doc3"] = {{640, 360}, {640, 360}};
  Doc& doc = open("doc3", 1280, 720);
  ASSERT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.calls[0].op, "openPdfView");
  EXPECT_EQ(host_.calls[0].id, "doc3");
  EXPECT_EQ(host_.calls[0].path, "/files/doc3.pdf");
  EXPECT_EQ(doc.callback.loaded, 1);
  EXPECT_TRUE(doc.pdf->isOpened());
  EXPECT_EQ(doc.pdf->getTotalPageNumber(), 2u);

  // The view size given at open reaches the document: page 2 ends at the bottom, ratio 1.
  doc.pdf->scrollTo(2, 1440 - 720);
  ASSERT_EQ(host_.calls.size(), 2u);
  EXPECT_FLOAT_EQ(host_.calls[1].a, 1.0f);
}

TEST_F(PdfRegistryTest, HostAnsweringLaterLoadsOnDelivery) {
  host_.answerAtOnce = false;
  // Reporting by view id checks that a completion named "wb1-doc3", not just "doc3", still finds
  // the document.
  host_.reportByViewId = true;
  host_.pageSizes["doc3"] = {{640, 360}};
  Doc& doc = open("doc3");
  EXPECT_FALSE(doc.pdf->isOpened());
  EXPECT_EQ(host_.pendingAnswers(), 1u);
  host_.deliver();
  EXPECT_TRUE(doc.pdf->isOpened());
  EXPECT_EQ(doc.callback.loaded, 1);
}

TEST_F(PdfRegistryTest, RoutesCompletionsByExactFileIdOrOwnViewId) {
  Doc& dashed = open("doc-3");
  Doc& plain = open("doc3");
  Doc& three = open("3");
  struct Case {
    std::string reported;
    Doc* target;
  };
  // Ids that look alike are mixed on purpose: only an exact file id or "wb1-" followed by an exact
  // file id may match, so another whiteboard's prefix, an empty remainder, a foreign prefix or an
  // empty id reach no document.
  const std::vector<Case> cases = {
      {"doc-3", &dashed}, {"wb1-doc-3", &dashed}, {"doc3", &plain},  {"wb1-doc3", &plain}, {"3", &three},
      {"wb1-3", &three},  {"wb2-doc-3", nullptr}, {"wb1-", nullptr}, {"x-doc3", nullptr},  {"", nullptr},
  };
  for (const auto& c : cases) {
    // Callbacks are reset each round so every case is counted on its own.
    for (auto& [id, doc] : docs_) doc.callback = RecordingPdfCallback();
    registry_.onPdfLoadComplete(c.reported, {{600, 800}});
    registry_.onPdfSnapshotComplete(c.reported, "/d/shot.jpg");
    for (auto& [id, doc] : docs_) {
      const bool reached = &doc == c.target;
      EXPECT_EQ(doc.callback.loaded, reached ? 1 : 0) << c.reported << " -> " << id;
      EXPECT_EQ(doc.callback.snapshots.size(), reached ? 1u : 0u) << c.reported << " -> " << id;
    }
  }
}

TEST_F(PdfRegistryTest, ViewIdsWithoutWhiteboardIdStartWithTheDash) {
  OrvanePdfRegistry registry;
  registry.setViewProxy(&host_);
  RecordingPdfCallback callback;
  std::shared_ptr<OrvanePdfFile> pdf(OrvaneCreatePdfFile("doc-1", "/f.pdf", 1280, 720, &callback));
  registry.openPdf("doc-1", pdf, 100, 100);
  registry.showPdf("doc-1");
  // With no whiteboard id the prefix is empty, so the view id still starts with the dash.
  EXPECT_EQ(host_.callsOf("showPdfView").at(0).id, "-doc-1");
  registry.onPdfLoadComplete("-doc-1", {{600, 800}});
  EXPECT_EQ(callback.loaded, 1);
}

TEST_F(PdfRegistryTest, ShowsAndHidesOnlyRegisteredDocumentsWithAProxy) {
  OrvanePdfRegistry noProxy("wb1");
  RecordingPdfCallback callback;
  std::shared_ptr<OrvanePdfFile> pdf(OrvaneCreatePdfFile("doc3", "/f.pdf", 1280, 720, &callback));
  noProxy.openPdf("doc3", pdf, 100, 100);
  noProxy.showPdf("doc3");
  // Without a view proxy, opening and showing make no host call.
  EXPECT_TRUE(host_.calls.empty());

  open("doc3");
  registry_.showPdf("doc3");
  registry_.hidePdf("doc3");
  // doc4 was never opened, so showing and hiding it must not reach the host.
  registry_.showPdf("doc4");
  registry_.hidePdf("doc4");
  const auto shows = host_.callsOf("showPdfView");
  const auto hides = host_.callsOf("hidePdfView");
  ASSERT_EQ(shows.size(), 1u);
  ASSERT_EQ(hides.size(), 1u);
  EXPECT_EQ(shows[0].id, "wb1-doc3");
  EXPECT_EQ(hides[0].id, "wb1-doc3");
}

TEST_F(PdfRegistryTest, SecondOpenOfAFileIdKeepsTheFirstDocument) {
  Doc& first = open("doc3");
  auto second = std::make_shared<OrvanePdfFileOhos>(1280, 720);
  registry_.openPdf("doc3", second, 100, 100);
  // A null document is not registered, so find returns nothing for doc4.
  registry_.openPdf("doc4", nullptr, 100, 100);
  EXPECT_EQ(registry_.find("doc3"), first.pdf);
  EXPECT_EQ(registry_.find("doc4"), nullptr);
  EXPECT_EQ(host_.callsOf("openPdfView").size(), 1u);
}

TEST_F(PdfRegistryTest, ClosedDocumentsGetNoMoreCompletions) {
  host_.pageSizes["doc3"] = {{640, 360}};
  Doc& doc = open("doc3");
  EXPECT_TRUE(doc.pdf->isOpened());
  registry_.closePdf("doc3");
  // Closing twice must be harmless.
  registry_.closePdf("doc3");
  EXPECT_FALSE(doc.pdf->isOpened());
  EXPECT_EQ(registry_.find("doc3"), nullptr);
  registry_.onPdfLoadComplete("doc3", {{640, 360}});
  // After close, a late load must not reopen the document and a save request must not ask the host
  // for a snapshot.
  registry_.savePdfRequest("doc3", 1, dir_.string());
  EXPECT_EQ(doc.callback.loaded, 1);
  EXPECT_FALSE(doc.pdf->isOpened());
  EXPECT_TRUE(host_.callsOf("snapshotPdfPage").empty());
}

TEST_F(PdfRegistryTest, SnapshotsAreWrittenByTheHostAndReportedBack) {
  for (bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce ? "answered at once" : "answered later");
    host_.answerAtOnce = atOnce;
    host_.reportByViewId = !atOnce;
    host_.calls.clear();
    // Distinct ids keep the two rounds' documents and file names apart in the shared folder.
    const std::string id = atOnce ? "doc-a" : "doc-b";
    host_.pageSizes[id] = {{640, 360}, {640, 360}, {640, 360}};
    Doc& doc = open(id);
    host_.deliver();
    ASSERT_EQ(doc.pdf->getTotalPageNumber(), 3u);
    registry_.savePdfRequest(id, 2, dir_.string());
    registry_.snapshotPdfRequest(id, dir_.string());
    host_.deliver();

    const std::string page2 = (dir_ / ("whiteboard_bg_" + id + "_2.jpg")).string();
    const std::string current = (dir_ / ("whiteboard_snapshot_" + id + ".jpg")).string();
    const auto shots = host_.callsOf("snapshotPdfPage");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].path, page2);
    // Requests number pages from 1 while the host indexes from 0, so page 2 becomes index 1; the
    // current page after open is the first, index 0.
    EXPECT_EQ(shots[0].page, 1u);
    EXPECT_EQ(shots[1].path, current);
    EXPECT_EQ(shots[1].page, 0u);
    EXPECT_EQ(doc.callback.snapshots, (std::vector<std::string>{page2, current}));
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = orvane::loadImageFromFile(page2.c_str(), width, height, channels);
    ASSERT_NE(pixels, nullptr);
    orvane::freeImage(pixels);
    EXPECT_EQ(width, 8);
    // 8 by 6 is the size of the JPEG the fake host writes.
    EXPECT_EQ(height, 6);
  }
}

TEST_F(PdfRegistryTest, HostIsNeverAskedToWriteOutsideTheSnapshotFolder) {
  // File ids holding path separators would put snapshot names outside dir_, so these requests are
  // refused before the host is asked.
  host_.pageSizes["../../escape"] = {{640, 360}};
  host_.pageSizes["sub/doc"] = {{640, 360}};
  open("../../escape");
  open("sub/doc");
  registry_.savePdfRequest("../../escape", 1, dir_.string());
  registry_.snapshotPdfRequest("sub/doc", dir_.string());
  EXPECT_TRUE(host_.callsOf("snapshotPdfPage").empty());
  EXPECT_TRUE(host_.writtenFiles.empty());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PdfRegistryTest, OddHostAnswersAreRefusedAndReloadsClampThePage) {
  // A zero width or zero height in any page refuses the whole load, so neither document opens or
  // reports.
  host_.pageSizes["zero"] = {{0, 842}, {595, 842}};
  host_.pageSizes["one"] = {{595, 0}};
  host_.pageSizes["good"] = {{640, 360}, {640, 360}, {640, 360}, {640, 360}};
  Doc& zero = open("zero");
  Doc& one = open("one");
  Doc& good = open("good");
  EXPECT_FALSE(zero.pdf->isOpened());
  EXPECT_FALSE(one.pdf->isOpened());
  EXPECT_EQ(zero.callback.loaded + one.callback.loaded, 0);

  good.pdf->jump(4);
  // The reload shrinks the document from four pages to two while it sits on page 4.
  host_.reportLoad("good", {{640, 360}, {640, 360}});
  EXPECT_EQ(good.callback.loaded, 2);
  good.pdf->scroll(0, 0);
  // The current page is clamped to the new last page, page 2, whose top lies at 720 with 720-tall
  // pages.
  EXPECT_EQ(good.callback.scrolls.back(), (ScrollReport{2, 720}));
  registry_.snapshotPdfRequest("good", dir_.string());
  EXPECT_EQ(host_.callsOf("snapshotPdfPage").at(0).page, 1u);
}

}  // namespace
