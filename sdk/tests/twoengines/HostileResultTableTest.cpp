// Request results a hostile server hands B's sink, at the board level: join results repeated,
// unasked, late, with an empty participant id or never given; results inside the request call;
// results from 8 threads at once, and while B's SDK engine is destroyed. Per row: no exception
// reaches the injecting thread, B's session ends in the state the row names, and B's board ends
// as A's (a new join's snapshot or the next push brings what B missed while not joined).
#include "ServerTexts.h"
#include "signal/SignalTexts.h"
#include "twoengines/HostileServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

class HostileResultTable;

struct ResultRow {
  const char* name;
  std::function<void(HostileResultTable&)> act;
  int32_t stateAfter;  // B's session state once the row's case has been handed in
};

class HostileResultTable : public HostileServer {
 public:
  // The first join result the server sent B, as it was sent.
  fakeserver::RecordedDelivery firstJoinResultOfB() {
    const fakeserver::EndpointId id = server.endpointId(b->endpoint);
    for (const fakeserver::RecordedDelivery& d : server.traffic().deliveries()) {
      if (d.endpoint == id && d.slot == fakeserver::SinkSlot::JoinResult) {
        return d;
      }
    }
    ADD_FAILURE() << "B has no join result";
    return {};
  }

  // What a correct server answers B now: the history with the current number.
  fakeserver::Snapshot currentSnapshot() const {
    fakeserver::Snapshot now;
    now.messages[kObject] = server.history(kChannel, kObject);
    now.finalSequences[kObject] = server.currentSequence(kChannel, kObject);
    return now;
  }

  void injectJoinResult(bool success, const std::string& tag, const std::string& resp) {
    inject([&](IKelvoSignalChannelSink& sink) { sink.onJoinResult(success, tag.c_str(), resp.c_str()); });
  }

  void leaveB() {
    ASSERT_EQ(b->board->leave(0), 0);
    settle();
    ASSERT_EQ(b->session().sessionState(), kSessionIdle);
  }

  // B leaves, then joins again; the server keeps its answer back, so B stays joining.
  void joinWithTheAnswerHeld() {
    leaveB();
    server.delayNext(fakeserver::RequestKind::Join);
    ASSERT_EQ(b->board->join(kChannel), 0);
    ASSERT_EQ(b->session().sessionState(), kSessionJoining);
  }

  // B joins again and its snapshot brings the history.
  void rejoinB() {
    ASSERT_EQ(b->board->join(kChannel), 0);
    settle();
    ASSERT_EQ(b->session().sessionState(), kSessionJoined);
  }

  void runRows(const std::vector<ResultRow>& rows) {
    for (const ResultRow& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_NE(drawStroke(3), nullptr);
      settle();
      row.act(*this);
      EXPECT_EQ(b->session().sessionState(), row.stateAfter);
      if (b->session().sessionState() != kSessionJoined) {
        rejoinB();
      }
      ASSERT_NE(drawStroke(4), nullptr);
      settle();
      EXPECT_EQ(b->boardDigest(), a->boardDigest());
    }
  }
};

TEST_F(HostileResultTable, JoinResultsOutOfTurnLeaveTheSessionInStep) {
  const fakeserver::RecordedDelivery first = firstJoinResultOfB();
  ASSERT_TRUE(first.tag && first.text);
  runRows({
      // The answer to a join already answered: dropped, snapshot and all.
      {"a join result twice",
       [&](HostileResultTable& t) {
         t.injectJoinResult(true, *first.tag, fakeserver::joinResponseText(t.pidOf(*t.b), t.currentSnapshot(), std::nullopt));
       },
       kSessionJoined},
      // No join is outstanding: the server does not count B as a participant, so B must not
      // count itself joined (it would never be pushed anything); the answer is dropped.
      {"a join result after a leave",
       [&](HostileResultTable& t) {
         t.leaveB();
         t.injectJoinResult(true, *first.tag, *first.text);
       },
       kSessionIdle},
      // The answer to the join B waits for, but without a participant id: a failed join.
      {"a successful join with participantId \"\"",
       [&](HostileResultTable& t) {
         t.joinWithTheAnswerHeld();
         t.injectJoinResult(true, t.joinTagOfB(), R"({"participant":{"participantId":""}})");
       },
       kSessionIdle},
      // An answer to B's first join while its second waits: it answers no outstanding join.
      {"an earlier join's answer while a new join waits",
       [&](HostileResultTable& t) {
         t.joinWithTheAnswerHeld();
         t.injectJoinResult(true, *first.tag, *first.text);
         EXPECT_EQ(t.b->session().sessionState(), kSessionJoining);
         ASSERT_EQ(t.b->board->leave(1), 0);
       },
       kSessionIdle},
      // No time-out is added: B stays joining through its checks until it leaves without a
      // request; then a new join works.
      {"a join never answered",
       [&](HostileResultTable& t) {
         t.joinWithTheAnswerHeld();
         t.settle();
         // B runs no checks while joining: A's two checks stand for the time a time-out would
         // have had to fire.
         SequenceCheckWatch checksOfA(static_cast<const KelvoSessionBase*>(&t.a->session()));
         ASSERT_TRUE(checksOfA.waitForChecks(2));
         EXPECT_EQ(t.b->session().sessionState(), kSessionJoining);
         ASSERT_EQ(t.b->board->leave(1), 0);
       },
       kSessionIdle},
      // Only the answer to B's own stop request closes its board; a stray one is dropped, and
      // A's strokes still reach B.
      {"a stop result B never asked for",
       [&](HostileResultTable& t) {
         const std::string tag = t.joinTagOfB();
         t.inject([&](IKelvoSignalChannelSink& sink) { sink.onStopResult(true, tag.c_str(), "{}"); });
       },
       kSessionJoined},
      {"results delivered inside the request call",
       [&](HostileResultTable& t) {
         t.server.setInlineResults(true);
         ASSERT_EQ(t.b->board->leave(0), 0);
         EXPECT_EQ(t.b->session().sessionState(), kSessionIdle);
         ASSERT_EQ(t.b->board->join(kChannel), 0);
         EXPECT_EQ(t.b->session().sessionState(), kSessionJoined);
         ASSERT_NE(t.drawStroke(5), nullptr);
         t.settle();
         t.server.setInlineResults(false);
       },
       kSessionJoined},
  });
  expectBHoldsTheHistory();
}

