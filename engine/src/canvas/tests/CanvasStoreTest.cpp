// The page canvas's shape store without GL: creation and update, replacement of an id, drawing
// order, the background path, the own-user text rule and the factory's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "CanvasTestKit.h"
#include "canvas/ShapeOrder.h"

using namespace canvastest;

namespace {

// Each test starts from an empty page seen as kMe with the user role and no callback.
class CanvasStore : public ::testing::Test {
 protected:
  void SetUp() override { canvas.initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), nullptr); }
  TestFactory factory;
  COrvaneWbCanvasImpl canvas{"doc0-1", "doc0", &factory, nullptr};
};

}  // namespace

// A created shape is found only under its exact user and id, so the same id string under kYou
// misses. It is given the normal class and a non-empty time.
TEST_F(CanvasStore, CreatedShapeIsStoredFoundAndCounted) {
  auto shape = canvas.createShapeObj(idOf(kMe, "s1"), kOvDrawPen, {5, 5});
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(canvas.getShapeObj(idOf(kMe, "s1")), shape);
  EXPECT_EQ(canvas.getShapeObj(idOf(kYou, "s1")), nullptr);
  // The order is preset to the background class, so the check below shows that getOrderInfo
  // overwrote it.
  OvOrderType order = kOvOrderBg;
  std::string time;
  shape->getOrderInfo(order, time);
  EXPECT_EQ(order, kOvOrderNormal);
  EXPECT_FALSE(time.empty());
  uint32_t own = 0, total = 0, drawn = 0;
  canvas.getObjCountInfo(own, total, drawn);
  EXPECT_EQ(own, 1u);
  EXPECT_EQ(total, 1u);
}

// Whether the first "dup" was made locally or received, a second createShapeObj under the same id
// leaves a single entry in the order list. Lookup then returns the newer shape, and one clear
// empties the page, so no stale entry of the first shape remains.
TEST_F(CanvasStore, ASecondShapeUnderTheSameIdReplacesTheFirstEverywhere) {
  struct Case {
    const char* name;
    bool received;  // through drawShapeObj instead of createShapeObj
  } cases[] = {{"local", false}, {"received", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing here keeps the previous case's "dup" out of this case.
    canvas.clearAllShapeObj(kOrvaneClearShapes);
    if (c.received) {
      canvas.drawShapeObj(idOf(kYou, "dup"), kYou, rectRecord(0, 0, 50, 50));
    } else {
      canvas.createShapeObj(idOf(kYou, "dup"), kOvDrawRect, {0, 0});
    }
    // Replacing directly (not as an update): a local shape made again under the same id.
    auto second = canvas.createShapeObj(idOf(kYou, "dup"), kOvDrawRect, {0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(zOrderIds(canvas), std::vector<std::string>{"dup"});
    EXPECT_EQ(canvas.getShapeObj(idOf(kYou, "dup")), second);
    EXPECT_EQ(canvas.clearShapeObj(idOf(kYou, "dup")), 0);
    EXPECT_TRUE(zOrderIds(canvas).empty());
  }
}

// A second record for an existing id updates that object in place instead of making a new one.
// requests counts the factory calls, so 1 proves the update did not reach the factory.
TEST_F(CanvasStore, ReceivedRecordCreatesThenUpdates) {
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "r"), kYou, rectRecord(0, 0, 10, 10)), 0);
  auto shape = canvas.getShapeObj(idOf(kYou, "r"));
  ASSERT_NE(shape, nullptr);
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "r"), kYou, rectRecord(0, 0, 40, 30)), 0);
  EXPECT_EQ(canvas.getShapeObj(idOf(kYou, "r")), shape);
  std::vector<float> points;
  shape->getPointData(points);
  EXPECT_EQ(points, (std::vector<float>{0, 0, 40, 30}));
  EXPECT_EQ(factory.requests, 1);
}

// When the factory refuses, the error depends on the path. A received ordinary record gives
// kOrvaneCanvasNoShapeMade, a received background image record gives kOrvaneCanvasNotFound, and
// the create calls return null. Nothing reaches the order list.
TEST_F(CanvasStore, FactoryRefusalsAreReported) {
  factory.refuse = true;
  EXPECT_EQ(canvas.createShapeObj(idOf(kMe, "a"), kOvDrawPen, {}), nullptr);
  EXPECT_EQ(canvas.drawShapeObj(idOf(kYou, "b"), kYou, rectRecord(0, 0, 1, 1)), kOrvaneCanvasNoShapeMade);
  EXPECT_EQ(canvas.createBgShapeObj(idOf(kYou, "bg"), kYou, kOvDrawImage), nullptr);
  OvShapeObjInfo bg = rectRecord(0, 0, 1, 1, kOvOrderBg);
  bg.type = kOvDrawImage;
  EXPECT_EQ(canvas.drawShapeObj(idOf(kYou, "bg"), kYou, bg), kOrvaneCanvasNotFound);
  EXPECT_TRUE(zOrderIds(canvas).empty());
}

