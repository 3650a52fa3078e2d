// Image, laser image and stamp shapes without GL: points, regions, cache lookups, hit tests.
#include <gtest/gtest.h>

#include <memory>

#include "PictureTestKit.h"
#include "pictures/COvShapeDrawImg.h"
#include "pictures/COvShapeImg.h"
#include "pictures/COvShapeLaserImg.h"
#include "pictures/COvShapeStamp.h"
#include "shapes/IOvShapeObjSink.h"

using namespace picturetest;
using Kind = orvane::OrvaneImageKeyKind;

namespace {

const OvShapeID kId{{"u1", "app"}, "7"};
const orvane::UserID kOwner{"u1", "app"};

// Counts how often a shape reports an update to its sink.
struct CountingSink : IOvShapeObjSink {
  int updates = 0;
  void shapeUpdated(OvRect) override { ++updates; }
};

class PictureShapes : public ::testing::Test {
 protected:
  // Every shape made by make() sees this cache unless a test clears ctx_.cacheMgr first.
  PictureShapes() { ctx_.cacheMgr = &pictures_.cache; }
  template <class S>
  std::unique_ptr<S> make() {
    // Each shape gets the shared context before the test uses it, so cache lookups can run.
    auto s = std::make_unique<S>(kId, "doc0-1", kOwner);
    s->setContext(&ctx_);
    return s;
  }
  static OvImageInfo info(const std::string& url, const std::string& host = "") {
    OvImageInfo i;
    i.url = url;
    i.host = host;
    return i;
  }
  static void expectRgn(const OvRectRgn& r, float l, float t, float rt, float b) {
    EXPECT_FLOAT_EQ(r.left, l);
    EXPECT_FLOAT_EQ(r.top, t);
    EXPECT_FLOAT_EQ(r.right, rt);
    EXPECT_FLOAT_EQ(r.bottom, b);
  }

  PictureCache pictures_;
  OvRenderContext ctx_;
};

}  // namespace

TEST_F(PictureShapes, BackgroundImageIsNeverPicked) {
  for (OvOrderType order : {kOvOrderBg, kOvOrderNormal}) {
    SCOPED_TRACE(order);
    auto img = make<COvShapeImg>();
    img->setOrderInfo(order, "");
    img->setPointData({10, 10, 110, 60});
    // Background pictures are left out of every pick test; inShapeRectRgn and clipShape below give
    // the same answer for both orders.
    const bool pickable = order != kOvOrderBg;
    EXPECT_EQ(img->onShape({50, 30}), pickable);
    EXPECT_EQ(img->crossShape({0, 30}, {200, 30}), pickable);
    EXPECT_EQ(img->shapeInRectRgn({0, 0, 200, 200}), pickable);
    EXPECT_TRUE(img->inShapeRectRgn({50, 30}));
    EXPECT_FALSE(img->clipShape(OvPoint{50, 30}, 20));
  }
}

TEST_F(PictureShapes, OnlyABackgroundTakesANewOwner) {
  auto img = make<COvShapeImg>();
  // An owner change on a normal picture is ignored; it applies only after the order is switched to
  // background.
  img->setUserId({"admin", "admin"});
  EXPECT_EQ(img->getUserId().userId, "u1");
  img->setOrderInfo(kOvOrderBg, "");
  img->setUserId({"admin", "admin"});
  EXPECT_EQ(img->getUserId().userId, "admin");
}

TEST_F(PictureShapes, SameCachedUrlTwiceChangesNothing) {
  pictures_.addSolid("http://x/a.png", Kind::kUrl, 6, 4, {1, 2, 3, 255});
  auto img = make<COvShapeImg>();
  img->setImageInfo(info("http://x/a.png", "h1"));
  // A second call with the url already set is ignored as a whole, so the host stays h1; width and
  // height come from the cached 6 x 4 picture.
  img->setImageInfo(info("http://x/a.png", "h2"));
  OvImageInfo out;
  img->getImageInfo(out);
  EXPECT_EQ(out.url, "http://x/a.png");
  EXPECT_EQ(out.host, "h1");
  EXPECT_EQ(out.width, 6);
  EXPECT_EQ(out.height, 4);
}