// A whiteboard of B's engine that never joined is handed B's join result: it stays idle, and its
// own join afterwards works.
TEST_F(HostileResultTable, AJoinResultWhileIdleLeavesTheObjectIdle) {
  IKelvoWhiteboard* idle = b->sdk->createWhiteboard({"wb_idle", 1280, 720});
  ASSERT_NE(idle, nullptr);
  auto& session = *static_cast<KelvoWhiteboardImpl*>(idle)->session();
  const std::string tag = signalTagText(0, "wb_idle", kChannel);
  injectJoinResult(true, tag, fakeserver::joinResponseText("p99", currentSnapshot(), std::nullopt));
  EXPECT_EQ(session.sessionState(), kSessionIdle);
  ASSERT_EQ(idle->join(kChannel), 0);
  settle();
  EXPECT_EQ(session.sessionState(), kSessionJoined);
  EXPECT_EQ(b->session().sessionState(), kSessionJoined);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
  EXPECT_EQ(idle->leave(0), 0);
}

// Results B's server could send it at any moment, each a correct one (and a stop result B never
// asked for), from `threads` threads at once, `rounds` times each.
void injectResultsFromThreads(IKelvoSignalChannelSink* sink, const std::string& tag, const std::string& joinResp,
                              const std::string& refreshResp, std::latch& started, int threads, int rounds) {
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      started.arrive_and_wait();
      for (int round = 0; round < rounds; ++round) {
        EXPECT_NO_THROW({
          sink->onJoinResult(true, tag.c_str(), joinResp.c_str());
          sink->onRefreshSubscriptionResult(true, tag.c_str(), refreshResp.c_str());
          sink->onSyncResult(true, tag.c_str(), "{}");
          sink->onClearResult(true, tag.c_str(), "{}");
          sink->onStopResult(true, tag.c_str(), "{}");  // B sent no stop: dropped
          sink->onStatusSync(tag.c_str());
        });
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
}

TEST_F(HostileResultTable, ResultsFromEightThreadsAtOnceLeaveBJoinedAndInStep) {
  ASSERT_NE(drawStroke(6), nullptr);
  settle();
  const fakeserver::Snapshot now = currentSnapshot();
  std::latch started(8);
  injectResultsFromThreads(b->watch->sink(), joinTagOfB(), fakeserver::joinResponseText(pidOf(*b), now, std::nullopt),
                           fakeserver::subscriptionResponseText(now), started, 8, 20);
  settle();
  EXPECT_EQ(b->session().sessionState(), kSessionJoined);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
  ASSERT_NE(drawStroke(4), nullptr);
  settle();
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
}

// B's SDK engine is destroyed while 8 threads hand its sink results; afterwards the sink is
// withdrawn, a result naming B's destroyed whiteboard is turned away, and A goes on drawing.
TEST_F(HostileResultTable, ResultsWhileBsEngineIsDestroyed) {
  ASSERT_NE(drawStroke(6), nullptr);
  settle();
  IKelvoSignalChannelSink* sink = b->watch->sink();
  const std::string tag = joinTagOfB();
  const fakeserver::Snapshot now = currentSnapshot();
  const std::string joinResp = fakeserver::joinResponseText(pidOf(*b), now, std::nullopt);
  const std::string refreshResp = fakeserver::subscriptionResponseText(now);
  std::latch started(9);
  std::thread injecting([&] { injectResultsFromThreads(sink, tag, joinResp, refreshResp, started, 8, 50); });
  started.arrive_and_wait();
  checks.reset();  // it watches B's session
  server.detach(b->endpoint);
  destroyKelvoEngine(&b->sdk);
  injecting.join();
  EXPECT_EQ(b->sdk, nullptr);
  EXPECT_EQ(b->watch->sink(), nullptr);
  EXPECT_NO_THROW(sink->onJoinResult(true, tag.c_str(), joinResp.c_str()));
  ASSERT_NE(drawStroke(4), nullptr);
  settle();
  EXPECT_FALSE(a->boardDigest().empty());
}

}  // namespace
}  // namespace kelvo::testing
