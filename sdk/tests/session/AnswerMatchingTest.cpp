// Answers matched to the requests they answer, through the SDK engine's sink as a host's channel
// hands them in: a join, leave or stop answer is applied only when its tag names the outstanding
// request of its kind; a late, duplicated or replayed answer is dropped and the host is not told.
// The exhaustive run over every short host sequence is SessionModelTest.cpp.
#include "session/AnswerRig.h"

#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using Told = std::vector<std::string>;

// join, leave, join, where the leave is answered before the first join: the first join's answer
// then comes and must not be taken for the second join's.
TEST(AnswerMatching, AFirstJoinsAnswerAfterTheLeavesAnswerIsNotTheSecondJoins) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  ASSERT_EQ(rig.board->leave(0), 0);
  rig.answerLeave(rig.tag("leave", 0), true);
  ASSERT_EQ(rig.board->join("room1"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  EXPECT_EQ(rig.state(), kSessionJoining);
  EXPECT_EQ(rig.participant(), "");
  EXPECT_EQ(rig.engineJoined(), "");
  EXPECT_EQ(rig.told(), (Told{"leave 0"}));
  rig.answerJoin(rig.tag("join", 1), true, "p2");
  EXPECT_EQ(rig.state(), kSessionJoined);
  EXPECT_EQ(rig.participant(), "p2");
  EXPECT_EQ(rig.engineJoined(), "room1/p2");
  EXPECT_EQ(rig.told(), (Told{"leave 0", "join 0"}));
}

// join, leave without a request, join; the first join is answered late.
TEST(AnswerMatching, AJoinAnsweredAfterALeaveWithoutRequestAndANewJoinIsDropped) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  ASSERT_EQ(rig.board->leave(1), 0);
  ASSERT_EQ(rig.board->join("room1"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  EXPECT_EQ(rig.state(), kSessionJoining);
  EXPECT_EQ(rig.participant(), "");
  EXPECT_EQ(rig.told(), Told{});
  rig.answerJoin(rig.tag("join", 1), true, "p2");
  EXPECT_EQ(rig.state(), kSessionJoined);
  EXPECT_EQ(rig.participant(), "p2");
  EXPECT_EQ(rig.told(), (Told{"join 0"}));
}

// A join answered twice; the copy arrives after a new join, which the server then refuses: the
// session must end idle, as the host's last report says, not keep sending as the old participant.
TEST(AnswerMatching, ADuplicatedJoinAnswerDoesNotOutliveARefusedNewJoin) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  const std::string first = rig.tag("join", 0);
  rig.answerJoin(first, true, "p1");
  ASSERT_EQ(rig.state(), kSessionJoined);
  ASSERT_EQ(rig.board->leave(0), 0);
  ASSERT_EQ(rig.board->join("room1"), 0);
  rig.answerJoin(first, true, "p1");  // the copy
  EXPECT_EQ(rig.state(), kSessionJoining);
  rig.answerJoin(rig.tag("join", 1), false, "");
  EXPECT_EQ(rig.state(), kSessionIdle);
  EXPECT_EQ(rig.engineJoined(), "");
  EXPECT_EQ(rig.told(), (Told{"join 0", "join -1", "exception 9"}));
}

// join room1, leave, join room2, with room1's answer after the leave's: the session must not send
// on room2 with room1's participant id.
TEST(AnswerMatching, AnotherChannelsLateJoinAnswerIsDropped) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  ASSERT_EQ(rig.board->leave(0), 0);
  rig.answerLeave(rig.tag("leave", 0), true);
  ASSERT_EQ(rig.board->join("room2"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  EXPECT_EQ(rig.state(), kSessionJoining);
  EXPECT_EQ(rig.participant(), "");
  EXPECT_EQ(rig.channelOfRequests(), "room2");
  EXPECT_EQ(rig.engineJoined(), "");
  rig.answerJoin(rig.tag("join", 1), true, "p2");
  EXPECT_EQ(rig.engineJoined(), "room2/p2");
  EXPECT_EQ(rig.told(), (Told{"leave 0", "join 0"}));
}

// A replayed answer of room1's join while the join of room2 waits for its answer.
TEST(AnswerMatching, AReplayedAnswerOfAnEarlierChannelIsDropped) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  ASSERT_EQ(rig.board->leave(1), 0);
  ASSERT_EQ(rig.board->join("room2"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  EXPECT_EQ(rig.state(), kSessionJoining);
  EXPECT_EQ(rig.engineJoined(), "");
  EXPECT_EQ(rig.told(), (Told{"join 0"}));
}

// stop() is not answered; the host leaves (with or without a request) and joins again. The old
// stop's answer must not close the new board or end the new join.
TEST(AnswerMatching, ALateStopAnswerLeavesALaterJoinAlone) {
  for (int32_t reason : {0, 1}) {
    SCOPED_TRACE("leave reason " + std::to_string(reason));
    AnswerRig rig;
    ASSERT_EQ(rig.board->join("room1"), 0);
    rig.answerJoin(rig.tag("join", 0), true, "p1");
    ASSERT_EQ(rig.board->stop(), 0);
    ASSERT_EQ(rig.board->leave(reason), 0);
    ASSERT_EQ(rig.board->join("room1"), 0);
    rig.answerJoin(rig.tag("join", 1), true, "p2");
    ASSERT_EQ(rig.state(), kSessionJoined);
    rig.answerStop(rig.tag("stop", 0), true);
    EXPECT_TRUE(rig.boardOpen());
    EXPECT_EQ(rig.state(), kSessionJoined);
    EXPECT_EQ(rig.engineJoined(), "room1/p2");
  }
}

// A stop the server refuses closes nothing and leaves the session as it was before the stop; the
// host hears the refusal.
TEST(AnswerMatching, ARefusedStopClosesNothing) {
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  ASSERT_EQ(rig.board->stop(), 0);
  EXPECT_EQ(rig.state(), kSessionStopped);
  rig.answerStop(rig.tag("stop", 0), false);
  EXPECT_TRUE(rig.boardOpen());
  EXPECT_EQ(rig.state(), kSessionJoined);
  EXPECT_EQ(rig.engineJoined(), "room1/p1");
  EXPECT_EQ(rig.told(), (Told{"join 0", "exception 9"}));
}

// Two SDK engines one after the other on one host channel, each with a whiteboard "wb" joining
// room1 (a host that reconnects): the first engine is destroyed before its join was answered and
// the channel is handed to the second. The first join's late answer must not be taken for the
// second join's, which would join the new engine as the old participant and drop its real answer.
TEST(AnswerMatching, ALateAnswerToADestroyedEnginesJoinIsNotTheNextEnginesJoin) {
  RecordingEngine::instance().clear();
  RecordingSignalChannel channel;
  const auto lastJoinTag = [&channel] {
    std::string tag;
    for (const ChannelCall& call : channel.calls()) {
      tag = call.kind == "join" ? call.fields[0] : tag;
    }
    return tag;
  };
  IKelvoEngine* first = createKelvoEngine();
  ASSERT_EQ(first->setSignalChannel(&channel), 0);
  ASSERT_EQ(first->createWhiteboard({"wb", 1280, 720})->join("room1"), 0);
  const std::string oldTag = lastJoinTag();
  destroyKelvoEngine(&first);

  ToldHost host;
  IKelvoEngine* second = createKelvoEngine();
  ASSERT_EQ(second->setSignalChannel(&channel), 0);
  IKelvoWhiteboard* board = second->createWhiteboard({"wb", 1280, 720});
  ASSERT_EQ(board->setCallback(&host), 0);
  ASSERT_EQ(board->join("room1"), 0);
  const std::string newTag = lastJoinTag();
  EXPECT_NE(newTag, oldTag);
  KelvoSessionWhiteboard& session = *static_cast<KelvoWhiteboardImpl*>(board)->session();

  channel.sink()->onJoinResult(true, oldTag.c_str(), R"({"participant":{"participantId":"old"}})");
  EXPECT_EQ(session.sessionState(), kSessionJoining);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onWhiteboardJoined").empty());
  channel.sink()->onJoinResult(true, newTag.c_str(), R"({"participant":{"participantId":"new"}})");
  EXPECT_EQ(session.sessionState(), kSessionJoined);
  EXPECT_EQ(session.requestTag().pid, "new");
  const std::vector<EngineCall> joined = RecordingEngine::instance().callsOf("onWhiteboardJoined");
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].args[2], "new");
  session.waitForNotifications();
  EXPECT_EQ(host.told(), (Told{"join 0"}));
  second->setSignalChannel(nullptr);
  destroyKelvoEngine(&second);
  RecordingEngine::instance().clear();
}

}  // namespace
}  // namespace kelvo::testing
