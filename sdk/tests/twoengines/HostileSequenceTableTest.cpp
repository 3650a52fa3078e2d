// B's sequence numbers under a hostile server, at the board level: duplicated, reordered, stale,
// understated and flooding numbers. Each row makes its case (and its own recovery where it needs
// one), then waits until two more of B's sequence checks have started, so one whole check ran
// after the case; it counts the refresh requests B sent where the row names a number, and B's
// board must be A's.
#include "ServerTexts.h"
#include "twoengines/HostileServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using nlohmann::json;

// B's set of "object" numbers, read on its sequence loop.
struct SetState {
  int64_t base = 0;
  int64_t high = 0;
  size_t outOfOrder = 0;
  bool overflowed = false;
  bool operator==(const SetState& o) const {
    return base == o.base && high == o.high && outOfOrder == o.outOfOrder && overflowed == o.overflowed;
  }
};

class HostileSequenceTable;

struct SequenceRow {
  const char* name;
  std::function<void(HostileSequenceTable&)> act;
  std::optional<size_t> refreshes;  // refresh requests the case makes B send, where exact
};

// The stroke's message with every number its pushes carried, or with the numbers given.
std::string pushOf(const MissedStroke& m, const std::vector<int64_t>& numbers) {
  const json body = {{"finalSequences", numbers}, {"messageType", "object"}, {"messages", {m.message}}};
  return json{{"body", body.dump()}, {"channelId", "room1"}, {"pushType", "1"}}.dump();
}
std::string pushOf(const MissedStroke& m) { return pushOf(m, m.numbers); }

class HostileSequenceTable : public HostileServer {
 public:
  SetState objectSet() {
    SetState state;
    b->session().runOnSequenceWaiting([&] {
      state = objectSetHere();
      return 0;
    });
    return state;
  }

  // Sink calls made from inside B's sequence loop, so no check (and no refresh answer) can come
  // between them; returns the set as they left it.
  SetState injectTogether(const std::function<void(IKelvoSignalChannelSink&)>& calls) {
    SetState after;
    b->session().runOnSequenceWaiting([&] {
      EXPECT_NO_THROW(calls(sinkOfB()));
      after = objectSetHere();
      return 0;
    });
    b->drain();
    return after;
  }
  SetState injectTogether(const std::vector<std::string>& texts) {
    return injectTogether([&](IKelvoSignalChannelSink& sink) {
      for (const std::string& text : texts) sink.onMessagePushRecv(text.c_str());
    });
  }

  // On the sequence loop only.
  SetState objectSetHere() {
    const KelvoSequenceSet* set = b->session().sequenceMap().find(kObject);
    return set != nullptr ? SetState{set->base(), set->highMark(), set->outOfOrderCount(), set->overflowed()} : SetState{};
  }

  void injectPush(const std::string& text) {
    inject([&](IKelvoSignalChannelSink& sink) { sink.onMessagePushRecv(text.c_str()); });
  }

  // A draws; the push B sees opens a gap, which the check refreshes.
  void drawAndRecover() {
    std::future<void> refreshed = b->watch->nextRefresh();
    recover(refreshed, true);
  }

  void runRows(const std::vector<SequenceRow>& rows) {
    for (const SequenceRow& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_NE(drawStroke(3), nullptr);
      settle();
      const size_t before = refreshesOfB();
      row.act(*this);
      ASSERT_TRUE(checks->waitForChecks(2));
      if (row.refreshes) {
        EXPECT_EQ(refreshesOfB() - before, *row.refreshes);
      }
      settle();
      EXPECT_EQ(b->boardDigest(), a->boardDigest());
    }
  }
};

