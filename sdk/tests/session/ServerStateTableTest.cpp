// The session's state table (0 idle, 1 joining, 2 joined, 3 stopped) with its requests going to
// the fake signalling server in manual mode: a whiteboard of an SDK engine on the recording
// engine stand-in reaches each state through the server (results held with delayNext, or stepped
// out one at a time), and each event is either a host call or a result the server delivers. A
// result carries the tag of the last request of its kind (on another channel for the "Other"
// events), so only the answer to an outstanding request moves the session: a result for a request
// already answered, for none, or for another channel changes nothing. The one exception is the
// server ending a live session: a successful leave result without a serial (no leave was sent)
// ends a joining or joined session; a stop sent while idle leaves nothing live to end. Beyond the
// table: the server ending a joined session with its join's tag or none, seen by the host; a join
// result delivered inside the join call, a leave result that arrives after a newer join was sent,
// a join result that answers a join a newer one replaced, and an annotation's role change while the
// server holds its join result, sent as the subscription change once the result arrives.
#include "FakeSignalServer.h"
#include "RecordingEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using fakeserver::Delivery;
using fakeserver::FakeSignalServer;
using fakeserver::RequestKind;
using fakeserver::SinkSlot;

enum class Event { Join, ResultOk, ResultOkOther, ResultFailed, ResultFailedOther, Leave1, Leave0, LeaveResult, Stop };

struct Cell {
  const char* name;
  int32_t from;
  Event event;
  int32_t to;
  int result;  // of a host call; results the server delivers return nothing to look at
};

class ServerSession : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
    server.setManualMode(true);
    sdk = createKelvoEngine();
    endpoint = server.endpoint("user_a", "app");
    sdk->setSignalChannel(endpoint);
    board = sdk->createWhiteboard({"wb", 1280, 720});
    board->setUserInfo({"app", "user_a", "Name_a"});
  }
  void TearDown() override {
    server.detach(endpoint);
    destroyKelvoEngine(&sdk);
  }

  KelvoSessionWhiteboard& session() { return *static_cast<KelvoWhiteboardImpl*>(board)->session(); }
  int32_t state() { return session().sessionState(); }

  // Brings the session into the state with nothing left to deliver.
  void enter(int32_t state) {
    switch (state) {
      case kSessionJoining:
        server.delayNext(RequestKind::Join);
        ASSERT_EQ(board->join("room1"), 0);
        break;
      case kSessionJoined:
        ASSERT_EQ(board->join("room1"), 0);
        ASSERT_TRUE(server.step());
        break;
      case kSessionStopped:
        server.delayNext(RequestKind::Stop);
        ASSERT_EQ(session().stop(), 0);
        break;
      default:
        break;
    }
    ASSERT_EQ(this->state(), state);
    ASSERT_EQ(server.pendingDeliveries(), 0u);
    RecordingEngine::instance().clear();
  }

  // The tag of the last request of that kind on channel (one without a serial when there was no such
  // request): what a result the server delivers carries.
  std::string tagOf(RequestKind kind, const std::string& channel) {
    nlohmann::json tag{{"api", ""}, {"channel", channel}, {"clearType", -1}, {"identity", "wb"}, {"pid", ""}, {"type", 0}};
    for (const fakeserver::RecordedRequest& r : server.traffic().requests()) {
      if (r.kind == kind) {
        tag = nlohmann::json::parse(r.tag);
        tag["channel"] = channel;
      }
    }
    return tag.dump();
  }

  // A result for this whiteboard on the channel, delivered by the server now.
  void deliver(SinkSlot slot, RequestKind kind, bool success, const std::string& channel, const std::string& resp) {
    Delivery result;
    result.slot = slot;
    result.success = success;
    result.tag = tagOf(kind, channel);
    result.text = resp;
    server.inject(endpoint, result);
    ASSERT_TRUE(server.step());
  }

  int fire(Event event) {
    const std::string joined = R"({"participant":{"participantId":"p9"}})";
    const std::string failed = R"({"code":"1","reason":"refused"})";
    switch (event) {
      case Event::Join: return board->join("room1");
      case Event::ResultOk: deliver(SinkSlot::JoinResult, RequestKind::Join, true, "room1", joined); return 0;
      case Event::ResultOkOther: deliver(SinkSlot::JoinResult, RequestKind::Join, true, "room2", joined); return 0;
      case Event::ResultFailed: deliver(SinkSlot::JoinResult, RequestKind::Join, false, "room1", failed); return 0;
      case Event::ResultFailedOther:
        deliver(SinkSlot::JoinResult, RequestKind::Join, false, "room2", failed);
        return 0;
      case Event::Leave1: return board->leave(1);
      case Event::Leave0: return board->leave(0);
      case Event::LeaveResult: deliver(SinkSlot::LeaveResult, RequestKind::Leave, true, "room1", "{}"); return 0;
      case Event::Stop: return session().stop();
    }
    return -99;
  }

  std::vector<fakeserver::RecordedRequest> subscriptionRequests() {
    std::vector<fakeserver::RecordedRequest> found;
    for (const fakeserver::RecordedRequest& r : server.traffic().requests()) {
      if (r.kind == RequestKind::Subscribe || r.kind == RequestKind::Unsubscribe) found.push_back(r);
    }
    return found;
  }

  FakeSignalServer server;
  IKelvoEngine* sdk = nullptr;
  IKelvoSignalChannel* endpoint = nullptr;
  IKelvoWhiteboard* board = nullptr;
};

