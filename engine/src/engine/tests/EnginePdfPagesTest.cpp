// Real PDF pages through the engine: the Poppler host viewer opens the document the engine
// downloaded from the local test server and renders its pages. A snapshot of a PDF page is one
// picture of the rendered page under the board's strokes; a page-by-page save lays each saved
// board page over its rendered document page and reports its progress and completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "DecodedPicture.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/tests/EnginePdfRig.h"
#include "pdfviewer/pdf_host_viewer.h"
#include "resources/StbCodec.h"

namespace {

using enginetest::PdfEngineRig;
using zv::platform::PdfHostViewer;
using zv::platform::TestColour;
using zv::platform::TestPdfPage;
namespace fs = std::filesystem;

constexpr TestColour kRed{220, 30, 30};
constexpr TestColour kGreen{30, 170, 50};

// Two pages of the board's aspect, each with a box of its own colour in its middle.
std::vector<TestPdfPage> deck() {
  TestPdfPage first = zv::platform::testPage(640, 360, {240, 120, 160, 120}, kRed);
  first.text = "page one";
  TestPdfPage second = zv::platform::testPage(640, 360, {240, 120, 160, 120}, kGreen);
  second.text = "page two";
  return {first, second};
}

bool near(zvtest::Rgba got, TestColour want, int tolerance = 24) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

bool dark(zvtest::Rgba c) { return c.r + c.g + c.b < 3 * 100; }

// A picture kept in the build folder for people to look at.
void keep(const std::string& path, const std::string& name) {
  std::error_code ignored;
  fs::copy_file(path, std::string(ZV_TEST_OUTPUT_DIR) + "/" + name, fs::copy_options::overwrite_existing, ignored);
}

class EnginePdfPages : public ::testing::Test {
 protected:
  EnginePdfPages()
      : viewer_({[this](const std::string& id, std::vector<OvSize> sizes) {
                   rig_->engine().onPdfLoadComplete(id, std::move(sizes));
                   rig_->progress.notify();
                 },
                 [this](const std::string& id, const std::string& path) {
                   rig_->engine().onPdfSnapshotComplete(id, path);
                   rig_->progress.notify();
                 }}) {}

  void SetUp() override {
    // On a clock only the test moves: the snapshot's part time-out never runs out while a slow
    // machine renders the page.
    rig_ = std::make_unique<PdfEngineRig>(&viewer_, /*testClock=*/true);
    rig_->addPdf("doc3", deck());
    ASSERT_EQ(rig_->engine().switchWhiteboardFile("doc3"), 0);
    ASSERT_TRUE(rig_->progress.until([&] { return viewer_.view("wb1-doc3").visible; }));
    rig_->drain();
    ASSERT_EQ(rig_->pageCountOf("doc3"), 2u);
  }
  void TearDown() override { rig_.reset(); }

  // The current page's rectangle in view pixels, as the board's snapshot of a PDF page takes it.
  OvRect pageInView() {
    auto controller = std::dynamic_pointer_cast<COrvaneWbControllerImpl>(rig_->engine().controller());
    const OvRect page = controller->getCurrentFile()->pdfInfo.pdfFile->getPageRect(0);
    OvPoint offset;
    OvSize size;
    float scale = 0;
    EXPECT_EQ(rig_->engine().getWhiteboardViewInfo(offset, size, scale), 0);
    return {(page.x - offset.x) * scale, (page.y - offset.y) * scale, page.width * scale, page.height * scale};
  }
  // A wide black pen stroke through the view points, as the host's touches draw it.
  void drawStroke(const std::vector<OvPoint>& points) {
    IOrvaneWbExternalController& input = rig_->input();
    ASSERT_EQ(input.setDrawType(kOvDrawPen), 0);
    ASSERT_EQ(input.setLineWidth(8), 0);
    rig_->drain();
    ASSERT_NE(input.onShapeDrawStart(kOvDrawPen, points.front()), nullptr);
    for (size_t i = 1; i < points.size(); ++i) ASSERT_EQ(input.onShapeDrawInProgress(points[i], false), 0);
    ASSERT_EQ(input.onShapeDrawEnd(points.back()), 0);
    rig_->drain();
  }