TEST_F(HostileSequenceTable, DuplicatedReorderedStaleAndFloodingNumbersConverge) {
  runRows({
      {"the same push twice",
       [](HostileSequenceTable& t) {
         t.server.addPushRule(fakeserver::PushRule::matching(fakeserver::PushAction::Duplicate, t.pidOf(*t.b), "pushType"));
         ASSERT_NE(t.drawStroke(5), nullptr);
         t.settle();
         t.server.clearPushRules();
       },
       0},
      {"7 before 6, both before a check",
       [](HostileSequenceTable& t) {
         const MissedStroke six = t.missStroke();
         const MissedStroke seven = t.missStroke();
         t.injectTogether({pushOf(seven), pushOf(six)});
       },
       0},
      {"7 before 6 with a check between",
       [](HostileSequenceTable& t) {
         const MissedStroke six = t.missStroke();
         const MissedStroke seven = t.missStroke();
         // 6 arrives from inside the check, right after the refresh it sent.
         std::future<void> refreshed = t.b->watch->nextRefresh([&] { t.sinkOfB().onMessagePushRecv(pushOf(six).c_str()); });
         t.injectPush(pushOf(seven));
         ASSERT_EQ(refreshed.wait_for(std::chrono::minutes(1)), std::future_status::ready);
         t.settle();
       },
       1},
      {"a push at or below the base: its message is applied, the set is unchanged",
       [](HostileSequenceTable& t) {
         const MissedStroke missed = t.missStroke();
         const SetState before = t.objectSet();
         t.injectPush(pushOf(missed, {before.base, before.base - 1}));
         EXPECT_EQ(t.b->boardDigest(), t.a->boardDigest());
         EXPECT_TRUE(t.objectSet() == before);
         t.drawAndRecover();
       },
       std::nullopt},
      // A refresh result B never asked for, with a final number below those seen: it answers no
      // refresh of B's, so neither its number nor its messages count; the set stays as it was.
      {"a refresh result B never asked for, with a final number below those seen",
       [](HostileSequenceTable& t) {
         const SetState before = t.objectSet();
         fakeserver::Snapshot understated;
         understated.messages[kObject] = t.server.history(kChannel, kObject);
         understated.finalSequences[kObject] = before.high - 3;
         const std::string resp = fakeserver::subscriptionResponseText(understated);
         const std::string tag = t.joinTagOfB();
         const SetState after = t.injectTogether(
             [&](IKelvoSignalChannelSink& sink) { sink.onRefreshSubscriptionResult(true, tag.c_str(), resp.c_str()); });
         EXPECT_TRUE(after == before);
         EXPECT_EQ(t.b->boardDigest(), t.a->boardDigest());
       },
       0},
      {"10^6 numbers spread with holes",
       [](HostileSequenceTable& t) {
         const MissedStroke missed = t.missStroke();
         std::vector<int64_t> numbers;
         for (int64_t i = 0; i < 1000000; ++i) numbers.push_back(missed.numbers.back() + 2 + 2 * i);
         std::future<void> refreshed = t.b->watch->nextRefresh();
         const SetState flooded = t.injectTogether({pushOf(missed, numbers)});
         EXPECT_LE(flooded.outOfOrder, KelvoSequenceSet::kMaxOutOfOrder);
         EXPECT_TRUE(flooded.overflowed) << flooded.base << " " << flooded.high << " " << flooded.outOfOrder;
         ASSERT_EQ(refreshed.wait_for(std::chrono::minutes(1)), std::future_status::ready);
         t.settle();
         const SetState refreshedSet = t.objectSet();
         EXPECT_EQ(refreshedSet.outOfOrder, 0u);
         EXPECT_FALSE(refreshedSet.overflowed);
       },
       std::nullopt},
      // The push's numbers are withheld for its bad element, and no later push of the type comes
      // to show the gap: the type is marked as missing them, so the next check refreshes it.
      {"the last push of its type with an element that is not a string",
       [](HostileSequenceTable& t) {
         const MissedStroke missed = t.missStroke();
         const json body = {{"finalSequences", missed.numbers}, {"messageType", "object"}, {"messages", {123}}};
         t.injectPush(json{{"body", body.dump()}, {"channelId", "room1"}, {"pushType", "1"}}.dump());
       },
       1},
      // Types the session takes no messages of are not tracked: their gaps cost no refresh.
      {"2,000 unknown types, each with a gap",
       [](HostileSequenceTable& t) {
         std::vector<std::string> pushes;
         for (int i = 0; i < 2000; ++i) {
           const json body = {{"finalSequences", {5, 7}}, {"messageType", "type" + std::to_string(i)}, {"messages", json::array()}};
           pushes.push_back(json{{"body", body.dump()}, {"channelId", "room1"}, {"pushType", "1"}}.dump());
         }
         t.injectTogether(pushes);
         t.b->session().runOnSequenceWaiting([&] {
           EXPECT_LE(t.b->session().sequenceMap().typeCount(), 2u);
           return 0;
         });
       },
       0},
  });
  expectBHoldsTheHistory();
}

}  // namespace
}  // namespace kelvo::testing
