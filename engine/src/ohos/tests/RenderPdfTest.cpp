// The render's PDF operations: documents opened at the render's size under the render's
// whiteboard id, view commands towards the host only with a view proxy, snapshot requests with
// the mode left out, and the host's completions routed back, also when the host answers from
// another thread while the render is still opening the document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "PdfTestKit.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvanePdfFileOhos.h"

namespace {

// A host that answers a load from a thread of its own and waits for it before openPdfView
// returns, as a host passing the work to its UI thread and waiting for it would.
class ThreadedAnswerHost : public FakeHostViewer {
 public:
  void openPdfView(const std::string& fileId, const std::string& path) override {
    FakeHostViewer::openPdfView(fileId, path);
    std::thread answer([this, fileId] { target.load(fileId, {{1280, 720}, {1280, 720}}); });
    answer.join();
  }
};

class RenderPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int hostView = 0;
    ASSERT_EQ(render_.initialize(&hostView, prop(), nullptr), 0);
    render_.setWhiteboardId("wb1");
    render_.setRenderSize(640, 360);
    host_.target = completionsTo(render_, "wb1");
  }
  static OrvaneWbRenderProp prop() {
    OrvaneWbRenderProp p;
    p.visible = 1;
    p.handleIsId = 1;
    return p;
  }
  // The document as the controller makes it: its adapter id carries the whiteboard id.
  std::shared_ptr<OrvanePdfFile> makePdf(const std::string& fileId) {
    const std::string id = "wb1-" + fileId;
    return std::shared_ptr<OrvanePdfFile>(OrvaneCreatePdfFile(id.c_str(), "/cache/doc.pdf", 1280, 720, &callback_));
  }

  RecordingPdfCallback callback_;
  FakeHostViewer host_;
  COrvaneWbRenderOhos render_;
};

TEST_F(RenderPdfTest, OpensAtTheRenderSizeAndShowsTheWhiteboardsView) {
  render_.setViewProxy(&host_);
  host_.pageSizes["wb1-doc3"] = {{1280, 720}, {1280, 720}};
  auto pdf = makePdf("doc3");
  render_.openPdf("doc3", pdf);
  ASSERT_TRUE(pdf->isOpened());
  ASSERT_EQ(host_.callsOf("openPdfView").size(), 1u);
  EXPECT_EQ(host_.callsOf("openPdfView")[0].path, "/cache/doc.pdf");

  // At 640 x 360 the visible height is 360: page 2's top is 720 of 1440, so the ratio is
  // 720 / (1440 - 360). A document sized at 0 x 0 or at its limit size gives another ratio.
  pdf->scrollTo(2, 720);
  const auto scrolls = host_.callsOf("scrollPdfView");
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_NEAR(scrolls[0].a, 720.0f / 1080.0f, 1e-5f);

  render_.showPdf("doc3");
  render_.hidePdf("doc3");
  render_.showPdf("unknown");
  const auto shown = host_.callsOf("showPdfView");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "wb1-doc3");
  ASSERT_EQ(host_.callsOf("hidePdfView").size(), 1u);
  EXPECT_EQ(host_.callsOf("hidePdfView")[0].id, "wb1-doc3");

  render_.closePdf("doc3");
  EXPECT_FALSE(pdf->isOpened());
  render_.showPdf("doc3");
  EXPECT_EQ(host_.callsOf("showPdfView").size(), 1u);
}

