// A stamp added and chosen on participant A, then placed through A's drawer, seen on participant B:
// the stamp shape with its picture (B takes the picture from the stamp message A sends when the
// stamp is first chosen). Both SDK engines run the real whiteboard engine, joined to "room1"
// through the fake signalling server.
#include "pictures/COvShapeImg.h"
#include "resources/StbCodec.h"
#include "twoengines/ReportingTwoEngines.h"

#include <zorviwhiteboard/KelvoWbDrawer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

constexpr int kStampWidth = 40;
constexpr int kStampHeight = 30;

class StampsOnTwoEngines : public ReportingTwoEngines {
 public:
  void SetUp() override {
    ReportingTwoEngines::SetUp();
    if (HasFatalFailure()) return;
    drawer = createKelvoWbDrawer(a->board);
    ASSERT_NE(drawer, nullptr);
    picture = (root / "stamp.png").string();
    std::vector<uint8_t> pixels(static_cast<size_t>(kStampWidth) * kStampHeight * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i + 2] = 255;
      pixels[i + 3] = 255;
    }
    ASSERT_NE(orvane::stbcodec::writePng(picture.c_str(), kStampWidth, kStampHeight, 4, pixels.data(), kStampWidth * 4), 0);
  }

  void TearDown() override {
    destroyKelvoWbDrawer(&drawer);
    ReportingTwoEngines::TearDown();
  }

  // The stamp tool chosen with `stampId` as the stamp, then a tap on A's board at (x, y).
  void placeStamp(const char* stampId, float x, float y) {
    ASSERT_EQ(a->board->setStamp(stampId), 0);
    ASSERT_EQ(a->board->setToolType(kToolStamp), 0);
    // The stamp calls are posted to A's sequence loop; the drawer taps on this thread.
    a->drain();
    drawer->touchBegin(x, y);
    ASSERT_EQ(drawer->actionClicked(x, y), 0);
    settle();
  }

  static std::vector<std::shared_ptr<IOvShapeObj>> stampsOf(SdkParticipant& p) {
    std::vector<std::shared_ptr<IOvShapeObj>> stamps;
    for (const auto& shape : p.shapes()) {
      OvWbDrawType type{};
      shape->getType(type);
      if (type == kOvDrawStamp) stamps.push_back(shape);
    }
    return stamps;
  }

  KelvoWbDrawerHandle* drawer = nullptr;
  std::string picture;
};

TEST_F(StampsOnTwoEngines, AStampAddedSetAndPlacedOnAShowsWithItsPictureOnB) {
  ASSERT_EQ(a->board->addStamp(KelvoStampParam{"star", picture.c_str(), false}), 0);
  placeStamp("star", 300, 200);

  const std::vector<std::shared_ptr<IOvShapeObj>> mine = stampsOf(*a);
  ASSERT_EQ(mine.size(), 1u);
  const std::shared_ptr<IOvShapeObj> theirs = b->shape(mine[0]->getShapeId());
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->getUserId().userId, "alice");
  for (const std::shared_ptr<IOvShapeObj>& shape : {mine[0], theirs}) {
    OvWbDrawType type{};
    shape->getType(type);
    EXPECT_EQ(type, kOvDrawStamp);
    OvImageInfo image;
    shape->getImageInfo(image);
    EXPECT_EQ(image.url, "star");
  }
  // B took the picture from the stamp message: its shape knows the picture's pixel size.
  for (const std::shared_ptr<IOvShapeObj>& shape : {mine[0], theirs}) {
    const auto* picture = dynamic_cast<const COvShapeImg*>(shape.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->imgFormat().width, kStampWidth);
    EXPECT_EQ(picture->imgFormat().height, kStampHeight);
  }
  // Placed at the picture's size around the tap, the same on both sides.
  OvRectRgn own;
  OvRectRgn seen;
  mine[0]->getShapeRect(own);
  theirs->getShapeRect(seen);
  EXPECT_GT(own.right - own.left, 0.0f);
  EXPECT_GT(own.bottom - own.top, 0.0f);
  EXPECT_FLOAT_EQ(seen.left, own.left);
  EXPECT_FLOAT_EQ(seen.top, own.top);
  EXPECT_FLOAT_EQ(seen.right, own.right);
  EXPECT_FLOAT_EQ(seen.bottom, own.bottom);
  EXPECT_NEAR((own.right - own.left) / (own.bottom - own.top), static_cast<float>(kStampWidth) / kStampHeight, 0.05f);

  // A second tap places a second stamp, the picture already known on B.
  placeStamp("star", 600, 400);
  EXPECT_EQ(stampsOf(*a).size(), 2u);
  EXPECT_EQ(stampsOf(*b).size(), 2u);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
}

TEST_F(StampsOnTwoEngines, AStampNeverAddedPlacesNothingOnEitherSide) {
  placeStamp("unknown", 300, 200);
  EXPECT_TRUE(a->shapes().empty());
  EXPECT_TRUE(b->shapes().empty());
}

}  // namespace
}  // namespace kelvo::testing
