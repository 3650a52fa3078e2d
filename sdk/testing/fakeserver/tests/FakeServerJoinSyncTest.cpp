// Join, sync, subscriptions, leave, commands, builders and the generic form of the fake server.
#include "ServerFixture.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

// Uses the shared fixture unchanged: clients a_, b_ and c_ with their sinks, and a server built
// fresh for each test.
class FakeServerJoinSync : public ServerFixture {};

// The first participant gets pid p1, and its result carries the tag that was passed with the join
// request.
TEST_F(FakeServerJoinSync, JoinIsAnsweredWithItsOwnTagAPidAndAnEmptySnapshot) {
  ASSERT_EQ(a_.join(), 0);
  ASSERT_TRUE(server_->drain());
  const auto results = sinkA_.callsTo("onJoinResult");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success);
  EXPECT_EQ(results[0].tag, a_.tag());
  // messages is a JSON string that holds JSON, so readers must parse it a second time. This plain
  // join lists both types, object and resource, each at sequence 0.
  EXPECT_EQ(results[0].text,
            R"({"participant":{"participantId":"p1"},"subscriptionSnapshot":{"finalSequences":{"object":0,"resource":0},)"
            R"("messages":"{\"object\":[],\"resource\":[]}"}})");
  // The server records each participant with its identity and join tag. A's identity comes from
  // the client, here "wb".
  ASSERT_EQ(server_->participants().size(), 1u);
  EXPECT_EQ(server_->participants()[0].identity, "wb");
  EXPECT_EQ(server_->participants()[0].joinTag, a_.tag());
}

// An empty room fails at once with kEmptyChannel. No result is queued and no participant is added.
TEST_F(FakeServerJoinSync, JoinWithAnEmptyChannelIsRefusedAndAnswersNothing) {
  a_.room = "";
  EXPECT_EQ(a_.join(), kEmptyChannel);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkA_.calls().empty());
  EXPECT_TRUE(server_->participants().empty());
}

TEST_F(FakeServerJoinSync, JoinSnapshotHoldsTheLatestVersionsInSequenceOrderWithTheFinalSequences) {
  joinAndKeepPid(*server_, a_, sinkA_);
  const std::string s1v1 = messageText("userA", "app", "s1", "object", false, "v1");
  const std::string s2 = messageText("userA", "app", "s2");
  const std::string r1 = messageText("userA", "app", "r1", "resource");
  const std::string s1v2 = messageText("userA", "app", "s1", "object", false, "v2");
  // Object sequences are s1v1 = 1, s2 = 2, s1v2 = 3; r1 takes resource sequence 1 on its own
  // counter.
  for (const std::string* m : {&s1v1, &s2, &r1, &s1v2}) ASSERT_EQ(a_.sync(*m), 0);
  ASSERT_TRUE(server_->drain());

  // B subscribes only to object, so its snapshot holds no resource entry in either field.
  joinAndKeepPid(*server_, b_, sinkB_, R"(["object"])");
  const json resp = json::parse(sinkB_.callsTo("onJoinResult").back().text);
  EXPECT_EQ(resp["participant"]["participantId"], "p2");
  const json& snapshot = resp["subscriptionSnapshot"];
  EXPECT_EQ(snapshot["finalSequences"], json({{"object", 3}}));
  const json messages = json::parse(snapshot["messages"].get<std::string>());
  // s1v2 replaced s1v1 and took sequence 3, so it now comes after s2 (sequence 2), not in the
  // place s1 first had.
  EXPECT_EQ(messages, json({{"object", {s2, s1v2}}}));
}

TEST_F(FakeServerJoinSync, BoardSizeIsSentAsCustomMsgOnlyWhenAsked) {
  joinAndKeepPid(*server_, a_, sinkA_);
  EXPECT_FALSE(json::parse(sinkA_.callsTo("onJoinResult").back().text).contains("customMsg"));
  // The join result has a customMsg field only after setJoinBoardSize, and only for joins made
  // after the call.
  server_->setJoinBoardSize(1920, 1080);
  joinAndKeepPid(*server_, b_, sinkB_);
  // customMsg is a string holding JSON, with its keys in alphabetical order.
  EXPECT_EQ(json::parse(sinkB_.callsTo("onJoinResult").back().text)["customMsg"],
            R"({"height":1080,"mode":1,"width":1920})");
}