TEST_F(PictureShapes, UncachedUrlIsLookedUpAgainOnEveryCall) {
  auto img = make<COvShapeImg>();
  img->setImageInfo(info("http://x/late.png"));
  OvImageInfo out;
  img->getImageInfo(out);
  // The url is not in the cache yet, so nothing is kept and width stays 0.
  EXPECT_EQ(out.url, "");
  EXPECT_EQ(out.width, 0);
  pictures_.addSolid("http://x/late.png", Kind::kUrl, 5, 3, {9, 9, 9, 255});
  // Now that the picture is cached, the same call succeeds and hands the picture to the drawer.
  img->setImageInfo(info("http://x/late.png"));
  img->getImageInfo(out);
  EXPECT_EQ(out.url, "http://x/late.png");
  EXPECT_EQ(out.width, 5);
  EXPECT_TRUE(static_cast<COvShapeDrawImg*>(img->drawer())->hasImage());
}

TEST_F(PictureShapes, WithoutACacheNothingIsLookedUp) {
  pictures_.addSolid("http://x/a.png", Kind::kUrl, 6, 4, {1, 2, 3, 255});
  // Clearing the cache before the shape is made leaves it no way to look the url up.
  ctx_.cacheMgr = nullptr;
  auto img = make<COvShapeImg>();
  img->setImageInfo(info("http://x/a.png"));
  OvImageInfo out;
  img->getImageInfo(out);
  EXPECT_EQ(out.url, "");
}

TEST_F(PictureShapes, NonRgbaPictureIsRefusedWithItsLogLine) {
  CapturedLog log(LS_ERROR);
  // The picture's first format field is 3; the log line below reports it.
  auto rgb = std::make_shared<FakeImage>(orvane::OvImgFormat{3, 8, 8, 24});
  COvShapeDrawImg drawer;
  drawer.setImgData(rgb);
  EXPECT_TRUE(log.contains("COvShapeDrawImg::setImgData only support RGBA now 3"));
  EXPECT_FALSE(drawer.hasImage());
  EXPECT_FALSE(drawer.prepareDraw(true));
  drawer.draw(nullptr);
  // A refused picture is never locked.
  EXPECT_EQ(rgb->locks, 0);
}

TEST_F(PictureShapes, NewPictureReleasesThePreviousOne) {
  auto a = std::make_shared<FakeImage>(orvane::OvImgFormat{4, 2, 2, 8});
  auto b = std::make_shared<FakeImage>(orvane::OvImgFormat{4, 2, 2, 8});
  {
    COvShapeDrawImg drawer;
    drawer.setImgData(a);
    drawer.setImgData(b);
    // Setting b releases a once and drops the drawer's reference, leaving only the test's.
    EXPECT_EQ(a->unlocks, 1);
    EXPECT_EQ(a.use_count(), 1);
  }
  EXPECT_EQ(b->unlocks, 1);  // the destructor lets go of the last one
  EXPECT_EQ(b.use_count(), 1);
}

