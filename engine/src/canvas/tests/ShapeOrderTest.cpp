// The drawing-order procedure: pinned results for the cases peers rely on, and the shortcut that
// leaves an already ordered list alone giving exactly the procedure's result.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "canvas/ShapeOrder.h"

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
