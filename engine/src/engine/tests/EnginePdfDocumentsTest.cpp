// PDF documents through the engine and its render, with the host viewer behind the session's
// view proxy: a document added and switched to is opened, sized and shown under the view id
// "wb1-<file id>"; the host's completions reach their documents by exact file id or this
// whiteboard's view id; switches hide and show in the controller's order; a completion naming a
// file that was not asked for fails the snapshot and deletes nothing; a document removed while
// its load completion is on the way is not touched by it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/SnapshotComposer.h"
#include "engine/tests/EnginePdfRig.h"
#include "resources/ImageUtils.h"
#include "ohos/tests/PdfTestKit.h"

namespace {

using enginetest::PdfEngineRig;
using zv::platform::TestPdfPage;
namespace fs = std::filesystem;

std::vector<TestPdfPage> twoPages() {
  TestPdfPage page;
  page.width = 640;
  page.height = 360;
  return {page, page};
}

class EnginePdfDocuments : public ::testing::Test {
 protected:
  void SetUp() override { start(/*testClock=*/false); }
  void start(bool testClock) {
    rig_.reset();
    rig_ = std::make_unique<PdfEngineRig>(&host_, testClock);
    host_.target = completionsTo(rig_->engine(), "wb1");
    host_.onCall = [this](const ProxyCall&) { rig_->progress.notify(); };
  }
  void TearDown() override { rig_.reset(); }

  size_t count(const std::string& op) const { return host_.callsOf(op).size(); }
  // The open, show and hide calls with the id each named, in the order the host got them.
  std::vector<std::string> viewSteps() const {
    std::vector<std::string> steps;
    for (const ProxyCall& call : host_.allCalls()) {
      if (call.op == "openPdfView" || call.op == "showPdfView" || call.op == "hidePdfView") {
        steps.push_back(call.op + " " + call.id);
      }
    }
    return steps;
  }
  // Adds the document, switches to it and waits until the host was asked to open its view.
  void addAndSwitch(const std::string& fileId) {
    const size_t opened = count("openPdfView");
    rig_->addPdf(fileId, twoPages());
    ASSERT_EQ(rig_->engine().switchWhiteboardFile(fileId), 0);
    ASSERT_TRUE(rig_->progress.until([&] { return count("openPdfView") > opened; }));
    rig_->drain();
  }