// Within the back class the newest shape sinks to the bottom. A normal shape drawn after a front
// shape ends above it. Normal shapes arriving out of time order are sorted by time.
TEST_F(CanvasStore, OrderClassesAndTimesDecideTheDrawingOrder) {
  struct Step {
    std::string id;
    OvOrderType order;
    std::string time;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> bottomToTop;
  } cases[] = {
      {"back shapes: the newest ends at the bottom",
       {{"t1", kOvOrderBack, "t1"}, {"t2", kOvOrderBack, "t2"}, {"t3", kOvOrderBack, "t3"}},
       {"t3", "t2", "t1"}},
      {"a normal shape stays above an earlier front shape",
       {{"front", kOvOrderFront, "t1"}, {"normal", kOvOrderNormal, "t2"}},
       {"front", "normal"}},
      {"late normal shapes go into time order",
       {{"c", kOvOrderNormal, "t3"}, {"a", kOvOrderNormal, "t1"}, {"b", kOvOrderNormal, "t2"}},
       {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the order list between cases.
    canvas.clearAllShapeObj(kOrvaneClearShapes);
    for (const Step& s : c.steps) {
      ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, s.id), kYou, rectRecord(0, 0, 5, 5, s.order, s.time)), 0);
    }
    EXPECT_EQ(zOrderIds(canvas), c.bottomToTop);
  }
}

TEST_F(CanvasStore, ReorderGivesANewTimeInTheNewClass) {
  const char* times[] = {"2024-01-01T00:00:01.000Z", "2024-01-01T00:00:02.000Z", "2024-01-01T00:00:03.000Z"};
  const char* ids[] = {"a", "b", "c"};
  // All three are in the back class with increasing times, so the newest, "c", ends at the bottom.
  for (int i = 0; i < 3; ++i) canvas.drawShapeObj(idOf(kYou, ids[i]), kYou, rectRecord(0, 0, 5, 5, kOvOrderBack, times[i]));
  EXPECT_EQ(zOrderIds(canvas), (std::vector<std::string>{"c", "b", "a"}));
  // Sent to the back again now, "a" is the newest back shape and goes to the bottom.
  EXPECT_EQ(canvas.reorderShapeObj(idOf(kYou, "a"), kOvOrderBack), 0);
  EXPECT_EQ(zOrderIds(canvas), (std::vector<std::string>{"a", "c", "b"}));
  // A class change alone never moves a shape past shapes of other classes.
  canvas.drawShapeObj(idOf(kYou, "n"), kYou, rectRecord(0, 0, 5, 5, kOvOrderNormal, times[0]));
  EXPECT_EQ(canvas.reorderShapeObj(idOf(kYou, "n"), kOvOrderFront), 0);
  EXPECT_EQ(zOrderIds(canvas), (std::vector<std::string>{"a", "c", "b", "n"}));
  EXPECT_EQ(canvas.reorderShapeObj(idOf(kYou, "zz"), kOvOrderBack), kOrvaneCanvasNotFound);
}

