// Hit tests, the role rule, clearing and listing by user, mask and id, without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CanvasTestKit.h"

using namespace canvastest;

namespace {

// Every test starts from three rectangles on a page seen as kMe with the user role. "mine" (kMe,
// 0..100 square, time t1) lies under "yours" (kYou, 50..150 square, time t2). Their overlap is the
// square 50..100. "right" (kMe, x 300..400, y 0..100, time t3) touches neither of them.
class CanvasQuery : public ::testing::Test {
 protected:
  // ClearUserSelectsByUserAndMask calls this again after emptying the canvas, so it has to rebuild
  // the same page from scratch.
  void SetUp() override {
    canvas.initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), nullptr);
    // Two overlapping rectangles, mine below and yours on top, and one of mine further right.
    canvas.drawShapeObj(idOf(kMe, "mine"), kMe, rectRecord(0, 0, 100, 100, kOvOrderNormal, "t1"));
    // The later time t2 puts "yours" above "mine" within the normal class.
    canvas.drawShapeObj(idOf(kYou, "yours"), kYou, rectRecord(50, 50, 150, 150, kOvOrderNormal, "t2"));
    canvas.drawShapeObj(idOf(kMe, "right"), kMe, rectRecord(300, 0, 400, 100, kOvOrderNormal, "t3"));
  }
  // An image record in the background class covering 0..500 goes to the page's background slot
  // instead of the order list. The ASSERT only returns from this helper, not from the calling
  // test.
  void addBackground(const orvane::UserID& owner, const std::string& id) {
    OvShapeObjInfo image = rectRecord(0, 0, 500, 500, kOvOrderBg);
    image.type = kOvDrawImage;
    ASSERT_EQ(canvas.drawShapeObj(idOf(owner, id), owner, image), 0);
  }
  // Keeps the order of the given vector, so a test can compare results directly against an
  // expected id list.
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) {
    std::vector<std::string> out;
    for (const auto& s : shapes) out.push_back(s->getShapeId().id);
    return out;
  }
  TestFactory factory;
  // Members are built in declaration order, so the factory exists before the canvas that holds a
  // pointer to it and outlives it.
  COrvaneWbCanvasImpl canvas{"doc0-1", "doc0", &factory, nullptr};
};

}  // namespace

