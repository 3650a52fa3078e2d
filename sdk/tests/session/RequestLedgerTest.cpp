// The requests of a session that wait for their answers: which answers settle a request, which
// waits a new request ends, what a refusal by the channel puts back, and when an answer's parts
// are no longer current.
#include "session/KelvoRequestLedger.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using Kind = SignalRequestKind;

TEST(RequestLedger, AnAnswerSettlesOnlyItsOwnOutstandingRequestOnce) {
  KelvoRequestLedger ledger;
  const uint64_t join = ledger.open(Kind::kJoin, "room1").serial;
  EXPECT_NE(join, 0u);
  EXPECT_FALSE(ledger.settle(Kind::kLeave, {join, "room1"}));   // another kind
  EXPECT_FALSE(ledger.settle(Kind::kJoin, {join, "room2"}));    // another channel
  EXPECT_FALSE(ledger.settle(Kind::kJoin, {0, "room1"}));       // no serial
  EXPECT_FALSE(ledger.settle(Kind::kJoin, {join + 1, "room1"}));  // a serial never sent
  EXPECT_TRUE(ledger.outstanding(Kind::kJoin));
  EXPECT_TRUE(ledger.settle(Kind::kJoin, {join, "room1"}));
  EXPECT_FALSE(ledger.settle(Kind::kJoin, {join, "room1"}));  // the copy
  EXPECT_FALSE(ledger.outstanding(Kind::kJoin));
}

// Serials are unique in the process: two ledgers (two sessions, also of one board id in two SDK
// engines) never hand out the same one, and neither takes the other's.
TEST(RequestLedger, TwoLedgersNeverHandOutTheSameSerial) {
  KelvoRequestLedger first;
  KelvoRequestLedger second;
  const uint64_t a = first.open(Kind::kJoin, "room1").serial;
  const uint64_t b = second.open(Kind::kJoin, "room1").serial;
  const uint64_t c = first.open(Kind::kStop, "room1").serial;
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_NE(a, c);
  EXPECT_FALSE(first.settle(Kind::kJoin, {b, "room1"}));
  EXPECT_FALSE(second.settle(Kind::kJoin, {a, "room1"}));
  EXPECT_TRUE(second.settle(Kind::kJoin, {b, "room1"}));
}

// The requests of the live join: a serial sent since the last join or leave, and none beyond the
// last one this ledger sent (made up) nor 0.
TEST(RequestLedger, TheCurrentEraHoldsTheSerialsSentSinceTheLastJoinOrLeave) {
  KelvoRequestLedger ledger;
  const uint64_t before = ledger.open(Kind::kJoin, "room1").serial;
  const uint64_t join = ledger.open(Kind::kJoin, "room1").serial;
  const uint64_t stop = ledger.open(Kind::kStop, "room1").serial;
  EXPECT_FALSE(ledger.inCurrentEra(before));
  EXPECT_TRUE(ledger.inCurrentEra(join));
  EXPECT_TRUE(ledger.inCurrentEra(stop));
  EXPECT_FALSE(ledger.inCurrentEra(stop + 1));
  EXPECT_FALSE(ledger.inCurrentEra(0));
  ledger.endAll();
  EXPECT_FALSE(ledger.inCurrentEra(join));
  EXPECT_FALSE(ledger.inCurrentEra(stop));
}

struct EndsCase {
  const char* name;
  Kind earlier;
  Kind later;
  bool earlierStillWaits;
};

class LedgerEnds : public ::testing::TestWithParam<EndsCase> {};

