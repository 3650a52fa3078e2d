// The session's sequence check: bases and pushes through updateSequence, and the refresh
// requests the check sends, with the check run at once or by its timer (gray interval "200").
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

constexpr int32_t kBase = 0;
constexpr int32_t kPush = 3;

class SessionSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "200");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }

  std::vector<std::string> refreshedTypes(SignalWire& wire) {
    std::vector<std::string> types;
    for (const ChannelRequest& request : wire.channel.requestsOf("refresh")) {
      types.push_back(request.text);
    }
    return types;
  }
};

struct Row {
  const char* name;
  std::vector<std::tuple<const char*, int64_t, int32_t>> updates;
  std::vector<std::string> refreshed;
};

class SequenceRows : public SessionSequence, public ::testing::WithParamInterface<Row> {};

TEST_P(SequenceRows, TheCheckRefreshesTheTypesWithAGap) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  for (const auto& [type, sequence, kind] : GetParam().updates) {
    ASSERT_EQ(session.updateSequence(type, sequence, kind), 0);
  }
  session.runSequenceCheck();
  EXPECT_EQ(refreshedTypes(wire), GetParam().refreshed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SequenceRows,
    ::testing::Values(
        Row{"contiguous", {{"object", 5, kBase}, {"object", 6, kPush}, {"object", 7, kPush}}, {}},
        Row{"gap", {{"object", 5, kBase}, {"object", 7, kPush}}, {R"(["object"])"}},
        Row{"pushBelowBaseIgnored", {{"object", 5, kBase}, {"object", 4, kPush}}, {}},
        Row{"shortSetDoesNotHideResource",
            {{"object", 9, kBase}, {"resource", 3, kBase}, {"resource", 5, kPush}},
            {R"(["resource"])"}},
        Row{"twoTypesTwoRequests",
            {{"object", 1, kBase}, {"object", 3, kPush}, {"resource", 1, kBase}, {"resource", 3, kPush}},
            {R"(["object"])", R"(["resource"])"}},
        Row{"refreshBaseClearsTheGap", {{"object", 5, kBase}, {"object", 7, kPush}, {"object", 7, 2}}, {}},
        Row{"int64Max", {{"object", INT64_MAX, kBase}, {"object", INT64_MAX, kPush}}, {}},
        Row{"int64MinToMax", {{"object", INT64_MIN, kBase}, {"object", INT64_MAX, kPush}}, {R"(["object"])"}}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(SessionSequence, UpdatesFromAnotherThreadRunOnTheSequenceThread) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  std::thread pusher([&] {
    session.updateSequence("object", 1, kBase);
    for (int64_t n = 3; n <= 1000; ++n) {
      session.updateSequence("object", n, kPush);
    }
  });
  pusher.join();
  session.runSequenceCheck();
  EXPECT_EQ(refreshedTypes(wire), std::vector<std::string>{R"(["object"])"});
}

// The timer's check runs only while joined; the refresh it sends is the hand-off the test waits on.
TEST_F(SessionSequence, TheTimerRefreshesAGapWhileJoined) {
  std::promise<void> refreshed;  // outlives the session, whose timer goes on until teardown
  std::once_flag once;
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  wire.channel.onEach("refresh", [&] { std::call_once(once, [&] { refreshed.set_value(); }); });
  ASSERT_EQ(session.join("room1", false), 0);
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  ASSERT_EQ(session.updateSequence("object", 5, kBase), 0);
  ASSERT_EQ(session.updateSequence("object", 7, kPush), 0);
  ASSERT_EQ(refreshed.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
  const std::vector<ChannelRequest> sent = wire.channel.requestsOf("refresh");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].text, R"(["object"])");
  EXPECT_EQ(sent[0].channel, "room1");
}

// A refresh answer is taken only while its refresh waits: once, and not after a leave or a new join
// ended the wait. The numbers and messages a snapshot brought stop counting with it: a base that
// arrives after the leave (a long snapshot is still being read) is not recorded, and its messages
// do not reach the engine. A subscription change's answer is matched the same way.
TEST_F(SessionSequence, RefreshAnswersAndTheirSnapshotsCountOnlyWhileTheirRequestWaits) {
  SignalWire wire;
  SignallingSession session("an-1", kAnnotationSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  ASSERT_EQ(session.updateSequence("object", 5, kBase), 0);
  ASSERT_EQ(session.updateSequence("object", 7, kPush), 0);
  session.runSequenceCheck();
  const SignalAnswer refresh = wire.lastAnswer("refresh");
  EXPECT_NE(refresh.serial, 0u);
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kRefresh, refresh, true), 0);
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kRefresh, refresh, true), std::nullopt);
  // The wrong kind, or the refresh's serial on another channel, names no request either.
  session.runSequenceCheck();
  const SignalAnswer again = wire.lastAnswer("refresh");
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kSubscribe, again, true), std::nullopt);
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kRefresh, SignalAnswer{again.serial, "room2"}, true),
            std::nullopt);
  // The refresh's snapshot arrives while it is current: taken.
  ASSERT_EQ(session.updateSequence("object", 7, 2, again.serial), 0);
  RecordingEngine::instance().clear();
  ASSERT_EQ(session.onMessagesReceived("object", {"m1"}, again.serial), 0);
  EXPECT_EQ(RecordingEngine::instance().callsOf("onDataListReceived").size(), 1u);
  // A leave ends the wait: the refresh's answer and the rest of its snapshot are dropped.
  ASSERT_EQ(session.leave(1), 0);
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kRefresh, again, true), std::nullopt);
  RecordingEngine::instance().clear();
  ASSERT_EQ(session.onMessagesReceived("object", {"m2"}, again.serial), 0);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("onDataListReceived").empty());
  ASSERT_EQ(session.updateSequence("object", 3, 2, again.serial), 0);
  ASSERT_EQ(session.updateSequence("object", 9, kPush), 0);  // a push still counts
  session.runOnSequenceWaiting([&] {
    const KelvoSequenceSet* set = session.sequenceMap().find("object");
    EXPECT_NE(set, nullptr);
    if (set != nullptr) {
      EXPECT_EQ(set->base(), 7);  // not 3: the stale base was dropped
    }
    return 0;
  });
  // A role change's subscription request is answered by its own serial.
  ASSERT_EQ(session.join("room1", false), 0);
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p2"), 0);
  ASSERT_EQ(session.setRoleType(0), 0);
  const SignalAnswer subscribe = wire.lastAnswer("subscribe");
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kUnsubscribe, subscribe, true), std::nullopt);
  EXPECT_EQ(session.onSubscriptionResult(SignalRequestKind::kSubscribe, subscribe, true), 0);
}

}  // namespace
}  // namespace kelvo::testing
