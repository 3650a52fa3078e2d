// The page canvas on a headless Mesa ES 3 context: erasers through the stencil, snapshots in every
// mode decoded back from their files, the size limit, and the PDF canvas's transparent clear.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CanvasTestKit.h"
#include "DecodedPicture.h"
#include "HeadlessGlContext.h"
#include "canvas/COrvaneWbCanvasPdfImpl.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "resources/ImageUtils.h"

using namespace canvastest;

namespace {

constexpr int kW = 200;
constexpr int kH = 100;
const zvtest::Rgba kRedPx{255, 0, 0, 255};
const zvtest::Rgba kGreenPx{0, 255, 0, 255};
const zvtest::Rgba kWhitePx{255, 255, 255, 255};

using Decoded = zvtest::DecodedPicture;
using zvtest::decodePicture;

struct SnapshotCb : IOrvaneWbCanvas::CanvasCb {
  void onSnapshotNotify(OrvaneResult result, const std::string& path) override { results.emplace_back(result, path); }
  void onDrawRgnUpdate(OvPoint, OvSize, OvPoint) override { ++rgnReports; }
  void onViewInfoUpdate(OvPoint, OvPoint) override {}
  std::vector<std::pair<OrvaneResult, std::string>> results;
  int rgnReports = 0;
};

class CanvasGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    backend_->setViewport(0, 0, kW, kH);
    backend_->setBackScale(1);
  }
  void TearDown() override {
    for (auto& c : canvases_) c->clearDraw(backend_.get());
    canvases_.clear();
    backend_.reset();
    for (const std::string& f : files_) std::remove(f.c_str());
  }
  template <class C>
  C& make(OrvaneWbMode mode, OvColor bg) {
    auto c = std::make_unique<C>("doc0-1", "doc0", &factory_, nullptr);
    OrvaneWbCanvasProp prop = propFor(kMe, kOrvaneRoleUser);
    prop.bgColor = bg;
    c->initialize(mode, prop, &cb_);
    c->setWhiteboardViewSize({kW, kH});
    C& ref = *c;
    canvases_.push_back(std::move(c));
    return ref;
  }
  std::string file(const std::string& name) {
    files_.push_back(::testing::TempDir() + "canvas_gl_" + name);
    return files_.back();
  }
  zvtest::Rgba px(int x, int y) const { return gl_.pixelAt(x, y); }

  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  TestFactory factory_;
  SnapshotCb cb_;
  std::vector<std::unique_ptr<IOrvaneWbCanvas>> canvases_;
  std::vector<std::string> files_;
};

}  // namespace

TEST_F(CanvasGl, AnEraserHidesWhatLiesBelowItOnly) {
  auto& canvas = make<COrvaneWbCanvasImpl>(kOrvaneWbModeFree, {1, 1, 1, 1});
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "below"), kYou,
                                penRecord({20, 40, 180, 40}, 10, {1, 0, 0, 1}, kOvDrawPen, "2024-01-01T00:00:01.000Z")),
            0);
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "eraser"), kYou,
                                penRecord({100, 5, 100, 95}, 30, {0, 0, 0, 1}, kOvDrawEraser, "2024-01-01T00:00:02.000Z")),
            0);
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "above"), kYou,
                                penRecord({20, 70, 180, 70}, 10, {0, 1, 0, 1}, kOvDrawPen, "2024-01-01T00:00:03.000Z")),
            0);
  canvas.draw(backend_.get(), true);
  EXPECT_EQ(px(40, 40), kRedPx);
  EXPECT_EQ(px(160, 40), kRedPx);
  EXPECT_EQ(px(100, 40), kWhitePx);  // the stroke under the eraser is hidden there
  EXPECT_EQ(px(100, 70), kGreenPx);  // the stroke above the eraser is not
  EXPECT_EQ(px(100, 20), kWhitePx);  // the eraser itself leaves no colour
  uint32_t own = 0, total = 0, drawn = 0;
  canvas.getObjCountInfo(own, total, drawn);
  EXPECT_EQ(drawn, 2u);

  // A second identical pass draws the same and reports the drawn region no second time.
  canvas.draw(backend_.get(), true);
  EXPECT_EQ(px(100, 40), kWhitePx);
  EXPECT_EQ(px(40, 40), kRedPx);
  EXPECT_EQ(cb_.rgnReports, 1);
}