// In this mode every join result is followed at once by a data call marking the start and end of
// an empty snapshot.
TEST_F(FakeServerJoinSync, TavrixModeSendsASnapshotEndWithTheJoinTagRightAfterTheJoinResult) {
  server_->setTavrixMode(true);
  joinAndKeepPid(*server_, a_, sinkA_);
  const auto calls = sinkA_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].slot, "onJoinResult");
  EXPECT_EQ(calls[1].slot, "onDataRecv");
  EXPECT_EQ(calls[1].tag, a_.joinTag);
  EXPECT_EQ(calls[1].text, R"({"end":true,"objects":[],"start":true,"type":"snapshot"})");
  // Here length is the byte count of the text, unlike injected deliveries, where it is passed on
  // as given.
  EXPECT_EQ(calls[1].length, calls[1].text.size());
}

TEST_F(FakeServerJoinSync, UserInformationGoesToEveryParticipantWithItsOwnTagWhenSwitchedOn) {
  server_->setUserInfoOnJoin(true);
  b_.identity = "wbB";
  joinAndKeepPid(*server_, a_, sinkA_);
  joinAndKeepPid(*server_, b_, sinkB_);
  const auto toA = sinkA_.callsTo("onUserInfoUpdate");
  const auto toB = sinkB_.callsTo("onUserInfoUpdate");
  // A gets one update when it joins and another when B joins. B joins last and gets only one.
  ASSERT_EQ(toA.size(), 2u);
  ASSERT_EQ(toB.size(), 1u);
  EXPECT_EQ(toA[1].tag, a_.joinTag);
  EXPECT_EQ(toB[0].tag, b_.joinTag);
  // A's second update lists every participant's user in join order.
  EXPECT_EQ(toA[1].userIds, (std::vector<std::string>{"userA", "userB"}));
}

// Numbering is per channel and per message type. Each push goes to every subscriber in the
// channel, the sender included.
TEST_F(FakeServerJoinSync, SyncNumbersEachChannelAndTypeContiguouslyAndPushesToEverySubscriberAndTheSender) {
  // C joins room2, so its message starts a separate counter and never reaches A or B.
  c_.room = "room2";
  joinBoth();
  joinAndKeepPid(*server_, c_, sinkC_);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_EQ(b_.sync(messageText("userB", "app", "b1")), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "r1", "resource")), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a2")), 0);
  ASSERT_EQ(c_.sync(messageText("userC", "app", "c1")), 0);
  ASSERT_TRUE(server_->drain());

  for (const RecordingSink* sink : {&sinkA_, &sinkB_}) {
    // Room1 objects a1, b1 and a2 take 1, 2 and 3. r1 takes resource sequence 1 on its own
    // counter.
    EXPECT_EQ(pushedSequences(*sink, "object"), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(pushedSequences(*sink, "resource"), (std::vector<int64_t>{1}));
  }
  EXPECT_EQ(pushedSequences(sinkC_, "object"), (std::vector<int64_t>{1}));
  EXPECT_EQ(sinkA_.callsTo("onSyncResult").size(), 3u);
  // A successful sync result carries the empty JSON object "{}" and the request's tag.
  EXPECT_EQ(sinkA_.callsTo("onSyncResult")[0].text, "{}");
  EXPECT_EQ(sinkA_.callsTo("onSyncResult")[0].tag, a_.tag());
  EXPECT_EQ(server_->currentSequence("room1", "object"), 3);

  const std::string first = sinkB_.pushes().front();
  const json push = json::parse(first);
  EXPECT_EQ(push["channelId"], "room1");
  EXPECT_EQ(push["pushType"], "1");
  // pushBody parses the push body. It holds arrays, so finalSequences is [1] even for a single
  // message.
  EXPECT_EQ(pushBody(first), json({{"finalSequences", {1}},
                                   {"messageType", "object"},
                                   {"messages", {messageText("userA", "app", "a1")}}}));
}

