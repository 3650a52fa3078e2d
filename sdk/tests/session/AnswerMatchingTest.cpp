// Answers matched to the requests they answer, through the SDK engine's sink as a host's channel
// hands them in: a join, leave or stop answer is applied only when its tag names the outstanding
// request of its kind; a late, duplicated or replayed answer is dropped and the host is not told.
// The exhaustive run over every short host sequence is SessionModelTest.cpp.
#include "session/AnswerRig.h"

#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <ostream>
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

// The server ends a session (a participant removed, a meeting its host ended) with a successful
// leave result that answers no leave request of the library. Each row starts with a join to room1
// that goes out, prepares the row's state and gives the tag of the result the server then sends.
// A result that names the live session (its channel, and no serial or one of a request sent since
// its join) ends it: idle, the engine told it left, the host told onLeaveResult(0), and the join's
// answer arriving afterwards is dropped. Anything else a server could send (a failed result, a
// forged or unreadable serial, another channel, a session already left, a join a later one
// superseded, a stop result that answers no stop) changes nothing and tells the host nothing.
enum class ResultEntry { Leave, Stop };

struct ServerEndRow {
  const char* name;
  std::string (*prepare)(AnswerRig& rig);
  ResultEntry entry;
  bool success;
  bool ends;
};

std::string joinedAsP1(AnswerRig& rig) {
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  return rig.tag("join", 0);
}

const ServerEndRow kServerEndRows[] = {
    {"theLiveJoinsTag", [](AnswerRig& rig) { return joinedAsP1(rig); }, ResultEntry::Leave, true, true},
    {"noSerial", [](AnswerRig& rig) { return AnswerRig::withoutSerial(joinedAsP1(rig)); }, ResultEntry::Leave, true,
     true},
    {"serialZero", [](AnswerRig& rig) { return AnswerRig::withSerial(joinedAsP1(rig), 0); }, ResultEntry::Leave, true,
     true},
    {"theJoinsTagWhileJoining", [](AnswerRig& rig) { return rig.tag("join", 0); }, ResultEntry::Leave, true, true},
    {"aStopsTagWhileTheStopWaits",
     [](AnswerRig& rig) {
       joinedAsP1(rig);
       EXPECT_EQ(rig.board->stop(), 0);
       return rig.tag("stop", 0);
     },
     ResultEntry::Leave, true, true},
    {"failed", [](AnswerRig& rig) { return joinedAsP1(rig); }, ResultEntry::Leave, false, false},
    {"farAheadSerial",
     [](AnswerRig& rig) {
       const std::string tag = joinedAsP1(rig);
       return AnswerRig::withSerial(tag, AnswerRig::serialOf(tag) + 1000);
     },
     ResultEntry::Leave, true, false},
    {"negativeSerial", [](AnswerRig& rig) { return AnswerRig::withSerial(joinedAsP1(rig), -1); }, ResultEntry::Leave,
     true, false},
    {"textSerial", [](AnswerRig& rig) { return AnswerRig::withSerial(joinedAsP1(rig), "1"); }, ResultEntry::Leave, true,
     false},
    {"anotherChannel", [](AnswerRig& rig) { return AnswerRig::onChannel(joinedAsP1(rig), "room2"); },
     ResultEntry::Leave, true, false},
    {"anotherChannelNoSerial",
     [](AnswerRig& rig) { return AnswerRig::withoutSerial(AnswerRig::onChannel(joinedAsP1(rig), "room2")); },
     ResultEntry::Leave, true, false},
    {"afterALeaveWithoutRequest",
     [](AnswerRig& rig) {
       const std::string tag = joinedAsP1(rig);
       EXPECT_EQ(rig.board->leave(1), 0);
       return AnswerRig::withoutSerial(tag);
     },
     ResultEntry::Leave, true, false},
    {"afterALeaveRequest",
     [](AnswerRig& rig) {
       const std::string tag = joinedAsP1(rig);
       EXPECT_EQ(rig.board->leave(0), 0);
       return tag;
     },
     ResultEntry::Leave, true, false},
    {"supersededByALaterJoin",
     [](AnswerRig& rig) {
       const std::string tag = joinedAsP1(rig);
       EXPECT_EQ(rig.board->leave(1), 0);
       EXPECT_EQ(rig.board->join("room1"), 0);
       rig.answerJoin(rig.tag("join", 1), true, "p2");
       return tag;
     },
     ResultEntry::Leave, true, false},
    {"aStopResultThatAnswersNoStop", [](AnswerRig& rig) { return joinedAsP1(rig); }, ResultEntry::Stop, true, false},
    {"aStopResultWithoutSerial", [](AnswerRig& rig) { return AnswerRig::withoutSerial(joinedAsP1(rig)); },
     ResultEntry::Stop, true, false},
};

void PrintTo(const ServerEndRow& row, std::ostream* out) { *out << row.name; }

class ServerEndsSession : public ::testing::TestWithParam<ServerEndRow> {};

TEST_P(ServerEndsSession, OnlyAResultNamingTheLiveSessionEndsIt) {
  const ServerEndRow& row = GetParam();
  AnswerRig rig;
  ASSERT_EQ(rig.board->join("room1"), 0);
  const std::string tag = row.prepare(rig);
  const int32_t stateBefore = rig.state();
  const std::string engineBefore = rig.engineJoined();
  const Told toldBefore = rig.told();
  if (row.entry == ResultEntry::Leave) {
    rig.channel.sink()->onLeaveResult(row.success, tag.c_str(), row.success ? "{}" : AnswerRig::refusal().c_str());
  } else {
    rig.channel.sink()->onStopResult(row.success, tag.c_str(), "{}");
  }
  EXPECT_TRUE(rig.boardOpen());
  if (!row.ends) {
    EXPECT_EQ(rig.state(), stateBefore);
    EXPECT_EQ(rig.engineJoined(), engineBefore);
    EXPECT_EQ(rig.told(), toldBefore);
    return;
  }
  EXPECT_EQ(rig.state(), kSessionIdle);
  EXPECT_EQ(rig.engineJoined(), "");
  EXPECT_EQ(RecordingEngine::instance().callsOf("onWhiteboardLeft").size(), 1u);
  Told told = toldBefore;
  told.push_back("leave 0");
  EXPECT_EQ(rig.told(), told);
  // The join's answer (again) after the end is dropped: every wait ended with the session.
  rig.answerJoin(rig.tag("join", 0), true, "p1");
  EXPECT_EQ(rig.state(), kSessionIdle);
  EXPECT_EQ(rig.told(), told);
  // The session can join again at once.
  EXPECT_EQ(rig.board->join("room1"), 0);
  EXPECT_EQ(rig.state(), kSessionJoining);
}

INSTANTIATE_TEST_SUITE_P(Rows, ServerEndsSession, ::testing::ValuesIn(kServerEndRows),
                         [](const ::testing::TestParamInfo<ServerEndRow>& info) {
                           return std::string(info.param.name);
                         });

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