class ServerStateTable : public ServerSession, public ::testing::WithParamInterface<Cell> {};

TEST_P(ServerStateTable, EventMovesTheSessionToItsState) {
  enter(GetParam().from);
  EXPECT_EQ(fire(GetParam().event), GetParam().result);
  EXPECT_EQ(state(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ServerStateTable,
    ::testing::Values(
        Cell{"idleJoin", kSessionIdle, Event::Join, kSessionJoining, 0},
        Cell{"joiningJoin", kSessionJoining, Event::Join, kSessionJoining, -1},
        Cell{"joinedJoin", kSessionJoined, Event::Join, kSessionJoined, -1},
        Cell{"stoppedJoin", kSessionStopped, Event::Join, kSessionStopped, -1},
        Cell{"idleResultOk", kSessionIdle, Event::ResultOk, kSessionIdle, 0},
        Cell{"joiningResultOk", kSessionJoining, Event::ResultOk, kSessionJoined, 0},
        Cell{"joinedResultOkSameChannel", kSessionJoined, Event::ResultOk, kSessionJoined, 0},
        Cell{"joinedResultOkOtherChannel", kSessionJoined, Event::ResultOkOther, kSessionJoined, 0},
        Cell{"stoppedResultOk", kSessionStopped, Event::ResultOk, kSessionStopped, 0},
        Cell{"idleResultFailed", kSessionIdle, Event::ResultFailed, kSessionIdle, 0},
        Cell{"joiningResultFailed", kSessionJoining, Event::ResultFailed, kSessionIdle, 0},
        Cell{"joinedResultFailedSameChannel", kSessionJoined, Event::ResultFailed, kSessionJoined, 0},
        Cell{"joinedResultFailedOtherChannel", kSessionJoined, Event::ResultFailedOther, kSessionJoined, 0},
        Cell{"stoppedResultFailed", kSessionStopped, Event::ResultFailed, kSessionStopped, 0},
        Cell{"idleLeave1", kSessionIdle, Event::Leave1, kSessionIdle, 0},
        Cell{"joiningLeave1", kSessionJoining, Event::Leave1, kSessionIdle, 0},
        Cell{"joinedLeave1", kSessionJoined, Event::Leave1, kSessionIdle, 0},
        Cell{"stoppedLeave1", kSessionStopped, Event::Leave1, kSessionIdle, 0},
        Cell{"idleLeave0", kSessionIdle, Event::Leave0, kSessionIdle, 0},
        Cell{"joiningLeave0", kSessionJoining, Event::Leave0, kSessionIdle, 0},
        Cell{"joinedLeave0", kSessionJoined, Event::Leave0, kSessionIdle, 0},
        Cell{"stoppedLeave0", kSessionStopped, Event::Leave0, kSessionIdle, 0},
        Cell{"idleLeaveResult", kSessionIdle, Event::LeaveResult, kSessionIdle, 0},
        Cell{"joiningLeaveResult", kSessionJoining, Event::LeaveResult, kSessionIdle, 0},
        Cell{"joinedLeaveResult", kSessionJoined, Event::LeaveResult, kSessionIdle, 0},
        Cell{"stoppedLeaveResult", kSessionStopped, Event::LeaveResult, kSessionStopped, 0},
        Cell{"idleStop", kSessionIdle, Event::Stop, kSessionStopped, 0},
        Cell{"joiningStop", kSessionJoining, Event::Stop, kSessionStopped, 0},
        Cell{"joinedStop", kSessionJoined, Event::Stop, kSessionStopped, 0},
        Cell{"stoppedStop", kSessionStopped, Event::Stop, kSessionStopped, 0}),
    [](const ::testing::TestParamInfo<Cell>& info) { return std::string(info.param.name); });

// Counts the leave results the host is told.
class LeaveCountingHost : public IKelvoWhiteboardCallback {
 public:
  void onLeaveResult(int32_t result) override {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back(result);
  }
  std::vector<int32_t> results() {
    std::lock_guard<std::mutex> lock(mutex_);
    return results_;
  }

 private:
  std::mutex mutex_;
  std::vector<int32_t> results_;
};

// The server removes the joined participant: it delivers a successful leave result with the tag of
// the live join, or with a tag without serial. The session is idle (a new join goes out), the
// engine was told it left and the host hears onLeaveResult(0).
TEST_F(ServerSession, TheServerEndsAJoinedSessionAndTheHostHearsIt) {
  for (const bool withSerial : {true, false}) {
    SCOPED_TRACE(withSerial ? "the live join's tag" : "a tag without serial");
    LeaveCountingHost host;
    ASSERT_EQ(board->setCallback(&host), 0);
    enter(kSessionJoined);
    Delivery removed;
    removed.slot = SinkSlot::LeaveResult;
    removed.success = true;
    nlohmann::json tag = nlohmann::json::parse(tagOf(RequestKind::Join, "room1"));
    if (!withSerial) {
      tag.erase("serial");
    }
    removed.tag = tag.dump();
    removed.text = "{}";
    server.inject(endpoint, removed);
    ASSERT_TRUE(server.step());
    EXPECT_EQ(state(), kSessionIdle);
    EXPECT_EQ(RecordingEngine::instance().callsOf("onWhiteboardLeft").size(), 1u);
    session().waitForNotifications();
    EXPECT_EQ(host.results(), std::vector<int32_t>{0});
    server.delayNext(RequestKind::Join);
    EXPECT_EQ(board->join("room1"), 0) << "the session still counted itself joined";
    EXPECT_EQ(state(), kSessionJoining);
    ASSERT_EQ(board->setCallback(nullptr), 0);
    ASSERT_EQ(board->leave(1), 0);
    server.releaseDelayed();
    while (server.step()) {
    }
  }
}

// The server answers inside the join call: the session is joined when join() returns.
TEST_F(ServerSession, AJoinResultDeliveredInsideTheJoinCallLeavesTheSessionJoined) {
  server.setInlineResults(true);
  EXPECT_EQ(board->join("room1"), 0);
  EXPECT_EQ(state(), kSessionJoined);
  EXPECT_EQ(server.pendingDeliveries(), 0u);
  EXPECT_EQ(RecordingEngine::instance().callsOf("onWhiteboardJoined").size(), 1u);
}

TEST_F(ServerSession, AFailedJoinResultInsideTheJoinCallLeavesTheSessionIdleAndNotStuck) {
  server.setInlineResults(true);
  server.failNext(RequestKind::Join, "7", "full");
  EXPECT_EQ(board->join("room1"), 0);
  EXPECT_EQ(state(), kSessionIdle);
  EXPECT_EQ(board->join("room1"), 0);  // a new join goes out
  EXPECT_EQ(state(), kSessionJoined);
}

// leave, join again, and only then the server delivers the leave's result: the new join stands,
// and its own result completes it.
TEST_F(ServerSession, ALeaveResultDeliveredAfterANewerJoinIsIgnored) {
  enter(kSessionJoined);
  ASSERT_EQ(board->leave(0), 0);
  ASSERT_EQ(board->join("room1"), 0);
  ASSERT_EQ(server.pendingDeliveries(), 2u);  // the leave result, then the join result
  RecordingEngine::instance().clear();  // the new join told the engine it left the old session
  ASSERT_TRUE(server.step());
  EXPECT_EQ(state(), kSessionJoining);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onWhiteboardLeft").empty());
  ASSERT_TRUE(server.step());
  EXPECT_EQ(state(), kSessionJoined);
}

// join "room1", leave, join "room2", and the server answers all three in order: room1's late join
// result answers a join that room2's has replaced. It is dropped, and room2's own result joins the
// session with room2's participant id; the engine hears of room2 only.
TEST_F(ServerSession, AJoinResultForAnEarlierJoinIsStale) {
  ASSERT_EQ(board->join("room1"), 0);
  ASSERT_EQ(board->leave(0), 0);
  ASSERT_EQ(board->join("room2"), 0);
  ASSERT_EQ(server.pendingDeliveries(), 3u);  // room1's join result, the leave result, room2's
  ASSERT_TRUE(server.step());
  EXPECT_EQ(state(), kSessionJoining) << "room1's result was taken for room2's join";
  while (server.step()) {
  }
  EXPECT_EQ(state(), kSessionJoined);
  const std::vector<EngineCall> joined = RecordingEngine::instance().callsOf("onWhiteboardJoined");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].args[1], "room2");
  EXPECT_EQ(session().requestTag().channel, "room2");
  EXPECT_EQ(session().requestTag().pid, joined[0].args[2]);
  EXPECT_FALSE(joined[0].args[2].empty());
}