TEST_F(CanvasGl, SnapshotsInEveryModeHaveTheirSizesAndContent) {
  // A fixed 800 x 400 board shown at a quarter in the 200 x 100 view, a red square at (100..300).
  auto& canvas = make<COrvaneWbCanvasImpl>(kOrvaneWbModeFixed, {0, 0, 0, 0});
  canvas.setWhiteboardAspectSize({800, 400});
  canvas.setWhiteboardSeenArea({0, 0}, {0.25f, 0.25f});
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "sq"), kYou, rectRecord(100, 100, 300, 300)), 0);
  canvas.draw(backend_.get(), true);

  struct Case {
    OrvaneSnapshotMode mode;
    int width, height;
    int inX, inY;    // a pixel inside the square
    int outX, outY;  // a pixel outside it
  } cases[] = {
      {kOrvaneSnapshotView, 200, 100, 50, 50, 150, 50},
      {kOrvaneSnapshotContent, 800, 400, 200, 200, 600, 200},
      {kOrvaneSnapshotThumbnail, 720, 360, 180, 180, 540, 180},  // scale 0.9
      {kOrvaneSnapshotFitBoard, 800, 400, 363, 200, 700, 200},    // content zoomed by 400 / 220
      {kOrvaneSnapshotFitBoardSmall, 720, 360, 327, 180, 650, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const std::string path = file("mode" + std::to_string(c.mode) + ".png");
    cb_.results.clear();
    canvas.drawOsr(backend_.get(), c.mode, path);
    ASSERT_EQ(cb_.results.size(), 1u);
    EXPECT_EQ(cb_.results[0].first, 0);
    EXPECT_EQ(cb_.results[0].second, path);
    const Decoded img = decodePicture(path);
    ASSERT_EQ(img.width, c.width);
    ASSERT_EQ(img.height, c.height);
    EXPECT_EQ(img.at(c.inX, c.inY), kRedPx);
    EXPECT_EQ(img.at(c.outX, c.outY).a, 0);
  }
  // The on-screen pass after a snapshot draws the view again.
  canvas.draw(backend_.get(), true);
  EXPECT_EQ(px(50, 50), kRedPx);
  EXPECT_EQ(px(150, 50).a, 0);
}

TEST_F(CanvasGl, SnapshotTargetsAreShrunkToTheConfiguredLimit) {
  auto& canvas = make<COrvaneWbCanvasImpl>(kOrvaneWbModeFixed, {0, 0, 0, 0});
  canvas.setWhiteboardAspectSize({800, 400});
  canvas.setWhiteboardSeenArea({0, 0}, {0.25f, 0.25f});
  canvas.drawShapeObj(idOf(kYou, "sq"), kYou, rectRecord(100, 100, 300, 300));
  canvas.setMaxSnapshotSide(100);
  const std::string path = file("limited.png");
  canvas.drawOsr(backend_.get(), kOrvaneSnapshotContent, path);
  ASSERT_EQ(cb_.results.size(), 1u);
  EXPECT_EQ(cb_.results[0].first, 0);
  const Decoded img = decodePicture(path);
  ASSERT_EQ(img.width, 100);
  ASSERT_EQ(img.height, 50);
  EXPECT_EQ(img.at(25, 25), kRedPx);  // the same content at an eighth
  EXPECT_EQ(img.at(75, 25).a, 0);
}

TEST_F(CanvasGl, PdfCanvasClearsToTransparentWhateverTheColour) {
  auto& plain = make<COrvaneWbCanvasImpl>(kOrvaneWbModeFree, {1, 1, 1, 1});
  plain.draw(backend_.get(), true);
  EXPECT_EQ(px(10, 10), kWhitePx);

  auto& pdf = make<COrvaneWbCanvasPdfImpl>(kOrvaneWbModeFree, {1, 1, 1, 1});
  pdf.setBgColor({0, 0, 1, 1});
  pdf.drawShapeObj(idOf(kYou, "sq"), kYou, rectRecord(0, 0, 50, 50));
  pdf.draw(backend_.get(), true);
  EXPECT_EQ(px(100, 80), (zvtest::Rgba{0, 0, 0, 0}));
  EXPECT_EQ(px(20, 20), kRedPx);
}
