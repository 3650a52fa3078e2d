// The sequence tracking of a session: bases and pushes per message type, the gap check, the
// bounded out-of-order sets and the 64-bit extremes.
#include "session/KelvoSequenceMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvo {
namespace {

constexpr int32_t kBase = 0;
constexpr int32_t kRefreshBase = 2;
constexpr int32_t kPush = 3;
constexpr int32_t kWithheld = 4;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

struct Update {
  std::string type;
  int64_t sequence;
  int32_t source;
};

struct CheckCase {
  const char* name;
  std::vector<Update> updates;
  std::vector<std::string> refreshed;
};

class SequenceCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SequenceCheck, FindsTheTypesWithAGap) {
  KelvoSequenceMap map;
  for (const Update& update : GetParam().updates) {
    map.update(update.type, update.sequence, update.source);
  }
  EXPECT_EQ(map.typesWithGap(), GetParam().refreshed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SequenceCheck,
    ::testing::Values(
        CheckCase{"contiguous", {{"object", 5, kBase}, {"object", 6, kPush}, {"object", 7, kPush}}, {}},
        CheckCase{"gap", {{"object", 5, kBase}, {"object", 7, kPush}}, {"object"}},
        CheckCase{"lateNumberFillsTheGap",
                  {{"object", 5, kBase}, {"object", 7, kPush}, {"object", 6, kPush}},
                  {}},
        CheckCase{"pushBelowTheBaseIgnored", {{"object", 5, kBase}, {"object", 4, kPush}}, {}},
        CheckCase{"pushAtTheBaseIgnored", {{"object", 5, kBase}, {"object", 5, kPush}}, {}},
        CheckCase{"duplicatePushIgnored",
                  {{"object", 5, kBase}, {"object", 6, kPush}, {"object", 6, kPush}},
                  {}},
        CheckCase{"pushStartsASet", {{"object", 9, kPush}, {"object", 11, kPush}}, {"object"}},
        CheckCase{"newBaseReplacesAGappedSet",
                  {{"object", 5, kBase}, {"object", 7, kPush}, {"object", 20, kRefreshBase}},
                  {}},
        CheckCase{"anyOtherSourceIsABase", {{"object", 5, kBase}, {"object", 7, kPush}, {"object", 3, 9}}, {}},
        // A type holding one number is passed over; the next type is still checked.
        CheckCase{"shortSetDoesNotHideTheNextType",
                  {{"object", 9, kBase}, {"resource", 3, kBase}, {"resource", 5, kPush}},
                  {"resource"}},
        CheckCase{"everyGappedTypeInKeyOrder",
                  {{"resource", 1, kBase}, {"resource", 3, kPush}, {"object", 1, kBase}, {"object", 4, kPush}},
                  {"object", "resource"}},
        CheckCase{"largestBaseThenPushIgnored", {{"object", kMax, kBase}, {"object", kMax, kPush}}, {}},
        CheckCase{"smallestBaseThenLargestPush", {{"object", kMin, kBase}, {"object", kMax, kPush}}, {"object"}},
        CheckCase{"smallestBaseThenNext", {{"object", kMin, kBase}, {"object", kMin + 1, kPush}}, {}},
        CheckCase{"largestPushAfterItsPredecessor",
                  {{"object", kMax - 1, kBase}, {"object", kMax, kPush}},
                  {}},
        // The last push of its type was withheld: no later number shows the gap, the mark does.
        CheckCase{"withheldPushOnABaseAlone", {{"object", 5, kBase}, {"object", 0, kWithheld}}, {"object"}},
        CheckCase{"withheldPushStaysAGapAfterLaterNumbers",
                  {{"object", 5, kBase}, {"object", 0, kWithheld}, {"object", 6, kPush}, {"object", 7, kPush}},
                  {"object"}},
        CheckCase{"newBaseClearsAWithheldPush",
                  {{"object", 5, kBase}, {"object", 0, kWithheld}, {"object", 9, kRefreshBase}},
                  {}},
        // A withheld push of a type that has no base yet (the join gave it none): the type is
        // refreshed all the same, also once later pushes arrived.
        CheckCase{"withheldPushOfATypeWithoutBase", {{"resource", 0, kWithheld}}, {"resource"}},
        CheckCase{"withheldPushWithoutBaseStaysAGapAfterAPush",
                  {{"resource", 0, kWithheld}, {"resource", 6, kPush}, {"resource", 7, kPush}},
                  {"resource"}},
        CheckCase{"aBaseClearsAWithheldPushWithoutBase",
                  {{"resource", 0, kWithheld}, {"resource", 9, kRefreshBase}, {"resource", 10, kPush}},
                  {}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(SequenceMap, TypesBeyondTheBoundAreNotTracked) {
  KelvoSequenceMap map;
  for (size_t i = 0; i < KelvoSequenceMap::kMaxTypes + 100; ++i) {
    const std::string type = "t" + std::to_string(1000 + i);
    map.update(type, 1, kBase);
    map.update(type, 3, kPush);
  }
  EXPECT_EQ(map.typeCount(), KelvoSequenceMap::kMaxTypes);
  EXPECT_EQ(map.typesWithGap().size(), KelvoSequenceMap::kMaxTypes);
  EXPECT_EQ(map.find("t" + std::to_string(1000 + KelvoSequenceMap::kMaxTypes)), nullptr);
  // Types already tracked still take their numbers.
  map.update("t1000", 7, kRefreshBase);
  ASSERT_NE(map.find("t1000"), nullptr);
  EXPECT_EQ(map.find("t1000")->base(), 7);
}

TEST(SequenceSet, CountsSaturateAtTheExtremes) {
  KelvoSequenceSet set(kMin);
  set.add(kMax);
  EXPECT_EQ(set.count(), 2u);
  EXPECT_FALSE(set.contiguous());
  set.add(kMin + 1);
  EXPECT_EQ(set.count(), 3u);
  set.reset(kMax);
  EXPECT_EQ(set.count(), 1u);
  EXPECT_TRUE(set.contiguous());
}

// Every 10th number arrives after the nine that follow it: the set holds only the few numbers
// waiting above the high mark, never the whole history, and ends contiguous.
TEST(SequenceSet, HundredThousandPushesWithLateNumbersStayBoundedAndEndContiguous) {
  KelvoSequenceMap map;
  map.update("object", 0, kBase);
  std::size_t largestHeld = 0;
  for (int64_t block = 0; block < 10000; ++block) {
    const int64_t first = block * 10 + 1;
    for (int64_t n = first + 1; n < first + 10; ++n) {
      map.update("object", n, kPush);
      largestHeld = std::max(largestHeld, map.find("object")->outOfOrderCount());
    }
    map.update("object", first, kPush);
  }
  const KelvoSequenceSet* set = map.find("object");
  ASSERT_NE(set, nullptr);
  EXPECT_LE(largestHeld, 9u);
  EXPECT_EQ(set->outOfOrderCount(), 0u);
  EXPECT_EQ(set->highMark(), 100000);
  EXPECT_EQ(set->count(), 100001u);
  EXPECT_TRUE(map.typesWithGap().empty());
}

// One number missing and more than 4096 after it: the set stops growing and the type counts as
// having a gap until the next base, even when the missing number comes at last.
TEST(SequenceSet, TooManyOutOfOrderNumbersMarkTheTypeForRefresh) {
  KelvoSequenceMap map;
  map.update("object", 0, kBase);
  const int64_t last = static_cast<int64_t>(KelvoSequenceSet::kMaxOutOfOrder) + 10;
  for (int64_t n = 2; n <= last; ++n) {
    map.update("object", n, kPush);
  }
  const KelvoSequenceSet* set = map.find("object");
  EXPECT_TRUE(set->overflowed());
  EXPECT_LE(set->outOfOrderCount(), KelvoSequenceSet::kMaxOutOfOrder);
  map.update("object", 1, kPush);
  EXPECT_EQ(map.typesWithGap(), std::vector<std::string>{"object"});
  map.update("object", last, kRefreshBase);
  EXPECT_FALSE(set->overflowed());
  EXPECT_TRUE(map.typesWithGap().empty());
}

TEST(SequenceSet, ExactlyTheBoundOfOutOfOrderNumbersIsKept) {
  KelvoSequenceSet set(0);
  const int64_t last = static_cast<int64_t>(KelvoSequenceSet::kMaxOutOfOrder) + 1;
  for (int64_t n = 2; n <= last; ++n) {
    set.add(n);
  }
  EXPECT_FALSE(set.overflowed());
  EXPECT_EQ(set.outOfOrderCount(), KelvoSequenceSet::kMaxOutOfOrder);
  set.add(1);
  EXPECT_TRUE(set.contiguous());
  EXPECT_EQ(set.highMark(), last);
}

}  // namespace
}  // namespace kelvo