// For the sender, the sync result is queued ahead of its own push.
TEST_F(FakeServerJoinSync, SyncResultComesBeforeTheSendersOwnPush) {
  joinBoth();
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_TRUE(server_->drain());
  const auto calls = sinkA_.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].slot, "onSyncResult");
  EXPECT_EQ(calls[1].slot, "onMessagePushRecv");
}

// History keeps one message per user and id pair. A message with the fifth messageText argument
// set is pushed but not stored.
TEST_F(FakeServerJoinSync, HistoryKeepsTheLatestVersionPerIdentityAndNoAutoDeleteMessage) {
  joinBoth();
  const std::string v1 = messageText("userA", "app", "s1", "object", false, "v1");
  const std::string v2 = messageText("userA", "app", "s1", "object", false, "v2");
  const std::string sameIdOtherUser = messageText("userB", "app", "s1", "object", false, "b");
  const std::string cursor = messageText("userA", "app", "userA-cursor", "resource", true);
  for (const std::string* m : {&v1, &sameIdOtherUser, &v2, &cursor}) ASSERT_EQ(a_.sync(*m), 0);
  ASSERT_TRUE(server_->drain());
  // v2 replaced v1 (same user and id) and took sequence 3. userB's s1 is a separate entry at 2, so
  // it comes first.
  EXPECT_EQ(server_->history("room1", "object"), (std::vector<std::string>{sameIdOtherUser, v2}));
  EXPECT_TRUE(server_->history("room1", "resource").empty());
  EXPECT_EQ(pushedSequences(sinkB_, "resource"), (std::vector<int64_t>{1}));  // pushed all the same
}

TEST_F(FakeServerJoinSync, SyncOfAMessageWithoutTypeOrIdentityFailsAndPushesNothing) {
  joinBoth();
  // The body has a type but no id or user, so the server answers with a failed result, keeps
  // nothing and assigns no sequence.
  ASSERT_EQ(a_.sync(R"({"type":"object"})"), 0);
  ASSERT_TRUE(server_->drain());
  const auto results = sinkA_.callsTo("onSyncResult");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].success);
  EXPECT_TRUE(json::parse(results[0].text).contains("code"));
  EXPECT_TRUE(sinkB_.pushes().empty());
  EXPECT_EQ(server_->currentSequence("room1", "object"), 0);
}

