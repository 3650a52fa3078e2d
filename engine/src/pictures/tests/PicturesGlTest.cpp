// Picture shapes drawn on a headless Mesa ES 3 context (256 x 160 pbuffer) through the canvas
// drawing context, which sets the matrices and clears the frame.
#include <gtest/gtest.h>

#include <memory>

#include "HeadlessGlContext.h"
#include "PictureTestKit.h"
#include "drawing/COvGraphicsDrawGL.h"
#include "pictures/COvShapeDrawImg.h"
#include "pictures/COvShapeImg.h"
#include "pictures/COvShapeLaserImg.h"
#include "pictures/COvShapeStamp.h"
#include "pictures/OvGLDraw.h"

using namespace picturetest;
using Kind = orvane::OrvaneImageKeyKind;
using zvtest::Rgba;

namespace {

// The board, the view and the pbuffer share one size, so at scale 1 one board unit lands on one
// pixel.
constexpr int kW = 256, kH = 160;
const OvShapeID kId{{"u1", "app"}, "5"};
const orvane::UserID kOwner{"u1", "app"};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kWhite{255, 255, 255, 255};

class PicturesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    // The factory returns the generic drawing interface, and the cast relies on kOvGraphicsGLES
    // yielding the GL backend.
    backend_.reset(static_cast<COvGraphicsDrawGL*>(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr)));
    ASSERT_NE(backend_, nullptr);
    backend_->setViewport(0, 0, kW, kH);
    // Shapes find their pictures through this cache, so every picture a test adds to pictures_ is
    // visible to them.
    ctx_.cacheMgr = &pictures_.cache;
    ctx_.boardWidth = kW;
    ctx_.boardHeight = kH;
    ctx_.viewSize = {kW, kH};
  }
  void TearDown() override {
    // Shapes release their drawing state through the backend, so this must run before backend_ is
    // reset.
    for (auto& s : shapes_) s->clearDraw(backend_.get());
    backend_.reset();
  }
  // One frame at the context's view scale: clear to black, draw every shape.
  void drawFrame() {
    glDraw_.setBgColor({0, 0, 0, 1});
    // The scale comes from ctx_, so a test that changes ctx_.scale before drawing gets a zoomed
    // canvas.
    glDraw_.setupDraw(backend_.get(), kW, kH, 0, 0, ctx_.scale.x, ctx_.scale.y, kW, kH);
    glDraw_.draw(backend_.get());
    for (auto& s : shapes_) s->draw(backend_.get());
  }
  template <class S>
  S& add() {
    shapes_.push_back(std::make_unique<S>(kId, "doc0-1", kOwner));
    shapes_.back()->setContext(&ctx_);
    return static_cast<S&>(*shapes_.back());
  }
  Rgba px(int x, int y) const { return gl_.pixelAt(x, y); }

  // Declared first, the GL context is built before and destroyed after every other member, so
  // nothing using GL outlives it.
  zvtest::HeadlessGlContext gl_{zvtest::HeadlessGlContext::Options{kW, kH, 3, EGL_NO_CONTEXT}};
  std::unique_ptr<COvGraphicsDrawGL> backend_;
  PictureCache pictures_;
  OvRenderContext ctx_;
  OvGLDraw glDraw_;
  std::vector<std::unique_ptr<COvShapeBase>> shapes_;
};

}  // namespace

TEST_F(PicturesGl, CachedRgbaImageRendersItsExactPixelsUpright) {
  // 8 x 8 picture in quadrants: red, green over blue, white.
  pictures_.add("http://x/q.png", Kind::kUrl, 8, 8, [](int x, int y) -> Rgba8 {
    if (y < 4) return x < 4 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
    return x < 4 ? Rgba8{0, 0, 255, 255} : Rgba8{255, 255, 255, 255};
  });
  auto& img = add<COvShapeImg>();
  // The rectangle is exactly 8 x 8, so each source pixel covers one view pixel. The quadrant edges
  // fall between columns 103 and 104 and between rows 43 and 44.
  img.setPointData({100, 40, 108, 48});
  OvImageInfo info;
  info.url = "http://x/q.png";
  img.setImageInfo(info);
  drawFrame();
  EXPECT_EQ(px(103, 43), kRed) << zvtest::toString(px(103, 43));
  EXPECT_EQ(px(104, 43), kGreen) << zvtest::toString(px(104, 43));
  EXPECT_EQ(px(103, 44), kBlue) << zvtest::toString(px(103, 44));
  EXPECT_EQ(px(104, 44), kWhite) << zvtest::toString(px(104, 44));
  EXPECT_EQ(px(99, 44), kBlack);
  EXPECT_EQ(px(108, 44), kBlack);
  EXPECT_TRUE(static_cast<COvShapeDrawImg*>(img.drawer())->textureUploaded());
}

