// The PDF page canvas without GL: page numbers from picture names, the document's page region,
// transparency and the aspect rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CanvasTestKit.h"
#include "canvas/COrvaneWbCanvasPdfImpl.h"
#include "canvas/PdfPageName.h"
#include "documents/OrvanePdfFile.h"

using namespace canvastest;

namespace {

// A document whose page n lies at y = 1000 * (n - 1), 800 x 1000 board units; records the pages asked.
class FakePdfFile : public OrvanePdfFile {
 public:
  void setViewProxy(IOrvaneViewProxy*) override {}
  void open() override {}
  void close() override {}
  void setUrl(const std::string&) override {}
  void scroll(float, float) override {}
  void jump(uint32_t) override {}
  void scrollTo(uint32_t, float) override {}
  void scaleTo(float, OvPoint) override {}
  void getWbPos(float&, OvPoint&) override {}
  OvRect getPageRect(uint32_t page) override {
    asked.push_back(page);
    if (page == 0) page = 1;
    return {0, 1000.0f * static_cast<float>(page - 1), 800, 1000};
  }
  void setViewSize(float, float) override {}
  void setLimitSize(uint32_t, uint32_t) override {}
  bool isContinuous() override { return true; }
  void refresh() override {}
  void snapshot(const std::string&) override {}
  void snapshotPage(const std::string&, uint32_t) override {}
  void onSnapshoted(const std::string&) override {}
  bool isOpened() override { return true; }
  uint32_t getTotalPageNumber() override { return 3; }
  OvSize getPageSize() override { return {800, 1000}; }
  float getTotalHeight() override { return 3000; }
  void onLoadComplete(std::vector<OvSize>) override {}
  std::vector<uint32_t> asked;
};

}  // namespace

TEST(PdfPageName, PageNumbersFromPictureNames) {
  struct Case {
    std::string path;
    bool valid;
    uint32_t page;
  } cases[] = {
      {"/tmp/x/whiteboard_doc1_3.jpg", true, 3},
      {"/tmp/x/whiteboard_doc1_12.jpg", true, 12},
      {"/tmp/x/whiteboard_snapshot_7.png", true, 0},
      {"/tmp/x/board.png", true, 0},
      {"whiteboard_a_b_45.png", true, 45},        // the document part runs to the last "_<digits>."
      {"whiteboard_doc_12", true, 1},             // the last digit stands for the character after the number
      {"whiteboard_doc_7", true, 0},              // nothing can follow a single digit
      {"whiteboard_doc1_2147483647.png", true, 2147483647},
      {"whiteboard_doc1_2147483648.png", false, 0},
      {"whiteboard_doc1_99999999999999999999999.png", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const PdfPageName name = pdfPageFromPath(c.path);
    EXPECT_EQ(name.valid, c.valid);
    EXPECT_EQ(name.page, c.page);
  }
}

TEST(PdfCanvas, SnapshotRegionComesFromTheDocumentsPage) {
  TestFactory factory;
  COrvaneWbCanvasPdfImpl canvas("pdf-page", "doc1", &factory, nullptr);
  canvas.initialize(kOrvaneWbModeFixed, propFor(kMe, kOrvaneRoleUser), nullptr);
  EXPECT_FLOAT_EQ(canvas.getSnapshotRgn(2).bottom, 0);  // no document: the last region (none yet)
  auto file = std::make_shared<FakePdfFile>();
  canvas.setPdfFile(file);
  canvas.setWhiteboardSeenArea({0, 900}, {0.5f, 0.5f});
  const OvRectRgn r = canvas.getSnapshotRgn(2);
  EXPECT_FLOAT_EQ(r.top, 50);
  EXPECT_FLOAT_EQ(r.bottom, 550);
  EXPECT_FLOAT_EQ(r.right, 400);
  EXPECT_FLOAT_EQ(canvas.getSnapshotRgn().bottom, 550);

  // A snapshot asks the document for the page named in the file name.
  canvas.drawOsr(nullptr, kOrvaneSnapshotThumbnail, ::testing::TempDir() + "whiteboard_doc1_3.png");
  ASSERT_FALSE(file->asked.empty());
  EXPECT_EQ(file->asked.back(), 3u);
}

TEST(PdfCanvas, StaysTransparentAndTakesTheAspectOnlyOnAFixedBoard) {
  TestFactory factory;
  for (OrvaneWbMode mode : {kOrvaneWbModeFree, kOrvaneWbModeFixed}) {
    SCOPED_TRACE(static_cast<int>(mode));
    COrvaneWbCanvasPdfImpl canvas("pdf-page", "doc1", &factory, nullptr);
    canvas.initialize(mode, propFor(kMe, kOrvaneRoleUser), nullptr);
    EXPECT_EQ(canvas.getBgColor().a, 0);
    canvas.setBgColor({1, 1, 1, 1});
    canvas.setCanvasProp(propFor(kMe, kOrvaneRoleUser));
    EXPECT_EQ(canvas.getBgColor().a, 0);
    EXPECT_EQ(canvas.getBgColor().r, 0);
    canvas.setWhiteboardAspectSize({1600, 900});
    // Board size shows in the mirror mapping of a flipped view.
    canvas.setWhiteboardHFlip(true);
    OvPoint p{0, 0};
    canvas.transPointToWbCoord(p);
    EXPECT_FLOAT_EQ(p.x, mode == kOrvaneWbModeFixed ? 1600 : 0);
    uint32_t page = 0;
    float pos = 0;
    canvas.setWhiteboardScrollPos(4, 12.5f, 99);
    canvas.getScrollPos(page, pos);
    EXPECT_EQ(page, 4u);
    EXPECT_EQ(pos, 12.5f);
  }
}