// The point (75, 75) lies in both "mine" and "yours". An admin gets the topmost shape of any owner
// ("yours"). A user or viewer only gets its own shape ("mine"), even though another user's shape
// lies above it.
TEST_F(CanvasQuery, PointHitsFollowTheRoleRule) {
  struct Case {
    OrvaneRoleType role;
    std::string expected;  // topmost candidate at (75, 75)
  } cases[] = {{kOrvaneRoleAdmin, "yours"}, {kOrvaneRoleUser, "mine"}, {kOrvaneRoleViewer, "mine"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    canvas.setUserRole(c.role);
    std::shared_ptr<IOvShapeObj> hit;
    EXPECT_EQ(canvas.findShapeObj(OvPoint{75, 75}, false, hit), 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->getShapeId().id, c.expected);
  }
  // Another user's shape is never returned to an ordinary user.
  canvas.setUserRole(kOrvaneRoleUser);
  std::shared_ptr<IOvShapeObj> none;
  // (140, 140) lies inside "yours" only, since "mine" ends at 100.
  canvas.findShapeObj(OvPoint{140, 140}, true, none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(CanvasQuery, NothingHitLeavesTheOutputAndInvisibleShapesAreNoCandidates) {
  // The output is preloaded with a real shape, so the test can tell "left unchanged" apart from
  // "reset to null".
  auto sentinel = canvas.getShapeObj(idOf(kMe, "right"));
  std::shared_ptr<IOvShapeObj> out = sentinel;
  canvas.findShapeObj(OvPoint{1000, 1000}, false, out);
  EXPECT_EQ(out, sentinel);

  // (25, 25) lies only inside "mine", so once it is hidden nothing is hit.
  canvas.getShapeObj(idOf(kMe, "mine"))->setVisible(false);
  std::shared_ptr<IOvShapeObj> hit;
  canvas.findShapeObj(OvPoint{25, 25}, false, hit);
  EXPECT_EQ(hit, nullptr);
  std::vector<std::shared_ptr<IOvShapeObj>> inRgn;
  // The region covers all three rectangles, yet only "right" is returned. "mine" is hidden, and
  // "yours" belongs to another user while the role is still user.
  canvas.findShapeObj(OvRectRgn{-10, -10, 500, 500}, inRgn);
  EXPECT_EQ(ids(inRgn), std::vector<std::string>{"right"});
}

TEST_F(CanvasQuery, RegionSegmentAndClipResultsAreAppendedBottomToTop) {
  canvas.setUserRole(kOrvaneRoleAdmin);
  // The output already holds "right", which lies outside the region (x 300..400). The matches
  // "mine" and "yours" are therefore appended after it in bottom-to-top order, not substituted for
  // it.
  std::vector<std::shared_ptr<IOvShapeObj>> out{canvas.getShapeObj(idOf(kMe, "right"))};
  canvas.findShapeObj(OvRectRgn{-10, -10, 200, 200}, out);
  EXPECT_EQ(ids(out), (std::vector<std::string>{"right", "mine", "yours"}));

  std::vector<std::shared_ptr<IOvShapeObj>> crossed;
  // The segment runs at y = 120. "mine" and "right" end at y = 100, and "yours" spans 50..150.
  canvas.findShapeObj(OvPoint{-20, 120}, OvPoint{500, 120}, crossed);  // crosses "yours" only
  EXPECT_EQ(ids(crossed), std::vector<std::string>{"yours"});

  // The eraser removes a rectangle it touches whole; view points are mapped with the page's view.
  canvas.setWhiteboardSeenArea({300, 0}, {1, 1});
  std::vector<std::shared_ptr<IOvShapeObj>> clipped;
  canvas.clipShapeObj(OvPoint{0, 50}, OvPoint{20, 50}, 4, clipped);
  EXPECT_EQ(ids(clipped), std::vector<std::string>{"right"});
}

// Each case names the user and mask passed to both the listing and the clear, the sorted ids
// expected to remain, and whether kYou's background survives. The cases show 0x100 flipping the
// selection from the user's shapes to everyone else's, except for kAdmin. They also show 0x2
// touching the background only when the selected users include its owner.
TEST_F(CanvasQuery, ClearUserSelectsByUserAndMask) {
  struct Case {
    const char* name;
    orvane::UserID user;
    uint32_t flags;
    std::vector<std::string> left;
    bool bgLeft;
  } cases[] = {
      {"own shapes", kMe, 0x1, {"yours"}, true},
      {"everyone else's", kMe, 0x101, {"mine", "right"}, true},
      {"admin removes all, whatever 0x100 says", kAdmin, 0x101, {}, true},
      {"admin with background", kAdmin, 0x3, {}, false},
      {"background of its owner", kYou, 0x2, {"mine", "right", "yours"}, false},
      {"background kept for another user", kMe, 0x2, {"mine", "right", "yours"}, true},
      {"background of everyone but me", kMe, 0x102, {"mine", "right", "yours"}, false},
  };
  // Every case rebuilds the page: it clears shapes and background, re-runs SetUp, which
  // re-initializes the canvas and draws the three rectangles, and then adds kYou's background.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.clearAllShapeObj(0x3);
    SetUp();
    addBackground(kYou, "bg-1");
    std::vector<OvShapeID> listed;
    // The list is taken before the clear with the same user and mask, so it reports what the clear
    // is about to remove.
    canvas.getShapeObjList(c.user, c.flags, listed);
    const std::vector<std::string> before = zOrderIds(canvas);
    EXPECT_EQ(canvas.clearUserShapeObj(c.user, c.flags), 0);
    std::vector<std::string> left = zOrderIds(canvas);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(canvas.getBgShapeObj() != nullptr, c.bgLeft);
    // The list names exactly what the clear removed.
    std::set<std::string> removed(before.begin(), before.end());
    for (const std::string& id : left) removed.erase(id);
    if (!c.bgLeft) removed.insert("bg-1");
    std::set<std::string> listedIds;
    for (const OvShapeID& id : listed) listedIds.insert(id.id);
    EXPECT_EQ(listedIds, removed);
  }
}

// Each flag clears only its own part. The background flag keeps SetUp's three rectangles, and the
// shapes flag keeps the background while also dropping the shapes from id lookup.
TEST_F(CanvasQuery, ClearAllKeepsWhatItsFlagsDoNotName) {
  addBackground(kYou, "bg-1");
  canvas.clearAllShapeObj(kOrvaneClearBackground);
  EXPECT_EQ(canvas.getBgShapeObj(), nullptr);
  EXPECT_EQ(zOrderIds(canvas).size(), 3u);
  addBackground(kYou, "bg-1");
  canvas.clearAllShapeObj(kOrvaneClearShapes);
  EXPECT_NE(canvas.getBgShapeObj(), nullptr);
  EXPECT_TRUE(zOrderIds(canvas).empty());
  EXPECT_EQ(canvas.getShapeObj(idOf(kMe, "mine")), nullptr);
}

TEST_F(CanvasQuery, ClearById) {
  EXPECT_EQ(canvas.clearShapeObj(idOf(kYou, "yours")), 0);
  // The survivors keep their time order, t1 then t3.
  EXPECT_EQ(zOrderIds(canvas), (std::vector<std::string>{"mine", "right"}));
  // Unknown ids are not found, with or without a background on the page.
  EXPECT_EQ(canvas.clearShapeObj(idOf(kYou, "elsewhere")), kOrvaneCanvasNotFound);
  addBackground(kYou, "bg-1");
  EXPECT_EQ(canvas.clearShapeObj(idOf(kYou, "elsewhere")), kOrvaneCanvasNotFound);
  EXPECT_NE(canvas.getBgShapeObj(), nullptr);
  // The background is matched by its id string even under another user.
  EXPECT_EQ(canvas.clearShapeObj(idOf(kMe, "bg-1")), 0);
  EXPECT_EQ(canvas.getBgShapeObj(), nullptr);
}

// The video is the only media entry even with an eraser present. Clearing its owner's shapes hides
// it and drops it from the media list. The eraser, made locally, is removed by id.
TEST_F(CanvasQuery, ClearedMediaAndErasersLeaveTheirLists) {
  OvShapeObjInfo video = rectRecord(10, 10, 60, 60);
  video.type = kOvDrawVideo;
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "v"), kYou, video), 0);
  ASSERT_NE(canvas.createShapeObj(idOf(kMe, "e"), kOvDrawEraser, {1, 1}), nullptr);
  std::vector<std::shared_ptr<IOvShapeObj>> media;
  canvas.findMediaShapeObj(media);
  ASSERT_EQ(media.size(), 1u);
  // This held pointer keeps the video object alive after the clear, so its visibility can still be
  // read.
  auto v = media[0];
  EXPECT_EQ(canvas.getMediaShapeObj(idOf(kYou, "v")), v);
  canvas.clearUserShapeObj(kYou, kOrvaneClearShapes);
  EXPECT_FALSE(v->getVisible());
  media.clear();
  canvas.findMediaShapeObj(media);
  EXPECT_TRUE(media.empty());
  EXPECT_EQ(canvas.clearShapeObj(idOf(kMe, "e")), 0);
  EXPECT_EQ(canvas.getShapeObj(idOf(kMe, "e")), nullptr);
}

// With false, only the background and kMe's shapes are visited. With true, every shape is visited.
// In both cases the background comes first even though kYou owns it, followed by shapes bottom to
// top in time order t1, t2, t3.
TEST_F(CanvasQuery, EnumerationVisitsTheBackgroundThenOwnOrAllShapes) {
  addBackground(kYou, "bg-1");
  std::vector<std::string> seen;
  // The first parameter receives the context pointer passed to enumShapeObj, which is nullptr
  // here.
  auto collect = [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj>) { seen.push_back(id.id); };
  canvas.enumShapeObj(false, collect, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"bg-1", "mine", "right"}));
  seen.clear();
  canvas.enumShapeObj(true, collect, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"bg-1", "mine", "yours", "right"}));
}
