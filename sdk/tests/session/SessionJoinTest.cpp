// Joining, leaving and stopping a session through the signalling adaptor, against the recording
// engine and a recording channel: what the engine is told, refused requests, a stop result inside
// the stop call, the subscriptions by role and a role change while the join result is outstanding.
// The state table runs against the fake server (ServerStateTableTest.cpp).
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// Each test starts with an empty recording engine, a 10000 ms check interval and kGrayTavrix
// turned off.
class SessionJoin : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }
};

// Brings a fresh session into a state the way a host does.
void enterState(SignallingSession& session, SignalWire& wire, int32_t state) {
  // Joining sends only the join. Joined also answers that join with success and participant "p1".
  // Stopped sends a stop. Any other state leaves the session as it was made.
  switch (state) {
    case kSessionJoining:
      ASSERT_EQ(session.join("room1", false), 0);
      break;
    case kSessionJoined:
      ASSERT_EQ(session.join("room1", false), 0);
      ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
      break;
    case kSessionStopped:
      ASSERT_EQ(session.stop(), 0);
      break;
    default:
      break;
  }
  // An ASSERT inside this void helper only returns from the helper, so the calling test keeps
  // running after a failure here.
  ASSERT_EQ(session.sessionState(), state);
  // The records are cleared, so the test sees only the requests and engine calls it makes itself.
  wire.channel.clear();
  RecordingEngine::instance().clear();
}

// The stopped state's leave result: the stop's own result comes back as a leave result.
TEST_F(SessionJoin, TheStopResultBringsAStoppedSessionBackToIdle) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.stop(), 0);
  // A stopped session refuses a new join with -1 until the stop's answer arrives.
  EXPECT_EQ(session.join("room1", false), -1);
  EXPECT_EQ(session.onStopResult(wire.lastAnswer("stop"), true), 0);
  EXPECT_EQ(session.sessionState(), kSessionIdle);
  EXPECT_EQ(session.join("room1", false), 0);
}

// The same answer twice (or an answer nobody asked for): the copy is dropped.
TEST_F(SessionJoin, ASecondAnswerToTheJoinChangesNothingAndSkipsTheEngine) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  const SignalAnswer answer = wire.lastAnswer("join");
  ASSERT_EQ(session.onJoinResult(answer, true, "p1"), 0);
  RecordingEngine::instance().clear();
  // std::nullopt marks an answer that was dropped, as distinct from a handled one returning 0 or
  // -1. Here the repeated answer, serial 0, and the right serial with the wrong channel are all
  // dropped.
  EXPECT_EQ(session.onJoinResult(answer, true, "p9"), std::nullopt);
  EXPECT_EQ(session.onJoinResult(SignalAnswer{0, "room1"}, true, "p9"), std::nullopt);
  EXPECT_EQ(session.onJoinResult(SignalAnswer{answer.serial, "room2"}, true, "p9"), std::nullopt);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onWhiteboardJoined").empty());
  // The dropped answers' "p9" does not replace the participant id taken from the first answer.
  EXPECT_EQ(session.requestTag().pid, "p1");
  EXPECT_EQ(session.sessionState(), kSessionJoined);
}

TEST_F(SessionJoin, AJoinResultTellsTheEngineTheChannelAndParticipant) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  RecordingEngine::instance().scriptResult("onWhiteboardJoined", 102);
  // The engine's 102 comes back as kKelvoEngineBusy. The leave below still goes out, carrying the
  // participant id.
  EXPECT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), kKelvoEngineBusy);
  const std::vector<EngineCall> joined = RecordingEngine::instance().callsOf("onWhiteboardJoined");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].args[1], "room1");
  EXPECT_EQ(joined[0].args[2], "p1");
  // The engine is told on the session's sequence thread, not on the thread that delivered the
  // answer.
  EXPECT_EQ(joined[0].thread, session.sequenceThreadId());
  // The participant id goes with the next request.
  ASSERT_EQ(session.leave(0), 0);
  const std::vector<ChannelRequest> leaves = wire.channel.requestsOf("leave");
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].detail, "p1");
  EXPECT_EQ(leaves[0].channel, "room1");
}

// A failed answer returns -1 and never reaches the engine.
TEST_F(SessionJoin, AFailedJoinResultDoesNotReachTheEngine) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  EXPECT_EQ(session.onJoinResult(wire.lastAnswer("join"), false, ""), -1);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onWhiteboardJoined").empty());
}

// Without a handler, join fails and the state stays idle. leave(0) and stop answer -1, but
// leave(1) answers 0.
TEST_F(SessionJoin, WithoutAdaptorJoinFailsAndLeaveAndStopSayNotSent) {
  SignallingSession session("wb-1", kWhiteboardSessionType);
  EXPECT_EQ(session.join("room1", false), -1);
  EXPECT_EQ(session.sessionState(), kSessionIdle);
  EXPECT_EQ(session.leave(0), -1);
  EXPECT_EQ(session.stop(), -1);
  EXPECT_EQ(session.sessionState(), kSessionIdle);
  EXPECT_EQ(session.leave(1), 0);
}