// A join or a leave ends every wait before it; a stop, subscribe or unsubscribe the one of its
// kind; a refresh none (of another type) and only the oldest beyond four of its type.
TEST_P(LedgerEnds, ANewRequestEndsTheWaitsItEnds) {
  KelvoRequestLedger ledger;
  const uint64_t earlier = ledger.open(GetParam().earlier, "room1", "object").serial;
  ledger.open(GetParam().later, "room1", "resource");
  EXPECT_EQ(ledger.settle(GetParam().earlier, {earlier, "room1"}), GetParam().earlierStillWaits);
  EXPECT_EQ(ledger.isCurrent(earlier), GetParam().later != Kind::kJoin && GetParam().later != Kind::kLeave);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerEnds,
    ::testing::Values(EndsCase{"joinEndsStop", Kind::kStop, Kind::kJoin, false},
                      EndsCase{"joinEndsLeave", Kind::kLeave, Kind::kJoin, false},
                      EndsCase{"leaveEndsJoin", Kind::kJoin, Kind::kLeave, false},
                      EndsCase{"leaveEndsRefresh", Kind::kRefresh, Kind::kLeave, false},
                      EndsCase{"stopEndsStop", Kind::kStop, Kind::kStop, false},
                      EndsCase{"stopKeepsJoin", Kind::kJoin, Kind::kStop, true},
                      EndsCase{"subscribeEndsSubscribe", Kind::kSubscribe, Kind::kSubscribe, false},
                      EndsCase{"subscribeKeepsUnsubscribe", Kind::kUnsubscribe, Kind::kSubscribe, true},
                      EndsCase{"refreshKeepsJoin", Kind::kJoin, Kind::kRefresh, true},
                      EndsCase{"refreshKeepsRefresh", Kind::kRefresh, Kind::kRefresh, true}),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return std::string(info.param.name); });

TEST(RequestLedger, RefreshesOfOneTypeWaitFourAtATime) {
  KelvoRequestLedger ledger;
  uint64_t serials[KelvoRequestLedger::kKeptRefreshesPerType + 1];
  for (uint64_t& serial : serials) {
    serial = ledger.open(Kind::kRefresh, "room1", "object").serial;
  }
  EXPECT_FALSE(ledger.settle(Kind::kRefresh, {serials[0], "room1"}));  // the oldest went
  for (size_t i = 1; i < std::size(serials); ++i) {
    EXPECT_TRUE(ledger.settle(Kind::kRefresh, {serials[i], "room1"})) << i;
  }
}

// The channel refuses a leave: no answer follows, and the join it had ended waits again.
TEST(RequestLedger, ARefusedRequestPutsBackTheWaitsItEnded) {
  KelvoRequestLedger ledger;
  const uint64_t join = ledger.open(Kind::kJoin, "room1").serial;
  KelvoRequestLedger::Sent leave = ledger.open(Kind::kLeave, "room1");
  EXPECT_FALSE(ledger.isCurrent(join));
  const uint64_t leaveSerial = leave.serial;
  EXPECT_TRUE(ledger.refuse(std::move(leave)));
  EXPECT_TRUE(ledger.isCurrent(join));
  EXPECT_FALSE(ledger.settle(Kind::kLeave, {leaveSerial, "room1"}));
  EXPECT_TRUE(ledger.settle(Kind::kJoin, {join, "room1"}));
  // One answered inside the refused call is no longer outstanding.
  KelvoRequestLedger::Sent stop = ledger.open(Kind::kStop, "room1");
  EXPECT_TRUE(ledger.settle(Kind::kStop, {stop.serial, "room1"}));
  EXPECT_FALSE(ledger.refuse(std::move(stop)));
}

// A leave without a request inside the refused call ends every wait: nothing is put back.
TEST(RequestLedger, EveryWaitEndedInsideARefusedCallStaysEnded) {
  KelvoRequestLedger ledger;
  const uint64_t join = ledger.open(Kind::kJoin, "room1").serial;
  KelvoRequestLedger::Sent leave = ledger.open(Kind::kLeave, "room1");
  ledger.endAll();
  EXPECT_FALSE(ledger.refuse(std::move(leave)));
  EXPECT_FALSE(ledger.settle(Kind::kJoin, {join, "room1"}));
  EXPECT_FALSE(ledger.isCurrent(join));
  EXPECT_TRUE(ledger.isCurrent(0));  // a push
  const uint64_t next = ledger.open(Kind::kJoin, "room2").serial;
  EXPECT_TRUE(ledger.isCurrent(next));
}

}  // namespace
}  // namespace kelvo