TEST_F(PictureShapes, LaserImageKeepsOnePoint) {
  auto laser = make<COvShapeLaserImg>();
  struct Step {
    const char* name;
    std::function<void(COvShapeLaserImg&)> apply;
    OvPoint expected;
  } steps[] = {
      {"rectangle: its centre", [](COvShapeLaserImg& s) { s.setShapeRect({10, 20, 50, 80}); }, {30, 50}},
      {"two point pairs: the first", [](COvShapeLaserImg& s) { s.setPointData({5, 6, 70, 80}); }, {5, 6}},
      {"end point", [](COvShapeLaserImg& s) { s.setEndPoint({12, 13}); }, {12, 13}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.apply(*laser);
    uint32_t n = 0;
    laser->getPointNum(n);
    ASSERT_EQ(n, 1u);
    EXPECT_FLOAT_EQ(laser->points()[0].x, st.expected.x);
    EXPECT_FLOAT_EQ(laser->points()[0].y, st.expected.y);
  }
  OvWbDrawType t;
  laser->getType(t);
  EXPECT_EQ(t, kOvDrawLaserImage);
}

TEST_F(PictureShapes, LaserRectangleIsConvertedFromTheView) {
  ctx_.scale = {2, 2};
  ctx_.viewOffset = {100, 10};
  auto laser = make<COvShapeLaserImg>();
  // View coordinates are divided by the scale 2 and the view offset added: (0, 0) becomes (100,
  // 10) and (40, 20) becomes (120, 20), centre (110, 15).
  laser->setShapeRect({0, 0, 40, 20});  // board (100, 10)-(120, 20)
  EXPECT_FLOAT_EQ(laser->points()[0].x, 110);
  EXPECT_FLOAT_EQ(laser->points()[0].y, 15);
  expectRgn(laser->region(), 100, 10, 120, 20);
}

TEST_F(PictureShapes, StampWithoutResizeSitsAtItsPixelSizeAroundTheAnchor) {
  pictures_.addSolid("stamp-1", Kind::kStamp, 101, 50, {0, 0, 255, 255});
  CountingSink sink;
  ctx_.sink = &sink;
  auto stamp = make<COvShapeStamp>();
  EXPECT_FALSE(stamp->getResizable());
  stamp->setImageInfo(info("stamp-1"));
  stamp->setPointData({200, 100, 200, 100});
  // Around the anchor (200, 100) the 101 x 50 picture spans x 150 to 250 and y 75 to 125.
  expectRgn(stamp->region(), 150, 75, 250, 125);
  // Placing the stamp reports an update to the sink.
  EXPECT_GT(sink.updates, 0);
  OvWbDrawType t;
  stamp->getType(t);
  EXPECT_EQ(t, kOvDrawStamp);
}

TEST_F(PictureShapes, StampIdsAndUrlsAreSeparateKeys) {
  pictures_.addSolid("stamp-1", Kind::kUrl, 10, 10, {0, 0, 255, 255});
  auto stamp = make<COvShapeStamp>();
  // The picture is registered under the url kind, so a lookup by stamp kind finds nothing and the
  // width stays 0.
  stamp->setImageInfo(info("stamp-1"));
  EXPECT_EQ(stamp->imgFormat().width, 0);
}

TEST_F(PictureShapes, ResizableStampFollowsItsBox) {
  pictures_.addSolid("stamp-2", Kind::kStamp, 101, 50, {0, 0, 255, 255});
  auto stamp = make<COvShapeStamp>();
  stamp->setImageInfo(info("stamp-2"));
  stamp->setResizable(true);
  stamp->setStartPoint({20, 30});
  stamp->setEndPoint({80, 50});
  // A resizable stamp's region is the box between its start and end points.
  expectRgn(stamp->region(), 20, 30, 80, 50);
  stamp->setShapeRect({0, 0, 40, 20});
  EXPECT_FLOAT_EQ(stamp->points()[0].x, 0);
  EXPECT_FLOAT_EQ(stamp->points()[1].x, 40);
  stamp->setResizable(false);  // back to the pixel size around points[1]
  // The pixel size returns around points[1] = (40, 20): x 40 ± 50 gives -10 to 90 and y 20 ± 25
  // gives -5 to 45.
  expectRgn(stamp->region(), -10, -5, 90, 45);
}

TEST_F(PictureShapes, StampLooksItsPictureUpAgainWhenDrawnWhileUnsized) {
  auto stamp = make<COvShapeStamp>();
  stamp->setPointData({200, 100, 200, 100});
  stamp->setImageInfo(info("stamp-3"));
  // The picture is not cached yet, so the region is a single point at the anchor.
  expectRgn(stamp->region(), 200, 100, 200, 100);
  pictures_.addSolid("stamp-3", Kind::kStamp, 101, 50, {0, 0, 255, 255});
  // Drawing an unsized stamp looks its picture up again; it now finds the 101 x 50 picture and
  // resizes the region around the anchor.
  stamp->draw(nullptr);
  EXPECT_EQ(stamp->imgFormat().width, 101);
  expectRgn(stamp->region(), 150, 75, 250, 125);
}

TEST_F(PictureShapes, KindsReportTheirTypeInTheirRecord) {
  struct Case {
    std::unique_ptr<COvShapeBase> shape;
    OvWbDrawType type;
  };
  Case cases[3];
  cases[0] = {make<COvShapeImg>(), kOvDrawImage};
  cases[1] = {make<COvShapeLaserImg>(), kOvDrawLaserImage};
  cases[2] = {make<COvShapeStamp>(), kOvDrawStamp};
  for (Case& c : cases) {
    OvShapeObjInfo i;
    // Both flags are set; each kind still reports its own type in the record.
    i.flags = kOvInfoPoints | kOvInfoImage;
    c.shape->getShapeInfo(i);
    EXPECT_EQ(i.type, c.type);
  }
}