// The same channel twice: join, leave, join again; the first join's result is stale, the second's
// joins.
TEST_F(ServerSession, AJoinResultForAnEarlierJoinOnTheSameChannelIsStale) {
  ASSERT_EQ(board->join("room1"), 0);
  ASSERT_EQ(board->leave(0), 0);
  ASSERT_EQ(board->join("room1"), 0);
  ASSERT_TRUE(server.step());
  EXPECT_EQ(state(), kSessionJoining);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onWhiteboardJoined").empty());
  while (server.step()) {
  }
  EXPECT_EQ(state(), kSessionJoined);
  EXPECT_EQ(RecordingEngine::instance().callsOf("onWhiteboardJoined").size(), 1u);
}

TEST_F(ServerSession, ARefusedJoinLeavesTheSessionIdle) {
  server.refuseNext(RequestKind::Join, -5);
  EXPECT_EQ(board->join("room1"), -5);
  EXPECT_EQ(state(), kSessionIdle);
  EXPECT_EQ(server.pendingDeliveries(), 0u);
}

struct RoleChange {
  int32_t from;
  int32_t to;
  RequestKind request;
  const char* types;
};

TEST_F(ServerSession, ARoleChangeWhileTheJoinResultIsHeldIsSentOnceItArrives) {
  const RoleChange changes[] = {
      {0, 1, RequestKind::Unsubscribe, R"(["object"])"},
      {0, 2, RequestKind::Unsubscribe, R"(["resource","object"])"},
      {1, 0, RequestKind::Subscribe, R"(["object"])"},
      {1, 2, RequestKind::Unsubscribe, R"(["resource","object"])"},
      {2, 0, RequestKind::Subscribe, R"(["resource","object"])"},
      {2, 1, RequestKind::Subscribe, R"(["resource"])"},
  };
  int n = 0;
  for (const RoleChange& change : changes) {
    const std::string id = "an-" + std::to_string(++n);
    IKelvoAnnotation* annotation = sdk->createAnnotation({id.c_str(), false, 0});
    ASSERT_NE(annotation, nullptr);
    ASSERT_EQ(annotation->setRoleType(change.from), 0);
    server.delayNext(RequestKind::Join);
    ASSERT_EQ(annotation->join("room1"), 0);
    server.traffic().clear();
    ASSERT_EQ(annotation->setRoleType(change.to), 0);
    EXPECT_TRUE(subscriptionRequests().empty()) << "nothing before the result";
    ASSERT_EQ(server.releaseDelayed(), 1u);
    ASSERT_TRUE(server.step());
    std::vector<std::string> sent;
    for (const fakeserver::RecordedRequest& r : subscriptionRequests()) {
      EXPECT_EQ(r.kind, change.request) << change.from << " -> " << change.to;
      sent.push_back(nlohmann::json::parse(r.body)["types"].get<std::string>());
    }
    ASSERT_EQ(sent.size(), 1u) << change.from << " -> " << change.to;
    EXPECT_EQ(sent[0], change.types) << change.from << " -> " << change.to;
    ASSERT_EQ(annotation->leave(1), 0);
    while (server.step()) {
    }  // the subscription's result and the leave's, before the next case
  }
}

}  // namespace
}  // namespace kelvo::testing
