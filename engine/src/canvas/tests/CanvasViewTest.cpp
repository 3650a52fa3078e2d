// View state, the content region report and snapshot refusals of the page canvas, without a GL
// context (a pass without a backend walks the shapes but draws nothing).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "CanvasTestKit.h"
#include "canvas/COrvaneWbCanvasPdfImpl.h"

using namespace canvastest;

namespace {

// Records every callback in arrival order, so tests can count reports and inspect their values.
struct RecordingCb : IOrvaneWbCanvas::CanvasCb {
  struct Rgn {
    OvPoint scroll;
    OvSize view;
    OvPoint content;
  };
  void onSnapshotNotify(OrvaneResult result, const std::string& path) override {
    snapshots.emplace_back(result, path);
  }
  void onDrawRgnUpdate(OvPoint scroll, OvSize view, OvPoint content) override {
    rgns.push_back({scroll, view, content});
  }
  void onViewInfoUpdate(OvPoint, OvPoint) override { ++viewInfos; }
  std::vector<Rgn> rgns;
  std::vector<std::pair<OrvaneResult, std::string>> snapshots;
  int viewInfos = 0;
};

// Each test uses a 400x300 view on a free-mode page with the recording callback attached.
class CanvasView : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), &cb);
    canvas.setWhiteboardViewSize({400, 300});
  }
  TestFactory factory;
  RecordingCb cb;
  COrvaneWbCanvasImpl canvas{"doc0-1", "doc0", &factory, nullptr};
};

}  // namespace

// needResetPos is false only for the current 400x300 view size. The mapping divides by scale, adds
// the offset and mirrors x over the aspect width. For example, x = 20 / 2 + 10 = 20 becomes 1000 -
// 20 = 980, and y = 30 / 3 + 20 = 30. Setting the initial position leaves the seen offset at 10.
TEST_F(CanvasView, SettersAreReadBack) {
  canvas.setWhiteboardSeenArea({10, 20}, {2, 3});
  canvas.setWhiteboardInitPos({1, 2}, {0.5f, 0.5f});
  OvPoint off, scale;
  canvas.getWhiteboardViewInfo(off, scale);
  EXPECT_EQ(off.x, 10);
  EXPECT_EQ(scale.y, 3);
  canvas.getWhiteboardInitPos(off, scale);
  EXPECT_EQ(off.y, 2);
  EXPECT_EQ(scale.x, 0.5f);
  EXPECT_FALSE(canvas.needResetPos({400, 300}));
  EXPECT_TRUE(canvas.needResetPos({400, 301}));
  OvPoint p{20, 30};
  canvas.setWhiteboardAspectSize({1000, 500});
  canvas.setWhiteboardHFlip(true);
  canvas.transPointToWbCoord(p);
  EXPECT_FLOAT_EQ(p.x, 1000 - (20 / 2.0f + 10));
  EXPECT_FLOAT_EQ(p.y, 30 / 3.0f + 20);
}

// Before transparent mode, the colour is read back as set. After setMode with true, the same
// colour is read back with zero alpha and zero red.
TEST_F(CanvasView, TransparentModeOverridesTheBackgroundColour) {
  canvas.setBgColor({0.2f, 0.4f, 0.6f, 1});
  EXPECT_EQ(canvas.getBgColor().b, 0.6f);
  canvas.setMode(kOrvaneWbModeFree, true);
  canvas.setBgColor({0.2f, 0.4f, 0.6f, 1});
  EXPECT_EQ(canvas.getBgColor().a, 0);
  EXPECT_EQ(canvas.getBgColor().r, 0);
}

