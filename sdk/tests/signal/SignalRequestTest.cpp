// The requests of the signalling adaptor in both forms: what reaches the host's channel (records,
// paths, bodies, tag texts), the missing-channel and generic-form refusals, and the tag of each
// request carrying only its own "api" and "clearType".
#include "RecordingSignalChannel.h"
#include "RecordingSignalObjects.h"
#include "SdkLogLines.h"
#include "signal/KelvoSignalHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

namespace kelvo {
namespace {

using testing::ChannelCall;
using testing::RecordingSignalChannel;
using testing::RecordingSignalObjects;
using testing::SdkLogLines;

// Builds the whiteboard tag that every request test starts from. Its unset fields keep their
// defaults, which the expected texts show as an empty api, clearType -1 and serial 0.
SignalTag sessionTag() {
  SignalTag tag;
  tag.identity = "wb1";
  tag.channel = "room1";
  tag.type = kSignalTagWhiteboard;
  tag.pid = "p1";
  return tag;
}

// Tag texts as the channel must see them.
const std::string kClassicTag =
    R"({"api":"","channel":"room1","clearType":-1,"identity":"wb1","pid":"p1","serial":0,"type":0})";
// Gives the kClassicTag text with only api and clearType replaced. For example, tagWith("", 3)
// differs from kClassicTag only in "clearType":3. The keys stay in sorted order, so tags are
// compared byte for byte as whole strings.
std::string tagWith(const std::string& api, int clearType) {
  return R"({"api":")" + api + R"(","channel":"room1","clearType":)" + std::to_string(clearType) +
         R"(,"identity":"wb1","pid":"p1","serial":0,"type":0})";
}
// The builder text the recording channel is expected to return when no base text is set. Every
// generic-form body embeds it unchanged under "request".
const std::string kBase = R"({"appId":"app","token":"t1"})";
// Subscription types as a JSON array. The classic join passes it through verbatim; the generic
// join embeds it as "subscribeMessageTypes".
const std::string kTypes = R"(["resource","object"])";
// The first form of a clear's message list, which both forms hand on unchanged.
const std::string kObjectList =
    R"([{"channelId":"room1","messageId":"s1","user":{"appId":"app","userId":"u1"}}])";
// The same list in its second form: each element the compact text of the identity object.
const std::string kStringList =
    R"(["{\"channelId\":\"room1\",\"messageId\":\"s1\",\"userDTO\":{\"appId\":\"app\",\"userId\":\"u1\"}}"])";
// A sync payload. The classic form passes it as given; the generic form embeds it as a string
// value.
const std::string kMessage =
    R"({"message":{"points":[1,2]},"type":"object","zorviMessageIdDTO":{"channelId":"room1","messageId":"s1"}})";
// kMessage quoted and escaped, as it must appear under "message" in the generic sync body.
const std::string kMessageAsJsonString =
    R"("{\"message\":{\"points\":[1,2]},\"type\":\"object\",\"zorviMessageIdDTO\":{\"channelId\":\"room1\",\"messageId\":\"s1\"}}")";

// One table row: a label printed on failure, the call made on the handler, and the complete
// ordered list of channel calls that call must produce.
struct RequestCase {
  const char* name;
  std::function<int(KelvoSignalHandler&)> send;
  std::vector<ChannelCall> expected;
};

class SignalRequestTest : public ::testing::Test {
 protected:
  // The handler keeps a pointer to the fixture's channel_, so it must not outlive the fixture. The
  // third constructor argument is false in every test here.
  std::unique_ptr<KelvoSignalHandler> makeHandler(bool useNewApi) {
    auto handler = std::make_unique<KelvoSignalHandler>(objects_, useNewApi, false);
    handler->setSignalChannel(&channel_);
    return handler;
  }