TEST_F(RenderPdfTest, ShowsNothingBeforeItHasAViewProxy) {
  auto pdf = makePdf("doc3");
  render_.openPdf("doc3", pdf);
  render_.showPdf("doc3");
  render_.hidePdf("doc3");
  render_.snapshotPdfRequest("doc3", kOrvaneSnapshotView, "/d");
  EXPECT_TRUE(host_.calls.empty());
  // Without a view the snapshot is answered at once, without a file.
  EXPECT_EQ(callback_.snapshots, std::vector<std::string>{OrvanePdfFileOhos::kNoSnapshotFile});

  // Documents opened after the proxy came get it.
  render_.setViewProxy(&host_);
  render_.closePdf("doc3");
  host_.pageSizes["wb1-doc3"] = {{1280, 720}};
  render_.openPdf("doc3", pdf);
  render_.showPdf("doc3");
  EXPECT_EQ(host_.callsOf("openPdfView").size(), 1u);
  EXPECT_EQ(host_.callsOf("showPdfView").size(), 1u);
}

TEST_F(RenderPdfTest, SnapshotRequestsLeaveTheModeOutAndReachTheHostWithZeroBasedPages) {
  render_.setViewProxy(&host_);
  host_.answerAtOnce = false;
  host_.pageSizes["wb1-doc3"] = {{1280, 720}, {1280, 720}, {1280, 720}};
  auto pdf = makePdf("doc3");
  render_.openPdf("doc3", pdf);
  host_.deliver();
  ASSERT_EQ(pdf->getTotalPageNumber(), 3u);
  for (OrvaneSnapshotMode mode : {kOrvaneSnapshotView, kOrvaneSnapshotContent}) {
    render_.snapshotPdfRequest("doc3", mode, "/d");
  }
  render_.savePdfRequest("doc3", 3, "/d");
  render_.savePdfRequest("other", 1, "/d");
  const auto shots = host_.callsOf("snapshotPdfPage");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].path, "/d/whiteboard_snapshot_wb1-doc3.jpg");
  EXPECT_EQ(shots[1].path, shots[0].path);
  EXPECT_EQ(shots[0].page, 0u);
  EXPECT_EQ(shots[2].path, "/d/whiteboard_bg_wb1-doc3_3.jpg");
  EXPECT_EQ(shots[2].page, 2u);
}

TEST_F(RenderPdfTest, CompletionsReachOnlyTheirDocuments) {
  render_.setViewProxy(&host_);
  RecordingPdfCallback dashedCallback;
  auto plain = makePdf("doc3");
  std::shared_ptr<OrvanePdfFile> dashed(OrvaneCreatePdfFile("wb1-doc-3", "/cache/d.pdf", 1280, 720, &dashedCallback));
  render_.openPdf("doc3", plain);
  render_.openPdf("doc-3", dashed);
  struct Case {
    const char* reported;
    int plainLoads, dashedLoads;
  } cases[] = {
      {"wb1-doc3", 1, 0}, {"doc3", 1, 0}, {"wb1-doc-3", 0, 1}, {"doc-3", 0, 1}, {"wb2-doc3", 0, 0}, {"3", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    callback_.loaded = 0;
    dashedCallback.loaded = 0;
    render_.onPdfLoadComplete(c.reported, {{600, 800}});
    EXPECT_EQ(callback_.loaded, c.plainLoads);
    EXPECT_EQ(dashedCallback.loaded, c.dashedLoads);
  }
}

TEST(RenderPdf, AHostAnsweringFromAnotherThreadInsideOpenFindsTheDocument) {
  static int hostView = 0;
  COrvaneWbRenderOhos render;
  OrvaneWbRenderProp prop;
  prop.handleIsId = 1;
  ASSERT_EQ(render.initialize(&hostView, prop, nullptr), 0);
  render.setWhiteboardId("wb1");
  render.setRenderSize(640, 360);
  ThreadedAnswerHost host;
  host.target = completionsTo(render, "wb1");
  render.setViewProxy(&host);
  RecordingPdfCallback callback;
  std::shared_ptr<OrvanePdfFile> pdf(OrvaneCreatePdfFile("wb1-doc3", "/cache/doc.pdf", 1280, 720, &callback));
  render.openPdf("doc3", pdf);
  EXPECT_TRUE(pdf->isOpened());
  EXPECT_EQ(callback.loaded, 1);
}

}  // namespace
