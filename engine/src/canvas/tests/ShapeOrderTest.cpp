// The drawing-order procedure: pinned results for the cases peers rely on, and the shortcuts (an
// already ordered list left alone, a page skipping passes) giving exactly the procedure's result.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "canvas/ShapeOrder.h"
#include "canvas/tests/CanvasTestKit.h"

namespace {

ShapeOrderKey key(OvOrderType order, const std::string& time) { return {order, time}; }

std::vector<std::string> timesInOrder(const std::vector<ShapeOrderKey>& keys, const std::vector<size_t>& perm) {
  std::vector<std::string> out;
  for (size_t i : perm) out.push_back(std::to_string(keys[i].order) + ":" + keys[i].time);
  return out;
}

// Applies the procedure after every append, as the canvas does when shapes arrive one by one.
std::vector<ShapeOrderKey> insertAll(const std::vector<ShapeOrderKey>& arrivals) {
  std::vector<ShapeOrderKey> list;
  for (const ShapeOrderKey& k : arrivals) {
    list.push_back(k);
    std::vector<ShapeOrderKey> next;
    for (size_t i : sortOrderKeys(list)) next.push_back(list[i]);
    list = next;
  }
  return list;
}

std::vector<std::string> render(const std::vector<ShapeOrderKey>& keys) {
  std::vector<size_t> identity(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) identity[i] = i;
  return timesInOrder(keys, identity);
}

}  // namespace

TEST(ShapeOrder, ComparatorOrdersOnlyWithinAClass) {
  EXPECT_TRUE(orderKeyLess(key(kOvOrderNormal, "a"), key(kOvOrderNormal, "b")));
  EXPECT_FALSE(orderKeyLess(key(kOvOrderNormal, "b"), key(kOvOrderNormal, "a")));
  EXPECT_TRUE(orderKeyLess(key(kOvOrderBack, "b"), key(kOvOrderBack, "a")));
  EXPECT_FALSE(orderKeyLess(key(kOvOrderBack, "a"), key(kOvOrderBack, "b")));
  EXPECT_FALSE(orderKeyLess(key(kOvOrderNormal, "a"), key(kOvOrderFront, "b")));
  EXPECT_FALSE(orderKeyLess(key(kOvOrderFront, "a"), key(kOvOrderNormal, "b")));
  EXPECT_TRUE(orderKeyLess(key(kOvOrderFront, "ab"), key(kOvOrderFront, "abc")));  // a prefix first
  EXPECT_FALSE(orderKeyLess(key(kOvOrderFront, "x"), key(kOvOrderFront, "x")));
}

TEST(ShapeOrder, PinnedResultsOfSuccessiveInsertions) {
  struct Case {
    const char* name;
    std::vector<ShapeOrderKey> arrivals;
    std::vector<std::string> bottomToTop;
  } cases[] = {
      {"three back shapes end newest at the bottom",
       {key(kOvOrderBack, "t1"), key(kOvOrderBack, "t2"), key(kOvOrderBack, "t3")},
       {"1:t3", "1:t2", "1:t1"}},
      {"a normal shape stays above an earlier front shape",
       {key(kOvOrderFront, "t1"), key(kOvOrderNormal, "t2")},
       {"3:t1", "2:t2"}},
      {"normal shapes arriving late are put in time order",
       {key(kOvOrderNormal, "t3"), key(kOvOrderNormal, "t1"), key(kOvOrderNormal, "t2")},
       {"2:t1", "2:t2", "2:t3"}},
      // A front shape between two normal shapes keeps them from being compared in the merge that
      // would put them in time order: the older normal shape stays on top.
      {"an unordered class between two entries blocks their exchange",
       {key(kOvOrderNormal, "t2"), key(kOvOrderFront, "t0"), key(kOvOrderNormal, "t1")},
       {"2:t2", "3:t0", "2:t1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render(insertAll(c.arrivals)), c.bottomToTop);
  }
}

TEST(ShapeOrder, InterleavedClassesFollowTheMergeStructure) {
  // The halves [N t3, F t0] and [N t1, N t2] are merged by comparing N t1 and N t2 with N t3, so
  // both move to the bottom and F t0 ends on top, although F t0 was never compared with anything.
  const std::vector<ShapeOrderKey> keys = {key(kOvOrderNormal, "t3"), key(kOvOrderFront, "t0"),
                                           key(kOvOrderNormal, "t1"), key(kOvOrderNormal, "t2")};
  EXPECT_EQ(timesInOrder(keys, sortOrderKeys(keys)), (std::vector<std::string>{"2:t1", "2:t2", "2:t3", "3:t0"}));
}

// A page skips the pass over its shapes when it knows nothing can be out of order. Against a model
// that runs the procedure after every change (as a page did before), a long random run of new
// shapes, updates with and without a new order, orders changed directly on a shape (not through the
// page) and removals must give the same drawing order after every step.
TEST(ShapeOrder, PageSkipsOnlyPassesThatCouldChangeNothing) {
  using namespace canvastest;
  TestFactory factory;
  COrvaneWbCanvasImpl canvas{"doc0-1", "doc0", &factory, nullptr};
  struct Entry {
    std::string id;
    ShapeOrderKey key;
  };
  std::vector<Entry> model;
  auto runProcedure = [&] {
    std::vector<ShapeOrderKey> keys;
    for (const Entry& e : model) keys.push_back(e.key);
    std::vector<Entry> next;
    for (size_t i : sortOrderKeys(keys)) next.push_back(model[i]);
    model = next;
  };
  auto modelIds = [&] {
    std::vector<std::string> ids;
    for (const Entry& e : model) ids.push_back(e.id);
    return ids;
  };
  std::mt19937 random(20240601);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  const OvOrderType classes[] = {kOvOrderBack, kOvOrderNormal, kOvOrderNormal, kOvOrderNormal, kOvOrderFront};
  auto randomKey = [&] { return ShapeOrderKey{classes[pick(5)], "t" + std::to_string(10 + pick(60))}; };
  int next = 0;
  size_t skipsPossible = 0;
  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const int what = model.empty() ? 0 : pick(10);
    if (what <= 3) {  // a new shape
      const ShapeOrderKey k = randomKey();
      const std::string id = "s" + std::to_string(next++);
      ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, id), kYou, rectRecord(0, 0, 5, 5, k.order, k.time)), 0);
      model.push_back({id, k});
      runProcedure();
    } else if (what <= 6) {  // an update, half of them keeping the order
      Entry& e = model[pick(static_cast<int>(model.size()))];
      if (pick(2) == 0) {
        e.key = randomKey();
      } else {
        ++skipsPossible;
      }
      ASSERT_EQ(canvas.drawShapeObj(idOf(kYou, e.id), kYou, rectRecord(1, 1, 6, 6, e.key.order, e.key.time)), 0);
      runProcedure();
    } else if (what <= 8) {  // the order set on the shape itself; the page sorts at its next change
      Entry& e = model[pick(static_cast<int>(model.size()))];
      e.key = randomKey();
      canvas.getShapeObj(idOf(kYou, e.id))->setOrderInfo(e.key.order, e.key.time);
    } else {  // a removal
      const size_t at = static_cast<size_t>(pick(static_cast<int>(model.size())));
      ASSERT_EQ(canvas.clearShapeObj(idOf(kYou, model[at].id)), 0);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (what != 7 && what != 8) {
        ASSERT_EQ(zOrderIds(canvas), modelIds());
    }
  }
  EXPECT_GT(skipsPossible, 200u);
}