// Shapes arrive and change in random order classes and times; after every step the canvas's order
// must be exactly what the ordering procedure gives when it re-sorts the whole list each time.
TEST_F(CanvasStore, SkippingUnneededSortsKeepsTheProcedureResult) {
  // The fixed seed makes the 400 steps repeat identically on every run.
  std::mt19937 rng(1234);
  // keys and ids are parallel vectors: index i in model and modelIds describes the same shape.
  std::vector<ShapeOrderKey> model;  // bottom to top
  std::vector<std::string> modelIds;
  // sortOrderKeys yields the indices of model in sorted order. Both vectors are rebuilt through
  // the same indices so each key stays paired with its id.
  auto resort = [&] {
    std::vector<ShapeOrderKey> keys;
    std::vector<std::string> ids;
    for (size_t i : sortOrderKeys(model)) {
      keys.push_back(model[i]);
      ids.push_back(modelIds[i]);
    }
    model = keys;
    modelIds = ids;
  };
  int next = 0;
  for (int step = 0; step < 400; ++step) {
    // Picks one of the values 1 to 3.
    const OvOrderType order = static_cast<OvOrderType>(1 + rng() % 3);
    // Mostly increasing times, sometimes an older one, sometimes equal.
    const int t = step - static_cast<int>(rng() % 4 == 0 ? rng() % 50 : 0);
    // "t" plus six digits plus the terminator fits easily, since step never exceeds 399.
    char time[16];
    std::snprintf(time, sizeof time, "t%06d", std::max(t, 0));
    // On one step in three, once shapes exist, an existing id is re-sent with a new class and
    // time. This is an update, so the model entry at the same index is changed too.
    if (!modelIds.empty() && rng() % 3 == 0) {
      const size_t at = rng() % modelIds.size();
      ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, modelIds[at]), kYou, rectRecord(0, 0, 5, 5, order, time)), 0);
      model[at] = {order, time};
    } else {
      const std::string id = "s" + std::to_string(next++);
      ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, id), kYou, rectRecord(0, 0, 5, 5, order, time)), 0);
      model.push_back({order, time});
      modelIds.push_back(id);
    }
    resort();
    // The step number is added to the failure message, so the first diverging step can be located.
    ASSERT_EQ(zOrderIds(canvas), modelIds) << "step " << step;
  }
}

// A background image record fills the background slot and stays out of the order list. The next
// record with that id updates the same background object.
TEST_F(CanvasStore, BackgroundRecordsStayOutOfTheOrderList) {
  OvShapeObjInfo image = rectRecord(0, 0, 100, 100, kOvOrderBg);
  image.type = kOvDrawImage;
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "bg-1"), kYou, image), 0);
  auto bg = canvas.getBgShapeObj();
  ASSERT_NE(bg, nullptr);
  EXPECT_TRUE(zOrderIds(canvas).empty());
  // The next background record updates the same shape.
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "bg-1"), kYou, image), 0);
  EXPECT_EQ(canvas.getBgShapeObj(), bg);

  // A video background covers the view and is listed with the media.
  COrvaneWbCanvasImpl other("doc0-2", "doc0", &factory, nullptr);
  other.initialize(kOrvaneWbModeFree, propFor(kMe, kOrvaneRoleUser), nullptr);
  other.setWhiteboardViewSize({640, 360});
  OvShapeObjInfo video = image;
  video.type = kOvDrawVideo;
  ASSERT_EQ(other.drawShapeObj(idOf(kYou, "v"), kYou, video), 0);
  std::vector<std::shared_ptr<IOvShapeObj>> media;
  other.findMediaShapeObj(media);
  ASSERT_EQ(media.size(), 1u);
  EXPECT_EQ(media[0], other.getBgShapeObj());
  OvRectRgn r;
  media[0]->getShapeRect(r);
  // The record's rectangle is 0..100, but the video background reports the full 640x360 view size
  // set above.
  EXPECT_FLOAT_EQ(r.right, 640);
  EXPECT_FLOAT_EQ(r.bottom, 360);
}

// The same text record is applied to a kMe shape and a kYou shape. The remote shape takes the
// rotation of 90, while kMe's own shape keeps 0. Visibility still applies to both. Only kMe's
// shape counts as own.
TEST_F(CanvasStore, OwnTextRecordsKeepTheLocalPlacementPartsOthersApplyWholly) {
  OvShapeObjInfo text;
  text.type = kOvDrawText;
  text.points = {10, 10, 200, 60};
  text.rotation = 90;
  text.textInfo.text = "hi";
  text.textInfo.format.size = 20;
  text.order = kOvOrderNormal;
  text.orderTime = "t1";
  text.visible = true;
  text.flags = kOvInfoPoints | kOvInfoText | kOvInfoOrder | kOvInfoVisible;
  ASSERT_EQ(canvas.drawShapeObj(idOf(kMe, "mine"), kMe, text), 0);
  ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, "theirs"), kYou, text), 0);
  // mine starts at 1 so that reading 0 proves getRotation wrote it.
  uint32_t mine = 1, theirs = 0;
  canvas.getShapeObj(idOf(kMe, "mine"))->getRotation(mine);
  canvas.getShapeObj(idOf(kYou, "theirs"))->getRotation(theirs);
  EXPECT_EQ(mine, 0u);
  EXPECT_EQ(theirs, 90u);
  EXPECT_TRUE(canvas.getShapeObj(idOf(kMe, "mine"))->getVisible());
  uint32_t own = 0, total = 0, drawn = 0;
  canvas.getObjCountInfo(own, total, drawn);
  EXPECT_EQ(own, 1u);
  EXPECT_EQ(total, 2u);
}