TEST_F(FakeServerJoinSync, PushesFollowSubscriptionsAndSubscribeAndRefreshAnswerWithASnapshot) {
  joinAndKeepPid(*server_, a_, sinkA_);
  // B starts with only resource, so a1, an object message, is not pushed to B.
  joinAndKeepPid(*server_, b_, sinkB_, R"(["resource"])");
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(pushedSequences(sinkB_, "object").empty());

  // Order matters: B subscribes before a2 and unsubscribes before a3. That gives exactly one
  // object push to B, sequence 2.
  ASSERT_EQ(b_.subscribe(R"(["object"])"), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a2")), 0);
  ASSERT_EQ(b_.refresh(R"(["object"])"), 0);
  ASSERT_EQ(b_.unsubscribe(R"(["object"])"), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a3")), 0);
  ASSERT_TRUE(server_->drain());

  const auto subscribed = sinkB_.callsTo("onSubscribeResult");
  ASSERT_EQ(subscribed.size(), 1u);
  const json snapshot = json::parse(subscribed[0].text)["subscriptionSnapshot"];
  // The subscribe answer lists what existed then, only a1 at sequence 1. The refresh after a2
  // reports 2.
  EXPECT_EQ(snapshot["finalSequences"], json({{"object", 1}}));
  EXPECT_EQ(json::parse(snapshot["messages"].get<std::string>()),
            json({{"object", {messageText("userA", "app", "a1")}}}));
  const auto refreshed = sinkB_.callsTo("onRefreshSubscriptionResult");
  ASSERT_EQ(refreshed.size(), 1u);
  EXPECT_EQ(json::parse(refreshed[0].text)["subscriptionSnapshot"]["finalSequences"], json({{"object", 2}}));
  EXPECT_EQ(sinkB_.callsTo("onUnSubscribeResult").at(0).text, "{}");
  EXPECT_EQ(pushedSequences(sinkB_, "object"), (std::vector<int64_t>{2}));
}

TEST_F(FakeServerJoinSync, LeaveAndStopRemoveTheParticipantAndAnswerWithTheirTag) {
  joinBoth();
  // B leaves before a1 is sent, so no push reaches B. A's stop then removes A too.
  ASSERT_EQ(b_.leave(), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_EQ(a_.stop(), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkB_.pushes().empty());
  ASSERT_EQ(sinkB_.callsTo("onLeaveResult").size(), 1u);
  EXPECT_EQ(sinkB_.callsTo("onLeaveResult")[0].tag, b_.tag());
  EXPECT_EQ(sinkB_.callsTo("onLeaveResult")[0].text, "{}");
  ASSERT_EQ(sinkA_.callsTo("onStopResult").size(), 1u);
  EXPECT_TRUE(server_->participants().empty());
}

TEST_F(FakeServerJoinSync, CommandsReachTheirTargetWithItsJoinTagAndTheSenderGetsAResult) {
  c_.identity = "wbC";
  joinBoth();
  joinAndKeepPid(*server_, c_, sinkC_);
  // C's join traffic is cleared, so only command deliveries are counted for C.
  sinkC_.clear();
  ASSERT_EQ(a_.sendCmd(b_.pid.c_str(), "hello", "payload"), 0);
  ASSERT_EQ(a_.sendCmd("p99", "hello", "x"), 0);
  ASSERT_EQ(a_.broadcastCmd("all", "data!"), 0);
  ASSERT_TRUE(server_->drain());

  const auto toB = sinkB_.callsTo("onCmdRecv");
  // B gets the direct command and then the broadcast, whose cmd text is the first broadcastCmd
  // argument.
  ASSERT_EQ(toB.size(), 2u);
  EXPECT_EQ(toB[0].tag, b_.joinTag);
  EXPECT_EQ(toB[0].from, a_.pid);
  EXPECT_EQ(toB[0].cmd, "hello");
  // cmdLength is the length of "hello" (5), and length is that of "payload" (7).
  EXPECT_EQ(toB[0].cmdLength, 5u);
  EXPECT_EQ(toB[0].text, "payload");
  EXPECT_EQ(toB[0].length, 7u);
  EXPECT_EQ(toB[1].cmd, "all");
  ASSERT_EQ(sinkC_.callsTo("onCmdRecv").size(), 1u);
  // The broadcast reaches B and C but not the sender A.
  EXPECT_TRUE(sinkA_.callsTo("onCmdRecv").empty());

  const auto results = sinkA_.callsTo("onSendCmdResult");
  ASSERT_EQ(results.size(), 3u);
  // The sender's result has code 0 and echoes the payload. A command to the unknown pid p99 is
  // still answered, with code -1.
  EXPECT_EQ(results[0].result, 0);
  EXPECT_EQ(results[0].text, "payload");
  EXPECT_EQ(results[1].result, -1);
  EXPECT_EQ(results[2].result, 0);
  EXPECT_NE(results[0].reqId, results[1].reqId);
}

TEST_F(FakeServerJoinSync, BuildersReturnTheChannelAndPidAsAJsonObject) {
  const SignalRequestBaseParam param{"room\"1", "p7"};
  // The builders do not use the request type: all three build the same JSON object, and the quote
  // in the channel name is escaped.
  EXPECT_STREQ(a_.channel->buildJoinRequest(&param).data, R"({"channel":"room\"1","pid":"p7"})");
  EXPECT_STREQ(a_.channel->buildSyncRequest(&param).data, R"({"channel":"room\"1","pid":"p7"})");
  EXPECT_STREQ(a_.channel->buildLeaveRequest(&param).data, R"({"channel":"room\"1","pid":"p7"})");
}