// Two identical passes produce one report. The shape spans x -50..600, giving a content width of
// 600 - (-50) = 650, wider than the 400 view. The content height equals the view's 300, since the
// shape ends at y = 100. A scroll change makes the next pass report again, and onViewInfoUpdate is
// not called.
TEST_F(CanvasView, DrawRegionIsReportedOnlyWhenItChanges) {
  canvas.drawShapeObj(idOf(kYou, "r"), kYou, rectRecord(-50, 20, 600, 100));
  canvas.draw(nullptr, true);
  canvas.draw(nullptr, true);
  ASSERT_EQ(cb.rgns.size(), 1u);
  EXPECT_FLOAT_EQ(cb.rgns[0].view.width, 400);
  // The content box reaches from the shape's left edge to the farther of shape and view.
  EXPECT_FLOAT_EQ(cb.rgns[0].content.x, 650);
  EXPECT_FLOAT_EQ(cb.rgns[0].content.y, 300);

  canvas.setWhiteboardSeenArea({30, 0}, {1, 1});
  canvas.draw(nullptr, true);
  ASSERT_EQ(cb.rgns.size(), 2u);
  EXPECT_FLOAT_EQ(cb.rgns[1].scroll.x, 30);
  EXPECT_EQ(cb.viewInfos, 0);
}

TEST_F(CanvasView, EmptyPageContentCoversTheViewAndTheBoardOrigin) {
  canvas.drawShapeObj(idOf(kYou, "r"), kYou, rectRecord(0, 0, 900, 900));
  // The first pass with the 900 square records a different region, so the empty page's pass must
  // report a change.
  canvas.draw(nullptr, true);
  canvas.clearAllShapeObj(kOrvaneClearShapes);
  canvas.setWhiteboardSeenArea({40, 10}, {1, 1});  // the board's origin lies left of and above the view
  canvas.draw(nullptr, true);
  ASSERT_EQ(cb.rgns.size(), 2u);
  // The content covers the view and an origin 40 to the left and 10 above it: 400 + 40 = 440 and
  // 300 + 10 = 310.
  EXPECT_FLOAT_EQ(cb.rgns[1].content.x, 440);
  EXPECT_FLOAT_EQ(cb.rgns[1].content.y, 310);
}

// Every mode is refused with kSnapshotFailed, reported once through the callback, and no file is
// left behind.
TEST_F(CanvasView, SnapshotsOfAnEmptyRegionAreRefusedBeforeAnySizeIsComputed) {
  const std::string dir = ::testing::TempDir();
  struct Case {
    const char* name;
    OrvaneSnapshotMode mode;
  } cases[] = {{"content", kOrvaneSnapshotContent},
               {"thumbnail", kOrvaneSnapshotThumbnail},
               {"fit", kOrvaneSnapshotFitBoard},
               {"fit small", kOrvaneSnapshotFitBoardSmall}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixed board without a size gives a snapshot region of no area.
    COrvaneWbCanvasImpl fixed("doc0-1", "doc0", &factory, nullptr);
    RecordingCb fixedCb;
    fixed.initialize(kOrvaneWbModeFixed, propFor(kMe, kOrvaneRoleUser), &fixedCb);
    // Each mode gets its own file name, so the file check in each case looks only at that case's
    // output.
    const std::string path = dir + "canvas_refused_" + c.name + ".png";
    fixed.drawOsr(nullptr, c.mode, path);
    ASSERT_EQ(fixedCb.snapshots.size(), 1u);
    EXPECT_EQ(fixedCb.snapshots[0].first, OvGLDraw::kSnapshotFailed);
    EXPECT_FALSE(std::ifstream(path).good());

    // A PDF page canvas without a document and without an earlier snapshot has no region either.
    COrvaneWbCanvasPdfImpl pdf("pdf-page", "doc1", &factory, nullptr);
    RecordingCb pdfCb;
    pdf.initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), &pdfCb);
    pdf.drawOsr(nullptr, c.mode, path);
    ASSERT_EQ(pdfCb.snapshots.size(), 1u);
    EXPECT_EQ(pdfCb.snapshots[0].first, OvGLDraw::kSnapshotFailed);
  }
}