TEST_F(PicturesGl, StampFromARecordSitsAtItsPixelSizeAroundTheAnchor) {
  pictures_.addSolid("stamp-1", Kind::kStamp, 101, 50, {0, 0, 255, 255});
  auto& stamp = add<COvShapeStamp>();
  // A received record applies the points before the picture.
  OvShapeObjInfo info;
  info.type = kOvDrawStamp;
  info.flags = kOvInfoPoints | kOvInfoImage;
  // Both points are the anchor (200, 100). The size comes from the picture: 101 x 50 pixels
  // centred there, about 149.5..250.5 by 75..125.
  info.points = {200, 100, 200, 100};
  info.imageInfo.url = "stamp-1";
  stamp.setShapeInfo(info);
  drawFrame();
  struct Probe {
    int x, y;
    Rgba expected;
  } probes[] = {
      {151, 76, kBlue}, {248, 123, kBlue}, {200, 100, kBlue}, {148, 100, kBlack},
      {252, 100, kBlack}, {200, 73, kBlack}, {200, 126, kBlack},
  };
  // Each probe sits a few pixels inside or outside an edge, away from rounding at the half-pixel
  // borders.
  for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(PicturesGl, LaserKeepsItsPixelSizeAtViewScaleTwo) {
  // 32 x 32 pointer: red top half, green bottom half.
  pictures_.add("ovlaser", Kind::kBuiltIn, 32, 32, [](int, int y) -> Rgba8 {
    return y < 16 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
  });
  ctx_.scale = {2, 2};
  auto& laser = add<COvShapeLaserImg>();
  OvImageInfo info;
  info.url = "ovlaser";
  laser.setImageInfo(info);
  laser.setPointData({40, 40});  // view (80, 80); 16 x 16 board units = 32 x 32 view pixels
  drawFrame();
  struct Probe {
    int x, y;
    Rgba expected;
  } probes[] = {
      {66, 66, kRed}, {93, 77, kRed}, {66, 82, kGreen}, {93, 93, kGreen},
      {61, 80, kBlack}, {98, 80, kBlack}, {80, 61, kBlack}, {80, 98, kBlack},
  };
  // The pointer spans 64..96 around view point (80, 80), red in rows 64..79 and green in rows
  // 80..95.
  for (const Probe& p : probes) EXPECT_EQ(px(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST_F(PicturesGl, NonRgbaPictureDrawsNothingAndIsNeverLocked) {
  auto rgb = std::make_shared<FakeImage>(orvane::OvImgFormat{3, 8, 8, 24});
  auto& img = add<COvShapeImg>();
  img.setPointData({10, 10, 60, 60});
  // The fake goes straight to the drawer, bypassing the cache. The drawer must turn its format
  // down before locking, so nothing is drawn.
  img.drawer()->setImgData(rgb);
  drawFrame();
  EXPECT_EQ(px(30, 30), kBlack);
  EXPECT_EQ(rgb->locks, 0);
}

TEST_F(PicturesGl, ClearedDrawerLocksAndUploadsAgainOnTheNextDraw) {
  auto grey = std::make_shared<FakeImage>(orvane::OvImgFormat{4, 2, 2, 8});  // every byte 0x7f
  auto& img = add<COvShapeImg>();
  img.setPointData({10, 10, 60, 60});
  img.drawer()->setImgData(grey);
  img.draw(nullptr);  // a pass without a frame draws and locks nothing
  EXPECT_EQ(grey->locks, 0);
  drawFrame();
  EXPECT_EQ(grey->locks, 1);
  drawFrame();
  EXPECT_EQ(grey->locks, 1);  // uploaded once, then reused
  img.clearDraw(backend_.get());
  // Clearing unlocks the image once and drops the texture, so the next frame must lock and upload
  // again.
  EXPECT_EQ(grey->unlocks, 1);
  drawFrame();
  EXPECT_EQ(grey->locks, 2);
  const Rgba p = px(30, 30);  // 0x7f at alpha 0x7f over black
  // Every byte, alpha included, is 0x7f. Blending over black gives 127 * 127 / 255 = 63.25, and
  // the tolerance of 1 allows either rounding.
  EXPECT_NEAR(p.r, 0x7f * 0x7f / 255, 1);
  EXPECT_NEAR(p.g, 0x7f * 0x7f / 255, 1);
}