  FakeHostViewer host_;
  std::unique_ptr<PdfEngineRig> rig_;
};

TEST_F(EnginePdfDocuments, ADocumentSwitchedToIsOpenedSizedAndShownUnderTheWhiteboardsViewId) {
  host_.pageSizes["wb1-doc3"] = {{640, 360}, {640, 360}, {640, 360}};
  addAndSwitch("doc3");
  ASSERT_TRUE(rig_->progress.until([&] { return count("showPdfView") == 1; }));
  rig_->drain();

  const auto opens = host_.callsOf("openPdfView");
  ASSERT_EQ(opens.size(), 1u);
  // The host is given the document's PDF id, its whiteboard's id in front, and the cached file.
  EXPECT_EQ(opens[0].id, "wb1-doc3");
  EXPECT_TRUE(fs::exists(opens[0].path)) << opens[0].path;
  EXPECT_EQ(host_.callsOf("showPdfView").at(0).id, "wb1-doc3");
  // Loaded at the host's page count, and scrolled to its first page within the view's size.
  EXPECT_EQ(rig_->pageCountOf("doc3"), 3u);
  const auto scrolls = host_.callsOf("scrollPdfView");
  ASSERT_FALSE(scrolls.empty());
  EXPECT_EQ(scrolls.back().page, 1u);
  EXPECT_GE(scrolls.back().a, 0.0f);
  EXPECT_LE(scrolls.back().a, 1.0f);
}

TEST_F(EnginePdfDocuments, LoadCompletionsReachTheirDocumentsByFileIdOrThisWhiteboardsViewId) {
  host_.answerAtOnce = false;
  addAndSwitch("doc3");
  addAndSwitch("doc-3");
  ASSERT_EQ(host_.pendingAnswers(), 0u) << "no page sizes configured: the host holds nothing";
  struct Case {
    const char* reported;
    size_t pages;
    const char* reaches;  // the document whose page count becomes `pages`, or null
  } cases[] = {
      {"wb1-doc3", 2, "doc3"},
      {"doc3", 3, "doc3"},
      {"wb1-doc-3", 4, "doc-3"},
      {"doc-3", 5, "doc-3"},
      {"wb2-doc3", 6, nullptr},
      {"3", 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    const uint32_t before3 = rig_->pageCountOf("doc3"), beforeDash = rig_->pageCountOf("doc-3");
    ASSERT_EQ(rig_->engine().onPdfLoadComplete(c.reported, std::vector<OvSize>(c.pages, {640, 360})), 0);
    rig_->drain();  // the completion's step on the work thread
    rig_->drain();  // the controller's step it posted
    const std::string reaches = c.reaches ? c.reaches : "";
    EXPECT_EQ(rig_->pageCountOf("doc3"), reaches == "doc3" ? c.pages : before3);
    EXPECT_EQ(rig_->pageCountOf("doc-3"), reaches == "doc-3" ? c.pages : beforeDash);
  }
}

TEST_F(EnginePdfDocuments, SwitchesHideTheViewLeftAndShowTheViewReached) {
  host_.pageSizes["wb1-doc3"] = {{640, 360}};
  host_.pageSizes["wb1-doc4"] = {{640, 360}, {640, 360}};
  addAndSwitch("doc3");
  ASSERT_TRUE(rig_->progress.until([&] { return count("showPdfView") == 1; }));
  addAndSwitch("doc4");
  ASSERT_TRUE(rig_->progress.until([&] { return count("showPdfView") == 2; }));
  rig_->drain();
  ASSERT_EQ(rig_->engine().switchWhiteboardFile("doc3"), 0);
  rig_->drain();
  ASSERT_EQ(rig_->engine().switchWhiteboardFile("doc0"), 0);
  rig_->drain();
  EXPECT_EQ(viewSteps(), (std::vector<std::string>{
                             "openPdfView wb1-doc3", "showPdfView wb1-doc3",  // opened, then shown once loaded
                             "hidePdfView wb1-doc3", "openPdfView wb1-doc4", "showPdfView wb1-doc4",
                             "hidePdfView wb1-doc4", "showPdfView wb1-doc3",  // already open: shown at once
                             "hidePdfView wb1-doc3",                          // the plain board has no view
                         }));
}

TEST_F(EnginePdfDocuments, ARemovedDocumentIsNotTouchedByItsLoadCompletionOnTheWay) {
  host_.answerAtOnce = false;
  host_.pageSizes["wb1-doc3"] = {{640, 360}, {640, 360}};
  addAndSwitch("doc3");
  ASSERT_EQ(host_.pendingAnswers(), 1u);
  // The host answers from its own thread while the document goes on the work thread.
  std::thread hostThread([&] { host_.deliver(); });
  ASSERT_EQ(rig_->engine().removeWhiteboardFile("doc3"), 0);
  hostThread.join();
  rig_->drain();
  rig_->drain();
  host_.reportLoad("wb1-doc3", {{640, 360}});
  host_.deliver();
  rig_->drain();
  rig_->drain();
  EXPECT_EQ(rig_->engine().getCurrentWhiteboardFileId(), "doc0");
  EXPECT_EQ(rig_->engine().getWhiteboardFileInfo("doc3").fileId, "");
}

// The host reports a file the document did not ask it to write (a file of the host's own, outside
// the snapshot folder): the document part fails, the snapshot ends with a failure at its time-out,
// and the file is neither blended nor deleted.
TEST_F(EnginePdfDocuments, ASnapshotCompletionNamingAFileNotAskedForFailsAndDeletesNothing) {
  start(/*testClock=*/true);
  host_.pageSizes["wb1-doc3"] = {{640, 360}, {640, 360}};
  addAndSwitch("doc3");
  ASSERT_TRUE(rig_->progress.until([&] { return count("showPdfView") == 1; }));
  host_.answerAtOnce = false;

  enginetest::ScratchFolder folder;
  const std::string precious = (folder.path() / "precious.jpg").string();
  const std::vector<unsigned char> grey(8 * 6 * 3, 0x40);
  ASSERT_NE(orvane::writeImage(precious.c_str(), 8, 6, 3, grey.data(), 0, orvane::kOrvaneImageJpeg, false), 0);
  const std::string shot = (folder.path() / "shots" / "board.png").string();
  fs::create_directories(folder.path() / "shots");

  const auto preciousSize = fs::file_size(precious);
  ASSERT_EQ(rig_->input().snapshot(kOrvaneSnapshotView, shot), 0);
  ASSERT_TRUE(rig_->progress.until([&] { return count("snapshotPdfPage") == 1; }));
  EXPECT_NE(host_.callsOf("snapshotPdfPage")[0].path, precious);
  ASSERT_EQ(rig_->engine().onPdfSnapshotComplete("wb1-doc3", precious), 0);
  rig_->drain();  // the completion on the work thread
  rig_->drain();  // the controller's step with the document part
  rig_->advance(SnapshotComposer::kPartTimeoutMs);
  EXPECT_EQ(rig_->reports("onSnapshotComplete("), std::vector<std::string>{"onSnapshotComplete(-2,)"});
  ASSERT_TRUE(fs::exists(precious));
  EXPECT_EQ(fs::file_size(precious), preciousSize);
}

}  // namespace