// The channel's 7 for leave is reported as -1, while its 9 for stop is returned as it is. Neither
// changes the joined state.
TEST_F(SessionJoin, ARefusedLeaveOrStopIsReportedAndChangesNothing) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  enterState(session, wire, kSessionJoined);
  wire.channel.scriptResult("leave", 7);
  wire.channel.scriptResult("stop", 9);
  EXPECT_EQ(session.leave(0), -1);
  EXPECT_EQ(session.stop(), 9);
  EXPECT_EQ(session.sessionState(), kSessionJoined);
}

TEST_F(SessionJoin, ANullChannelIsSentAsAnEmptyText) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  // The channel refusing the empty text shows the state stays idle after a failed join.
  wire.channel.scriptResult("join", -1);  // a service refuses the empty channel
  EXPECT_EQ(session.join(nullptr, false), -1);
  const std::vector<ChannelRequest> joins = wire.channel.requestsOf("join");
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].channel, "");
  EXPECT_EQ(session.sessionState(), kSessionIdle);
}

// duringNext delivers the stop's answer while the stop request is still being sent. The session
// must end idle, so the stop call does not set the stopped state over the result already applied.
TEST_F(SessionJoin, AStopResultInsideTheStopCallLeavesTheSessionIdle) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  wire.channel.duringNext("stop", [&] { session.onStopResult(wire.lastAnswer("stop"), true); });
  EXPECT_EQ(session.stop(), 0);
  EXPECT_EQ(session.sessionState(), kSessionIdle);
}

// The answer to the leave: a successful one tells the engine, a failed one does not (the kinds tell
// the host either way); a second answer to it is dropped.
TEST_F(SessionJoin, TheLeavesAnswerReachesTheEngineOnlyWhenItSucceeded) {
  // Both outcomes leave the session idle. A second answer to the same leave, even with the
  // opposite success, is dropped.
  for (bool success : {true, false}) {
    SCOPED_TRACE(success ? "ok" : "refused");
    SignalWire wire;
    SignallingSession session("wb-1", kWhiteboardSessionType);
    session.setSignalHandler(&wire.handler);
    enterState(session, wire, kSessionJoined);
    ASSERT_EQ(session.leave(0), 0);
    const SignalAnswer answer = wire.lastAnswer("leave");
    EXPECT_EQ(session.onLeaveResult(answer, success, 0), success ? 0 : -1);
    const std::vector<EngineCall> left = RecordingEngine::instance().callsOf("onWhiteboardLeft");
    ASSERT_EQ(left.size(), success ? 1u : 0u);
    if (success) {
      // The engine's second argument is the 0 passed as the third argument of onLeaveResult.
      EXPECT_EQ(left[0].args[1], "0");
    }
    EXPECT_EQ(session.sessionState(), kSessionIdle);
    EXPECT_EQ(session.onLeaveResult(answer, !success, 0), std::nullopt);
  }
}

struct RoleCase {
  int32_t type;
  int32_t role;
  const char* types;
};