  // Each case gets a fresh channel and handler, so one case's recorded calls never mix into
  // another's. The channel returns 7, which checks that the handler hands the channel's result
  // back unchanged.
  void expectCases(bool useNewApi, const std::vector<RequestCase>& cases) {
    for (const RequestCase& c : cases) {
      RecordingSignalChannel channel;
      KelvoSignalHandler handler(objects_, useNewApi, false);
      handler.setSignalChannel(&channel);
      // 7 is distinct from the handler's own codes -1, -3 and -10, so a refusal cannot pass for a
      // delivered request.
      channel.setResult(7);
      EXPECT_EQ(c.send(handler), 7) << c.name;
      EXPECT_EQ(channel.calls(), c.expected) << c.name;
    }
  }

  std::shared_ptr<RecordingSignalObjects> objects_ = std::make_shared<RecordingSignalObjects>();
  RecordingSignalChannel channel_;
};

// The classic form calls one channel method per kind, with positional string fields.
TEST_F(SignalRequestTest, ClassicFormSendsEachKindThroughItsOwnSlot) {
  const SignalTag t = sessionTag();
  // The clear rows trace how numbers map to names. Clear type 3 gives "specific", 2 "self", 1
  // "others", and -2 gives "". Sub-type 0 gives "all", 3 "specific", 2 "self", and 9 gives "". The
  // tag carries the numeric clear type while every other kind keeps -1. The sync final flag
  // appears as "true". Broadcast sends "<null>" where sendCmdData sends the peer "p2". Only
  // sendEventTracking's tag has the api "eventtracking".
  expectCases(false, {
      {"join", [&](auto& h) { return h.join(t, kTypes, ""); }, {{"join", {kClassicTag, "room1", "", kTypes}}}},
      {"leave", [&](auto& h) { return h.leave(t, 1); }, {{"leave", {kClassicTag, "room1", "p1"}}}},
      {"clear specific/all, object list",
       [&](auto& h) { return h.clear(t, 3, 0, "object", "", kObjectList); },
       {{"clear", {tagWith("", 3), "room1", "specific", "object", kObjectList, "all", ""}}}},
      {"clear specific/specific, string list, resource id",
       [&](auto& h) { return h.clear(t, 3, 3, "resource", "doc", kStringList); },
       {{"clear", {tagWith("", 3), "room1", "specific", "resource", kStringList, "specific", "doc"}}}},
      {"clear self by class, no list",
       [&](auto& h) { return h.clear(t, 2, 2, "object", "", ""); },
       {{"clear", {tagWith("", 2), "room1", "self", "object", "", "self", ""}}}},
      {"clear others with an unknown sub-type",
       [&](auto& h) { return h.clear(t, 1, 9, "object", "", ""); },
       {{"clear", {tagWith("", 1), "room1", "others", "object", "", "", ""}}}},
      {"clear with a negative type",
       [&](auto& h) { return h.clear(t, -2, 0, "object", "", ""); },
       {{"clear", {tagWith("", -2), "room1", "", "object", "", "all", ""}}}},
      {"sync", [&](auto& h) { return h.sync(t, kMessage, true); },
       {{"sync", {kClassicTag, "room1", "p1", kMessage, "true"}}}},
      {"subscribe", [&](auto& h) { return h.subscribe(t, R"(["object"])"); },
       {{"subscribe", {kClassicTag, "room1", "p1", R"(["object"])"}}}},
      {"unsubscribe", [&](auto& h) { return h.unsubscribe(t, R"(["resource"])"); },
       {{"unsubscribe", {kClassicTag, "room1", "p1", R"(["resource"])"}}}},
      {"refreshSubscription", [&](auto& h) { return h.refreshSubscription(t, R"(["object"])"); },
       {{"refreshSubscription", {kClassicTag, "room1", "p1", R"(["object"])"}}}},
      {"stop", [&](auto& h) { return h.stop(t); }, {{"stop", {kClassicTag, "room1", "p1"}}}},
      {"sendCmdData", [&](auto& h) { return h.sendCmdData(t, "p2", "mute", "{}"); },
       {{"sendCmdData", {kClassicTag, "room1", "p1", "p2", "mute", "{}", "0"}}}},
      {"broadcastCmdData", [&](auto& h) { return h.broadcastCmdData(t, "mute", "{}"); },
       {{"broadcastCmdData", {kClassicTag, "room1", "p1", "<null>", "mute", "{}", "0"}}}},
      {"sendEventTracking", [&](auto& h) { return h.sendEventTracking(t, R"({"event":"join"})"); },
       {{"sendEventTracking", {tagWith("eventtracking", -1), "room1", R"({"event":"join"})"}}}},
  });
}

// In the generic form each request first asks the channel for a base and then makes one "request"
// call. That call carries the path, a one-element JSON array body with sorted keys, and a tag
// whose api is that same path. A text of types that is no array becomes [], as with "resource" and
// "{}". A clear without a list sends "messages":[], and its tag still carries the clear type.
TEST_F(SignalRequestTest, GenericFormBuildsTheBodyOnTheBuildersBase) {
  const SignalTag t = sessionTag();
  // These paths are the api values that SignalResultTest feeds to onRequestResult to route generic
  // results.
  const std::string join = "/r/Adaptor/ZorviParticipantAdminI/join";
  const std::string leave = "/r/Adaptor/ZorviParticipantAdminI/leave";
  const std::string clear = "/r/Adaptor/ZorviMessageAdminI/clear";
  const std::string sync = "/r/Adaptor/ZorviMessageAdminI/sync";
  const std::string subscribe = "/r/Adaptor/ZorviMessageAdminI/subscribe";
  const std::string unsubscribe = "/r/Adaptor/ZorviMessageAdminI/unsubscribe";
  const std::string refresh = "/r/Adaptor/ZorviMessageAdminI/refreshSubscription";
  // Join and clear are built on buildJoinRequest, leave on buildLeaveRequest, and sync and the
  // three subscription kinds on buildSyncRequest. Each build call is given the channel and pid.
  const ChannelCall joinBase{"buildJoinRequest", {"room1", "p1"}};
  const ChannelCall syncBase{"buildSyncRequest", {"room1", "p1"}};
  const ChannelCall leaveBase{"buildLeaveRequest", {"room1", "p1"}};
  expectCases(true, {
      {"join", [&](auto& h) { return h.join(t, kTypes, ""); },
       {joinBase,
        {"request",
         {join, R"([{"customizationParticipantId":"","request":)" + kBase + R"(,"subscribeMessageTypes":)" + kTypes +
                    "}]",
          tagWith(join, -1)}}}},
      {"join with types that are not an array", [&](auto& h) { return h.join(t, "resource", "cp"); },
       {joinBase,
        {"request",
         {join, R"([{"customizationParticipantId":"cp","request":)" + kBase + R"(,"subscribeMessageTypes":[]}])",
          tagWith(join, -1)}}}},
      {"leave", [&](auto& h) { return h.leave(t, 2); },
       {leaveBase, {"request", {leave, R"([{"request":)" + kBase + "}]", tagWith(leave, -1)}}}},
      {"clear specific/all, object list", [&](auto& h) { return h.clear(t, 3, 0, "object", "id1", kObjectList); },
       {joinBase,
        {"request",
         {clear,
          R"([{"clearSubType":"all","clearType":"specific","messageType":"object","messages":)" + kObjectList +
              R"(,"request":)" + kBase + "}]",
          tagWith(clear, 3)}}}},
      {"clear specific/others, string list", [&](auto& h) { return h.clear(t, 3, 1, "object", "", kStringList); },
       {joinBase,
        {"request",
         {clear,
          R"([{"clearSubType":"others","clearType":"specific","messageType":"object","messages":)" + kStringList +
              R"(,"request":)" + kBase + "}]",
          tagWith(clear, 3)}}}},
      {"clear by class without a list", [&](auto& h) { return h.clear(t, 0, 0, "object", "", ""); },
       {joinBase,
        {"request",
         {clear,
          R"([{"clearSubType":"all","clearType":"all","messageType":"object","messages":[],"request":)" + kBase +
              "}]",
          tagWith(clear, 0)}}}},
      {"clear others with an unknown sub-type", [&](auto& h) { return h.clear(t, 1, 9, "object", "", ""); },
       {joinBase,
        {"request",
         {clear,
          R"([{"clearSubType":"","clearType":"others","messageType":"object","messages":[],"request":)" + kBase +
              "}]",
          tagWith(clear, 1)}}}},
      {"sync carries the message as a JSON string", [&](auto& h) { return h.sync(t, kMessage, false); },
       {syncBase,
        {"request",
         {sync, R"([{"finalState":false,"message":)" + kMessageAsJsonString + R"(,"request":)" + kBase + "}]",
          tagWith(sync, -1)}}}},
      {"subscribe", [&](auto& h) { return h.subscribe(t, R"(["object"])"); },
       {syncBase, {"request", {subscribe, R"([{"request":)" + kBase + R"(,"types":["object"]}])", tagWith(subscribe, -1)}}}},
      {"unsubscribe", [&](auto& h) { return h.unsubscribe(t, R"(["resource"])"); },
       {syncBase,
        {"request", {unsubscribe, R"([{"request":)" + kBase + R"(,"types":["resource"]}])", tagWith(unsubscribe, -1)}}}},
      {"refresh with types that are not an array", [&](auto& h) { return h.refreshSubscription(t, "{}"); },
       {syncBase, {"request", {refresh, R"([{"request":)" + kBase + R"(,"types":[]}])", tagWith(refresh, -1)}}}},
      {"sendEventTracking stays on its own slot", [&](auto& h) { return h.sendEventTracking(t, "{}"); },
       {{"sendEventTracking", {tagWith("eventtracking", -1), "room1", "{}"}}}},
  });
}

// The generic form has no stop or command requests. Each returns -10 before anything reaches the
// channel, not even a build call.
TEST_F(SignalRequestTest, GenericFormRefusesStopAndCommandsWithoutCallingTheChannel) {
  auto handler = makeHandler(true);
  EXPECT_EQ(handler->stop(sessionTag()), -10);
  EXPECT_EQ(handler->sendCmdData(sessionTag(), "p2", "mute", "{}"), -10);
  EXPECT_EQ(handler->broadcastCmdData(sessionTag(), "mute", "{}"), -10);
  EXPECT_TRUE(channel_.calls().empty());
}

// Without a channel, every kind in both forms returns -1 and logs one line naming it. Stop and the
// commands give -1 here rather than -10, so the missing-channel check comes before the
// generic-form refusal.
TEST_F(SignalRequestTest, EveryRequestWithoutAChannelGivesMinusOneAndItsLine) {
  struct Case {
    const char* name;
    std::function<int(KelvoSignalHandler&)> send;
  };
  const SignalTag t = sessionTag();
  const std::vector<Case> cases = {
      {"join", [&](auto& h) { return h.join(t, kTypes, ""); }},
      {"leave", [&](auto& h) { return h.leave(t, 0); }},
      {"clear", [&](auto& h) { return h.clear(t, 0, 0, "object", "", ""); }},
      {"sync", [&](auto& h) { return h.sync(t, kMessage, false); }},
      {"subscribe", [&](auto& h) { return h.subscribe(t, kTypes); }},
      {"unsubscribe", [&](auto& h) { return h.unsubscribe(t, kTypes); }},
      {"refreshSubscription", [&](auto& h) { return h.refreshSubscription(t, kTypes); }},
      {"sendEventTracking", [&](auto& h) { return h.sendEventTracking(t, "{}"); }},
      {"stop", [&](auto& h) { return h.stop(t); }},
      {"sendCmdData", [&](auto& h) { return h.sendCmdData(t, "p2", "c", "d"); }},
      {"broadcastCmdData", [&](auto& h) { return h.broadcastCmdData(t, "c", "d"); }},
  };
  for (bool useNewApi : {false, true}) {
    KelvoSignalHandler handler(objects_, useNewApi, false);
    for (const Case& c : cases) {
      // A fresh capture per case makes the count of 1 belong to this single request.
      SdkLogLines lines(LS_VERBOSE);
      EXPECT_EQ(c.send(handler), -1) << c.name;
      EXPECT_EQ(lines.count(std::string("[SIGNAL] ") + c.name + ", signal channel is nullptr!!!"), 1u) << c.name;
    }
  }
}

// The join is refused with -1 when the base text is absent, empty, unparsable, an array or a JSON
// string. The single build call is still recorded, but no "request" call follows.
TEST_F(SignalRequestTest, ABuilderTextThatIsNoObjectRefusesTheRequest) {
  const std::vector<std::optional<std::string>> bases = {std::nullopt, "", "not json", "[1,2]", "\"text\""};
  for (const auto& base : bases) {
    RecordingSignalChannel channel;
    channel.setBaseText(base);
    KelvoSignalHandler handler(objects_, true, false);
    handler.setSignalChannel(&channel);
    SdkLogLines lines(LS_VERBOSE);
    // value_or labels the absent case in the failure message.
    EXPECT_EQ(handler.join(sessionTag(), kTypes, ""), -1) << base.value_or("<null>");
    EXPECT_EQ(channel.calls(), (std::vector<ChannelCall>{{"buildJoinRequest", {"room1", "p1"}}}));
    EXPECT_EQ(lines.count("[SIGNAL] join, base request is not a JSON object"), 1u);
  }
}

// A payload with bytes that are not UTF-8 makes sync return -3. An identity ending in an
// incomplete multi-byte sequence makes leave return -3 the same way.
TEST_F(SignalRequestTest, ATextThatIsNotUtf8IsRefusedWithALine) {
  auto handler = makeHandler(true);
  SignalTag tag = sessionTag();
  SdkLogLines lines(LS_VERBOSE);
  EXPECT_EQ(handler->sync(tag, "{\"a\":\"\xff\xfe\"}", false), -3);
  tag.identity = "wb\xc3";
  EXPECT_EQ(handler->leave(tag, 0), -3);
  // Each refusal logs one line containing this phrase, so both together give 2.
  EXPECT_EQ(lines.count("is not valid UTF-8"), 2u);
  // Build calls may still be recorded; only a "request" call must be absent.
  for (const ChannelCall& call : channel_.calls()) {
    EXPECT_NE(call.kind, "request");
  }
}

// A statistics upload marks only its own tag: the requests after it carry an empty "api".
TEST_F(SignalRequestTest, EventTrackingDoesNotLeakIntoLaterTags) {
  // The calls use ASSERT because the calls[] indexing below relies on all four requests having
  // reached the channel.
  auto handler = makeHandler(false);
  SignalTag tag = sessionTag();
  ASSERT_EQ(handler->sendEventTracking(tag, "{}"), 0);
  ASSERT_EQ(handler->sync(tag, kMessage, false), 0);
  ASSERT_EQ(handler->clear(tag, 3, 0, "object", "", "[]"), 0);
  ASSERT_EQ(handler->leave(tag, 0), 0);
  const auto calls = channel_.calls();
  ASSERT_EQ(calls.size(), 4u);
  // Only the statistics upload carries "eventtracking". The sync after it is back to kClassicTag.
  EXPECT_EQ(calls[0].fields[0], tagWith("eventtracking", -1));
  EXPECT_EQ(calls[1].fields[0], kClassicTag);
  // The clear's tag carries its own clear type 3, and the leave after it is back to -1.
  EXPECT_EQ(calls[2].fields[0], tagWith("", 3));
  EXPECT_EQ(calls[3].fields[0], kClassicTag);
  // The caller's tag is left unchanged by all four requests.
  EXPECT_EQ(tag.toJson(), kClassicTag);
}

// Request lines name kind, channel, ids, types and lengths; never texts, lists or command contents.
TEST_F(SignalRequestTest, RequestLinesCarryNoContent) {
  // Both forms must keep participant ids, peers, commands, command data, event bodies, message
  // texts and user ids out of the log.
  for (bool useNewApi : {false, true}) {
    RecordingSignalChannel channel;
    KelvoSignalHandler handler(objects_, useNewApi, false);
    handler.setSignalChannel(&channel);
    SdkLogLines lines(LS_VERBOSE);
    const std::string message =
        R"({"message":{"text":"SECRET words"},"type":"object","zorviMessageIdDTO":{"channelId":"room1",)"
        R"("messageId":"s42","userDTO":{"appId":"app","userId":"SECRET-user"}}})";
    handler.sync(sessionTag(), message, false);
    handler.clear(sessionTag(), 3, 0, "object", "",
                  R"([{"channelId":"room1","messageId":"s1","user":{"appId":"app","userId":"SECRET-user"}}])");
    handler.join(sessionTag(), kTypes, "SECRET-participant");
    handler.sendCmdData(sessionTag(), "SECRET-peer", "SECRET-cmd", "SECRET-data");
    handler.broadcastCmdData(sessionTag(), "SECRET-cmd", "SECRET-data");
    handler.sendEventTracking(sessionTag(), R"({"desc":"SECRET"})");
    EXPECT_EQ(lines.count("SECRET"), 0u);
    // The length is message.size(), the byte count of the text passed in. The identity and
    // messageId still appear.
    EXPECT_EQ(lines.count("[SIGNAL][wb1]sync, channel : room1, messageId : s42, type : object, length : " +
                          std::to_string(message.size())),
              1u);
  }
}

// Four threads send syncs, clears and statistics of one session at once, each request's tag
// built from the session's fields copied under its lock; every tag the channel sees names its own
// request: its kind's "api" and, for a clear, that clear's type.
TEST(SignalRequestThreadsTest, EveryConcurrentTagNamesItsOwnRequest) {
  // Parses every tag the channel receives. A tag counts as checked when its api and clearType
  // match the kind of request that carried it, and as wrong otherwise. Each override returns 0.
  class CheckingChannel : public RecordingSignalChannel {
   public:
    int sync(const SignalSyncReq* r) override { return check(r->tag, "", -1); }
    int clear(const SignalClearReq* r) override {
      static const std::map<std::string, int> kByName = {{"all", 0}, {"others", 1}, {"self", 2}, {"specific", 3}};
      // Maps the clear's type name back to its number, so the tag's clearType must equal the type
      // that clear was sent with. at() throws for any other name; only 0 to 3 are sent here.
      return check(r->tag, "", kByName.at(r->clearType));
    }
    int sendEventTracking(const SignalEventTrackingReq* r) override { return check(r->tag, "eventtracking", -1); }
    std::atomic<int> checked{0};
    std::atomic<int> wrong{0};

   private:
    int check(const char* text, const std::string& api, int clearType) {
      SignalTag tag;
      const bool ok = parseSignalTag(text, tag) && tag.api == api && tag.clearType == clearType;
      (ok ? checked : wrong).fetch_add(1);
      return 0;
    }
  };

  // Each request gets its own tag copied under the mutex. Any mismatch the channel sees therefore
  // comes from how the handler sets api and clearType, not from the test sharing a tag.
  std::mutex sessionMutex;
  const SignalTag sessionFields = sessionTag();
  auto copyFields = [&] {
    std::lock_guard<std::mutex> lock(sessionMutex);
    return sessionFields;
  };

  // 4 threads × 10000 rounds × 3 requests gives 120000 tags, the count checked at the end.
  constexpr int kThreads = 4;
  constexpr int kRounds = 10000;
  CheckingChannel channel;
  KelvoSignalHandler handler(std::make_shared<RecordingSignalObjects>(), false, false);
  handler.setSignalChannel(&channel);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < kRounds; ++round) {
        handler.sync(copyFields(), kMessage, false);
        // (i + round) % 4 cycles the clear type through 0 to 3 with a different phase per thread,
        // so concurrent clears carry different types.
        handler.clear(copyFields(), (i + round) % 4, 0, "object", "", "[]");
        handler.sendEventTracking(copyFields(), "{}");
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(channel.wrong.load(), 0);
  // The count proves every request reached the channel exactly once; wrong == 0 proves none
  // carried another's api or clearType.
  EXPECT_EQ(channel.checked.load(), kThreads * kRounds * 3);
}

}  // namespace
}  // namespace kelvo