TEST_F(FakeServerJoinSync, GenericRequestsAreHandledAlikeAndAnsweredThroughOnRequestResult) {
  ASSERT_EQ(a_.genericJoin(), 0);
  ASSERT_TRUE(server_->drain());
  const auto joined = sinkA_.callsTo("onRequestResult");
  ASSERT_EQ(joined.size(), 1u);
  // A generic request's tag is made from its path, so the join result is matched with a_.tag and
  // the join path.
  EXPECT_EQ(joined[0].tag, a_.tag("/r/Adaptor/ZorviParticipantAdminI/join"));
  // The generic join result carries the new pid, kept in a_.pid for the requests that follow.
  a_.pid = json::parse(joined[0].text)["participant"]["participantId"].get<std::string>();
  joinAndKeepPid(*server_, b_, sinkB_);

  ASSERT_EQ(a_.genericSync(messageText("userA", "app", "a1")), 0);
  ASSERT_EQ(a_.genericSubscription("/r/Adaptor/ZorviMessageAdminI/refreshSubscription", R"(["object"])"), 0);
  ASSERT_EQ(a_.genericLeave(), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(pushedSequences(sinkB_, "object"), (std::vector<int64_t>{1}));
  const auto results = sinkA_.callsTo("onRequestResult");
  // Four results in request order: join, sync, refresh, leave. Index 2 is therefore the refresh
  // with its snapshot.
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(json::parse(results[2].text)["subscriptionSnapshot"]["finalSequences"], json({{"object", 1}}));
  EXPECT_TRUE(sinkA_.callsTo("onSyncResult").empty());
  // After A's generic leave, only B is left.
  EXPECT_EQ(server_->participants().size(), 1u);
}

TEST_F(FakeServerJoinSync, MalformedGenericRequestsAreRefused) {
  struct Case {
    const char* path;
    const char* body;
  } cases[] = {
      {"/r/Adaptor/ZorviMessageAdminI/sync", "{}"},
      {"/r/Adaptor/ZorviMessageAdminI/sync", "[]"},
      {"/r/Adaptor/ZorviMessageAdminI/sync", "[{},{}]"},
      {"/r/Adaptor/ZorviMessageAdminI/sync", "[1]"},
      {"/r/Adaptor/ZorviMessageAdminI/sync", "not json"},
      {"/r/Adaptor/Unknown/sync", "[{}]"},
      {"", "[{}]"},
  };
  // For the sync path, a body is refused when it is not JSON, not an array, empty, holds two
  // entries or holds a non-object. Any body is refused on an unknown or empty path.
  for (const Case& c : cases) {
    EXPECT_EQ(a_.channel->request(c.path, c.body, a_.tag().c_str()), kMalformedRequest) << c.path << " " << c.body;
  }
  // Null path, body and tag are refused the same way. None of these requests queues a delivery.
  EXPECT_EQ(a_.channel->request(nullptr, nullptr, nullptr), kMalformedRequest);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkA_.calls().empty());
}

TEST_F(FakeServerJoinSync, EventTrackingIsLoggedAndAnswersNothing) {
  // Event tracking is only logged on the server, with the tag, channel and text as given. No sink
  // call follows.
  ASSERT_EQ(a_.track(R"({"event":"kelvo_join"})"), 0);
  ASSERT_TRUE(server_->drain());
  const auto events = server_->events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].tag, a_.tag("eventtracking"));
  EXPECT_EQ(events[0].channel, "room1");
  EXPECT_EQ(events[0].log, R"({"event":"kelvo_join"})");
  EXPECT_TRUE(sinkA_.calls().empty());
}

TEST_F(FakeServerJoinSync, NullRecordsAreRefused) {
  // A null record is refused at once with kMalformedRequest, the same code as a malformed generic
  // request.
  EXPECT_EQ(a_.channel->join(nullptr), kMalformedRequest);
  EXPECT_EQ(a_.channel->sync(nullptr), kMalformedRequest);
  EXPECT_EQ(a_.channel->clear(nullptr), kMalformedRequest);
  EXPECT_EQ(a_.channel->sendCmdData(nullptr), kMalformedRequest);
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