// The join text is a JSON array of types to subscribe. A whiteboard with role 2 still takes both
// types. An annotation takes both with role 0, only "resource" with role 1, and none with role 2.
TEST_F(SessionJoin, TheJoinSubscribesByRole) {
  const RoleCase cases[] = {
      {kWhiteboardSessionType, 2, R"(["resource","object"])"},
      {kAnnotationSessionType, 0, R"(["resource","object"])"},
      {kAnnotationSessionType, 1, R"(["resource"])"},
      {kAnnotationSessionType, 2, "[]"},
  };
  for (const RoleCase& c : cases) {
    SignalWire wire;
    SignallingSession session("s-1", c.type);
    session.setSignalHandler(&wire.handler);
    ASSERT_EQ(session.setRoleType(c.role), 0);
    ASSERT_EQ(session.join("room1", false), 0);
    const std::vector<ChannelRequest> joins = wire.channel.requestsOf("join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].text, c.types) << "type " << c.type << " role " << c.role;
  }
}

struct ChangeCase {
  int32_t from;
  int32_t to;
  const char* request;  // "" for none
  const char* types;
};

// The role changes after the join went out and before its result: the result sends the
// difference.
TEST_F(SessionJoin, ARoleChangeWhileJoiningIsSentWithTheJoinResult) {
  // Dropping to role 2 unsubscribes both types, whatever the starting role. Other changes send
  // only the type gained or lost. For example, 0 to 1 unsubscribes "object", and 2 to 1 subscribes
  // "resource".
  const ChangeCase cases[] = {
      {0, 1, "unsubscribe", R"(["object"])"},
      {0, 2, "unsubscribe", R"(["resource","object"])"},
      {1, 0, "subscribe", R"(["object"])"},
      {1, 2, "unsubscribe", R"(["resource","object"])"},
      {2, 0, "subscribe", R"(["resource","object"])"},
      {2, 1, "subscribe", R"(["resource"])"},
  };
  for (const ChangeCase& c : cases) {
    SignalWire wire;
    SignallingSession session("an-1", kAnnotationSessionType);
    session.setSignalHandler(&wire.handler);
    ASSERT_EQ(session.setRoleType(c.from), 0);
    ASSERT_EQ(session.join("room1", false), 0);
    ASSERT_EQ(session.setRoleType(c.to), 0);
    // While the join is outstanding, no request of that kind is sent yet.
    EXPECT_TRUE(wire.channel.requestsOf(c.request).empty());  // nothing before the result
    ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
    const std::vector<ChannelRequest> sent = wire.channel.requestsOf(c.request);
    ASSERT_EQ(sent.size(), 1u) << c.from << " -> " << c.to;
    EXPECT_EQ(sent[0].text, c.types) << c.from << " -> " << c.to;
    // The expected event is chosen by the request's first letter. "subscribe" gives "kelvo_sub",
    // and "unsubscribe" gives "kelvo_unsub". Some eventtracking record must contain it.
    const std::string event = std::string("\"event\":\"kelvo_") + (c.request[0] == 's' ? "sub" : "unsub") + "\"";
    bool reported = false;
    for (const ChannelRequest& record : wire.channel.requestsOf("eventtracking")) {
      reported = reported || record.text.find(event) != std::string::npos;
    }
    EXPECT_TRUE(reported) << c.from << " -> " << c.to;
  }
}

// For an annotation that is already joined, a role change sends its unsubscribe at once but no
// eventtracking record. Roles 5 and -1 answer 0 and send nothing.
TEST_F(SessionJoin, ARoleChangeOfAJoinedAnnotationSendsItsRequestButAnUnknownRoleNone) {
  SignalWire wire;
  SignallingSession session("an-1", kAnnotationSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.setRoleType(0), 0);
  enterState(session, wire, kSessionJoined);
  ASSERT_EQ(session.setRoleType(1), 0);
  const std::vector<ChannelRequest> sent = wire.channel.requestsOf("unsubscribe");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].text, R"(["object"])");
  EXPECT_TRUE(wire.channel.requestsOf("eventtracking").empty());  // not reported here
  wire.channel.clear();
  EXPECT_EQ(session.setRoleType(5), 0);
  EXPECT_EQ(session.setRoleType(-1), 0);
  EXPECT_TRUE(wire.channel.requests().empty());
  RecordingEngine::instance().scriptResult("setOption", -2);
  // Once the engine's setOption is scripted to refuse, setRoleType answers -1. The role stays at
  // the -1 accepted just before, and nothing is sent.
  EXPECT_EQ(session.setRoleType(0), -1);  // the engine refused: the role stays
  EXPECT_EQ(session.roleType(), -1);
  EXPECT_TRUE(wire.channel.requests().empty());
}

// A whiteboard's role change while joining sends neither subscribe nor unsubscribe when the join
// result arrives.
TEST_F(SessionJoin, AWhiteboardSendsNoSubscriptionChange) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  ASSERT_EQ(session.setRoleType(2), 0);
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  EXPECT_TRUE(wire.channel.requestsOf("subscribe").empty());
  EXPECT_TRUE(wire.channel.requestsOf("unsubscribe").empty());
}

// The channel's 4 for the join is returned as it is. The single eventtracking record carries code
// 4, the join event and the annotation module.
TEST_F(SessionJoin, JoinAndItsResultAreReportedAsStatistics) {
  SignalWire wire;
  SignallingSession session("an-1", kAnnotationSessionType);
  session.setSignalHandler(&wire.handler);
  wire.channel.scriptResult("join", 4);
  ASSERT_EQ(session.join("room1", false), 4);
  const std::vector<ChannelRequest> records = wire.channel.requestsOf("eventtracking");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].text.find(R"("code":4)"), std::string::npos) << records[0].text;
  EXPECT_NE(records[0].text.find(R"("event":"kelvo_join")"), std::string::npos) << records[0].text;
  EXPECT_NE(records[0].text.find(R"("module":"annotation")"), std::string::npos) << records[0].text;
}

// The channel id pointer a host read stays valid after later joins of other channels.
TEST_F(SessionJoin, AChannelIdPointerStaysValidAfterLaterJoins) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room-with-a-long-name-1", false), 0);
  // This pointer is read before the leave and the second join, and must still read the first
  // channel afterwards.
  const char* first = session.getChannelId();
  ASSERT_EQ(session.leave(1), 0);
  ASSERT_EQ(session.join("room-with-a-much-longer-name-than-before-2", false), 0);
  EXPECT_STREQ(session.getChannelId(), "room-with-a-much-longer-name-than-before-2");
  EXPECT_STREQ(first, "room-with-a-long-name-1");
}

}  // namespace
}  // namespace kelvo::testing