  PdfHostViewer viewer_;
  std::unique_ptr<PdfEngineRig> rig_;
};

TEST_F(EnginePdfPages, ASnapshotLaysTheStrokesOverTheRenderedPage) {
  const OvRect page = pageInView();
  ASSERT_GT(page.width, 0.0f);
  // A stroke across the page's left part, at a quarter of its height, clear of the box.
  auto at = [&](float fx, float fy) { return OvPoint{page.x + fx * page.width, page.y + fy * page.height}; };
  std::vector<OvPoint> stroke;
  for (int i = 0; i <= 20; ++i) stroke.push_back(at(0.05f + 0.01f * i, 0.25f));
  drawStroke(stroke);

  enginetest::ScratchFolder folder;
  const std::string shot = (folder.path() / "shot.png").string();
  ASSERT_EQ(rig_->input().snapshot(kOrvaneSnapshotView, shot), 0);
  ASSERT_TRUE(rig_->progress.until([&] { return !rig_->reports("onSnapshotComplete(").empty(); }));
  ASSERT_EQ(rig_->reports("onSnapshotComplete("), std::vector<std::string>{"onSnapshotComplete(0," + shot + ")"});
  keep(shot, "pdf_page_snapshot.png");

  const zvtest::DecodedPicture picture = zvtest::decodePicture(shot);
  ASSERT_GT(picture.width, 0);
  auto probe = [&](float fx, float fy) {
    return picture.at(static_cast<int>(fx * picture.width), static_cast<int>(fy * picture.height));
  };
  EXPECT_TRUE(near(probe(0.5f, 0.5f), kRed)) << "the page's box: " << zvtest::toString(probe(0.5f, 0.5f));
  EXPECT_TRUE(near(probe(0.9f, 0.9f), {255, 255, 255})) << "the page's white";
  EXPECT_TRUE(dark(probe(0.15f, 0.25f))) << "the stroke: " << zvtest::toString(probe(0.15f, 0.25f));
  EXPECT_FALSE(dark(probe(0.15f, 0.75f))) << "under the stroke's line only";
  // The document page's own file was blended in and removed.
  EXPECT_FALSE(fs::exists(folder.path() / "whiteboard_snapshot_wb1-doc3.jpg"));
}

TEST_F(EnginePdfPages, APageByPageSaveReportsItsProgressAndCompletionOverTheRenderedPages) {
  enginetest::ScratchFolder folder;
  const std::string dir = folder.path().string();
  ASSERT_EQ(rig_->engine().saveWhiteboardFile("doc3", dir, kOrvaneSnapshotContent), 0);
  ASSERT_TRUE(rig_->progress.until([&] { return !rig_->reports("onSaveWhiteboardFileComplete(").empty(); }));
  EXPECT_EQ(rig_->reports("onSaveWhiteboardFile"),
            (std::vector<std::string>{"onSaveWhiteboardFileProgress(doc3,1,2,0)",
                                      "onSaveWhiteboardFileProgress(doc3,2,2,0)",
                                      "onSaveWhiteboardFileComplete(0,doc3," + dir + ",0)"}));
  std::vector<std::string> pictures;
  for (const auto& entry : fs::directory_iterator(dir)) pictures.push_back(entry.path().filename().string());
  std::sort(pictures.begin(), pictures.end());
  ASSERT_EQ(pictures.size(), 2u) << "the document pages' own files were blended in and removed";
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(pictures[i]);
    keep(dir + "/" + pictures[i], "pdf_save_" + pictures[i]);
    const zvtest::DecodedPicture saved = zvtest::decodePicture(dir + "/" + pictures[i]);
    ASSERT_GT(saved.width, 0);
    const zvtest::Rgba centre = saved.at(saved.width / 2, saved.height / 2);
    EXPECT_TRUE(near(centre, i == 0 ? kRed : kGreen)) << zvtest::toString(centre);
  }
}

}  // namespace
