// What the host's channel delivers unasked: pushes routed by channel (annotations first), data
// texts, commands, command results and user information routed by tag, and the bad inputs.
#include "RecordingSignalObjects.h"
#include "SdkLogLines.h"
#include "signal/KelvoSignalHandler.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelvo {
namespace {

using testing::RecordingSignalObjects;
using testing::SdkLogLines;
using Entries = std::vector<std::string>;

// A push for channel with the body given as JSON (it travels as a string).
std::string push(const std::string& channel, const std::string& pushType, const nlohmann::json& body) {
  // nlohmann::json keeps object keys sorted, so the text always reads body, channelId, pushType,
  // with body holding the dumped inner JSON. For example push("roomW","1",{{"messages",{"m"}}})
  // gives {"body":"{\"messages\":[\"m\"]}","channelId":"roomW","pushType":"1"}.
  return nlohmann::json{{"body", body.dump()}, {"channelId", channel}, {"pushType", pushType}}.dump();
}

// Every test starts from fresh objects: "board" alone on roomW, and a whiteboard and an annotation
// that both sit on "shared" so that routing order can be checked.
class SignalDeliveryTest : public ::testing::Test {
 protected:
  SignalDeliveryTest() {
    objects_->add(kSignalTagWhiteboard, "board", "roomW");
    objects_->add(kSignalTagWhiteboard, "shared-wb", "shared");
    objects_->add(kSignalTagAnnotation, "shared-anno", "shared");
  }
  Entries journal() { return objects_->journal.entries(); }

  // A tag naming the whiteboard "board" on roomW. Tagged deliveries that carry it are expected on
  // wb:board.
  const std::string wbTag_ = R"({"api":"","channel":"roomW","clearType":-1,"identity":"board","pid":"p1","type":0})";
  std::shared_ptr<RecordingSignalObjects> objects_ = std::make_shared<RecordingSignalObjects>();
  // Declared after objects_ so that it is built from an already initialised pointer.
  KelvoSignalHandler handler_{objects_, false, false};
};

// The expected order is the message list first, then one onSequenceRecv for each entry of
// finalSequences, in order, each with source 3.
TEST_F(SignalDeliveryTest, ASyncPushDeliversItsMessagesThenEachSequence) {
  handler_.onMessagePushRecv(
      R"({"body":"{\"finalSequences\":[43,44],\"messageType\":\"object\",\"messages\":[\"m1\",\"m2\"]}",)"
      R"("channelId":"roomW","pushType":"1"})");
  // None of these lines has an "@" part, so the push was delivered with answer serial 0.
  EXPECT_EQ(journal(), (Entries{"wb:board.onMessageListRecv(object,[m1|m2])", "wb:board.onSequenceRecv(object,43,3)",
                                "wb:board.onSequenceRecv(object,44,3)"}));
}

TEST_F(SignalDeliveryTest, OnASharedChannelTheAnnotationReceivesThePush) {
  // "shared" holds both a whiteboard and an annotation, and only the annotation gets a line, in
  // the order findTypeByChannel searches.
  handler_.onMessagePushRecv(push("shared", "1", {{"messageType", "object"}, {"messages", {"m"}}}).c_str());
  EXPECT_EQ(journal(), (Entries{"anno:shared-anno.onMessageListRecv(object,[m])"}));
}

TEST_F(SignalDeliveryTest, AClearPushDeliversTheOperatorAndTheIds) {
  // Each entry of clearedMessageIds is itself a JSON text and is handed on unchanged as one id.
  // The operator supplies the user and app.
  handler_.onMessagePushRecv(
      R"({"body":"{\"clearSubType\":\"all\",\"clearType\":\"specific\",\"clearedMessageIds\":[\"{\\\"messageId\\\":\\\"s1\\\",\\\"userDTO\\\":{\\\"appId\\\":\\\"app\\\",\\\"userId\\\":\\\"u1\\\"}}\"],\"messageType\":\"object\",\"operator\":{\"appId\":\"app\",\"userId\":\"u1\"}}","channelId":"roomW","pushType":"2"})");
  EXPECT_EQ(journal(), (Entries{R"(wb:board.onClearPushRecv(specific,all,object,u1,app,[{"messageId":"s1","userDTO":{"appId":"app","userId":"u1"}}]))"}));
}

// Each case builds its own objects, handler and capture, so journals and log lines never mix
// between cases.
TEST_F(SignalDeliveryTest, PushesOfTheWrongShapeAreDroppedWithTheirLine) {
  const nlohmann::json op = {{"appId", "app"}, {"userId", "u1"}};
  struct Case {
    std::string data;
    Entries expected;
    const char* line;  // null: no error line
  };
  // The cases cover a push that is not an object, a missing or unknown channel, a numeric
  // pushType, a body that is not a string, bodies of the wrong shape, and pushTypes "3" and "11",
  // which are dropped silently. They also cover partial deliveries, where bad elements are skipped
  // and the sequence arrives as 0 with source 4 instead of its real numbers.
  const std::vector<Case> cases = {
      {"[]", {}, "onMessagePushRecv resp is not object"},
      {R"({"body":"{}","pushType":"1"})", {}, "onMessagePushRecv push data error : channel field wrong"},
      {R"({"body":"{}","channelId":"elsewhere","pushType":"1"})", {}, "onMessagePushRecv no instance for channel : elsewhere"},
      {R"({"body":"{}","channelId":"roomW","pushType":1})", {}, "onMessagePushRecv push data error : pushType field wrong"},
      {R"({"body":{},"channelId":"roomW","pushType":"1"})", {}, "onMessagePushRecv body field is not string"},
      {push("roomW", "1", "text"), {}, "onMessagePushRecv sync push body is not object"},
      {push("roomW", "2", {1, 2}), {}, "onMessagePushRecv clear push body is not object"},
      {push("roomW", "3", {{"messageType", "object"}, {"messages", {"m"}}}), {}, nullptr},
      {push("roomW", "11", {{"messageType", "object"}, {"messages", {"m"}}}), {}, nullptr},
      {push("roomW", "1", {{"messageType", 5}, {"messages", {"m"}}, {"finalSequences", {1}}}), {},
       "onMessagePushRecv messageType field wrong"},
      {push("roomW", "1", {{"messageType", "object"}, {"messages", {"m1", 5, "m2"}}}),
       {"wb:board.onMessageListRecv(object,[m1|m2])", "wb:board.onSequenceRecv(object,0,4)"},
       "1 elements of messages are not strings"},
      {push("roomW", "1", {{"messageType", "object"}, {"messages", {"m"}}, {"finalSequences", {43, "44", 45}}}),
       {"wb:board.onMessageListRecv(object,[m])", "wb:board.onSequenceRecv(object,0,4)"},
       "none of its 3 numbers delivered"},
      {push("roomW", "1", {{"messageType", "object"}, {"messages", {"m"}}, {"finalSequences", {43, 1.5}}}),
       {"wb:board.onMessageListRecv(object,[m])", "wb:board.onSequenceRecv(object,0,4)"},
       "none of its 2 numbers"},
      {push("roomW", "1", {{"messageType", "object"}, {"messages", "m"}, {"finalSequences", {43}}}),
       {"wb:board.onSequenceRecv(object,0,4)"},
       "onMessagePushRecv messages not array, the push's sequences withheld"},
      {push("roomW", "2", {{"clearType", "all"}, {"messageType", "object"}, {"operator", op}, {"clearedMessageIds", nlohmann::json::array()}}),
       {"wb:board.onClearPushRecv(all,,object,u1,app,[])"},
       "onMessagePushRecv clearSubType not exist"},
      {push("roomW", "2", {{"clearSubType", "all"}, {"messageType", "object"}, {"operator", op}, {"clearedMessageIds", nlohmann::json::array()}}),
       {},
       "onMessagePushRecv clearType not exist"},
      {push("roomW", "2", {{"clearType", "all"}, {"clearSubType", "all"}, {"messageType", "object"},
                           {"operator", {{"userId", "u1"}}}, {"clearedMessageIds", nlohmann::json::array()}}),
       {},
       "onMessagePushRecv clear push without operator userId or appId, dropped"},
      {push("roomW", "2", {{"clearType", "all"}, {"clearSubType", "all"}, {"messageType", "object"}, {"operator", op},
                           {"clearedMessageIds", "s1"}}),
       {},
       "onMessagePushRecv clearedMessageIds not array"},
      {push("roomW", "2", {{"clearType", "specific"}, {"clearSubType", "all"}, {"messageType", "object"}, {"operator", op},
                           {"clearedMessageIds", {"a", 7, "b"}}}),
       {"wb:board.onClearPushRecv(specific,all,object,u1,app,[a|b])"},
       "1 elements of clearedMessageIds are not strings"},
  };
  for (const Case& c : cases) {
    auto objects = std::make_shared<RecordingSignalObjects>();
    objects->add(kSignalTagWhiteboard, "board", "roomW");
    KelvoSignalHandler handler(objects, false, false);
    // Captures from verbose upward, starting just before the call, so only this case's handling is
    // counted.
    SdkLogLines lines(LS_VERBOSE);
    handler.onMessagePushRecv(c.data.c_str());
    EXPECT_EQ(objects->journal.entries(), c.expected) << c.data;
    // A case that names a line expects exactly one log line containing it. A case without one
    // expects no "[SIGNAL] onMessagePushRecv " line at all.
    if (c.line != nullptr) {
      EXPECT_EQ(lines.count(c.line), 1u) << c.data;
    } else {
      EXPECT_EQ(lines.count("[SIGNAL] onMessagePushRecv "), 0u) << c.data;
    }
  }
}

// A push of millions of tiny messages would hold the engine for minutes: only the first
// kMaxPushMessages are handed on, and its numbers are withheld so the type is refreshed.
TEST_F(SignalDeliveryTest, APushCarriesAtMostTheBoundOfMessages) {
  // Checks exactly the bound, one past it, and two million elements. The last builds a
  // two-million-element array, so it takes most of this test's running time.
  for (const size_t count : {kMaxPushMessages, kMaxPushMessages + 1, size_t{2'000'000}}) {
    auto objects = std::make_shared<RecordingSignalObjects>();
    objects->add(kSignalTagWhiteboard, "board", "roomW");
    KelvoSignalHandler handler(objects, false, false);
    SdkLogLines lines(LS_ERROR);
    nlohmann::json messages = nlohmann::json::array();
    messages.push_back("first");
    // Only the first element is non-empty, so the list handed on reads "[first" followed by
    // kMaxPushMessages-1 separators and "]"; with a bound of 3 it would be "[first||]".
    for (size_t i = 1; i < count; ++i) messages.push_back("");
    handler.onMessagePushRecv(push("roomW", "1", {{"messageType", "object"}, {"messages", messages},
                                                  {"finalSequences", {43}}})
                                  .c_str());
    const Entries entries = objects->journal.entries();
    // ASSERT ends the test on a wrong size before entries[1] could be read out of range.
    ASSERT_EQ(entries.size(), 2u) << count;
    const std::string handed = "wb:board.onMessageListRecv(object,[first" + std::string(kMaxPushMessages - 1, '|') + "])";
    const bool withinBound = count <= kMaxPushMessages;
    EXPECT_EQ(entries[0], handed) << count;
    // Within the bound the real sequence 43 arrives with source 3. Past it, the sequence arrives
    // as 0 with source 4, the same form as the partial deliveries above.
    EXPECT_EQ(entries[1], withinBound ? "wb:board.onSequenceRecv(object,43,3)" : "wb:board.onSequenceRecv(object,0,4)");
    EXPECT_EQ(lines.count(" refused; the push's sequences withheld"), withinBound ? 0u : 1u) << count;
  }
}

TEST_F(SignalDeliveryTest, ASnapshotBatchDeliversItsObjectsThenItsEnd) {
  // The objects come out re-serialised with sorted keys, so {"b":1,"a":2} reads {"a":2,"b":1}, and
  // the element 7 is left out. A batch with end false adds no onSnapshotEnd.
  handler_.onDataRecv(wbTag_.c_str(), R"({"end":false,"objects":[{"b":1,"a":2},7,{"c":[]}],"start":true,"type":"snapshot"})", 0);
  handler_.onDataRecv(wbTag_.c_str(), R"({"end":true,"objects":[],"start":false,"type":"snapshot"})", 0);
  handler_.onDataRecv(wbTag_.c_str(), R"({"end":true,"start":false,"type":"snapshot"})", 0);
  handler_.onDataRecv(wbTag_.c_str(), R"({"end":true,"objects":[{"a":1}],"type":"snapshot"})", 0);
  // Four batches give four lines: the end with 1 follows a batch without objects, and the end with
  // 0 follows the batch that delivered {"a":1}. One of the two batches without objects therefore
  // adds no line.
  EXPECT_EQ(journal(), (Entries{R"(wb:board.onMessageListRecv(object,[{"a":2,"b":1}|{"c":[]}]))",
                                "wb:board.onSnapshotEnd(1)", R"(wb:board.onMessageListRecv(object,[{"a":1}]))",
                                "wb:board.onSnapshotEnd(0)"}));
}

// Another type is one message: the first len bytes, never more than the text itself.
TEST_F(SignalDeliveryTest, ADataTextIsOneMessageOfAtMostItsOwnLength) {
  const std::string text = R"({"type":"resource","x":1})";
  // The text in a buffer of its exact size: reading past it is caught by the address sanitizer.
  std::unique_ptr<char[]> exact(new char[text.size() + 1]);
  std::memcpy(exact.get(), text.c_str(), text.size() + 1);
  // With len equal to the text's size, the whole text is delivered as one message.
  handler_.onDataRecv(wbTag_.c_str(), exact.get(), text.size());
  // A len 4096 bytes past the buffer still delivers only the text itself. The sanitizer would fail
  // on any read beyond the terminator.
  handler_.onDataRecv(wbTag_.c_str(), exact.get(), text.size() + 4096);
  // With len 8, only the first 8 bytes, {"type":, make up the message, and it is still delivered
  // under the type resource.
  handler_.onDataRecv(wbTag_.c_str(), exact.get(), 8);
  EXPECT_EQ(journal(), (Entries{"wb:board.onMessageListRecv(resource,[" + text + "])",
                                "wb:board.onMessageListRecv(resource,[" + text + "])",
                                "wb:board.onMessageListRecv(resource,[" + text.substr(0, 8) + "])"}));
  // Capture starts after the accepted texts, so only the two refused ones are counted.
  SdkLogLines lines(LS_VERBOSE);
  handler_.onDataRecv(wbTag_.c_str(), "[1]", 3);
  // A numeric type delivers nothing. The count below shows it writes no "data is not object" line
  // of its own.
  handler_.onDataRecv(wbTag_.c_str(), R"({"type":3})", 10);
  EXPECT_EQ(lines.count("[SIGNAL]onDataRecv data is not object"), 1u);
  // Neither refused text adds a journal entry.
  EXPECT_EQ(journal().size(), 3u);
}

TEST_F(SignalDeliveryTest, CommandsAndCommandResultsReachTheTagsObject) {
  handler_.onCmdRecv(wbTag_.c_str(), "p2", "mute", 4, R"({"on":true})", 11);
  // A null sender gets no delivery: only the first command appears.
  handler_.onCmdRecv(wbTag_.c_str(), nullptr, "mute", 4, "{}", 2);
  // Result code 0 gives flag 1. Codes -1 and 5 both give 0.
  handler_.onSendCmdResult(wbTag_.c_str(), "ok", 2, 7, 0);
  handler_.onSendCmdResult(wbTag_.c_str(), "no", 2, 8, -1);
  handler_.onSendCmdResult(wbTag_.c_str(), "no", 2, 9, 5);
  // Null data with length 0 adds no entry.
  handler_.onSendCmdResult(wbTag_.c_str(), nullptr, 0, 10, 0);
  EXPECT_EQ(journal(), (Entries{R"(wb:board.onCmdRecv(p2,mute,{"on":true}))", "wb:board.onSendCmdResult(ok,1)",
                                "wb:board.onSendCmdResult(no,0)", "wb:board.onSendCmdResult(no,0)"}));
}

TEST_F(SignalDeliveryTest, UserInformationIsCopiedInOrder) {
  const KelvoUserInfo users[] = {{"u1", nullptr}, {"u2", nullptr}};
  handler_.onUserInfoUpdate(wbTag_.c_str(), users, 2);
  SdkLogLines lines(LS_VERBOSE);
  // An unreadable tag sent with zero users writes no "not a readable tag" line, as the final count
  // checks.
  handler_.onUserInfoUpdate("not a tag", users, 0);
  // A null user array with a count of 2 delivers nothing.
  handler_.onUserInfoUpdate(wbTag_.c_str(), nullptr, 2);
  // onStatusSync adds no journal line.
  handler_.onStatusSync(wbTag_.c_str());
  EXPECT_EQ(journal(), (Entries{"wb:board.onUserInfoUpdate([u1|u2])"}));
  EXPECT_EQ(lines.count("tag is not a readable tag"), 0u);
}

// Four ways a tag can fail: null, empty, an object without the needed fields, and a readable tag
// that names no object. Each writes exactly one line of its own kind.
TEST_F(SignalDeliveryTest, TaggedDeliveriesWithoutAUsableTagAreDropped) {
  SdkLogLines lines(LS_VERBOSE);
  const KelvoUserInfo user{"u1", nullptr};
  handler_.onDataRecv(nullptr, R"({"type":"object"})", 17);
  handler_.onCmdRecv("", "p2", "c", 1, "d", 1);
  handler_.onSendCmdResult("{}", "d", 1, 1, 0);
  handler_.onUserInfoUpdate(R"({"channel":"roomW","identity":"nobody","type":0})", &user, 1);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(lines.count("[SIGNAL] tag is null"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] tag is empty"), 1u);
  EXPECT_EQ(lines.count("onSendCmdResult, tag is not a readable tag"), 1u);
  EXPECT_EQ(lines.count("onUserInfoUpdate, no object for tag"), 1u);
}

// A whole exchange through the adaptor writes no line holding a message text, a user id, a
// command's contents or a URL, at any level.
TEST_F(SignalDeliveryTest, NoLineCarriesReceivedOrSentContent) {
  // Captures every level, so content leaking into verbose lines is caught too.
  SdkLogLines lines(LS_VERBOSE);
  // Every sensitive part is marked SECRET so that a single substring search finds any leak.
  const std::string message =
      R"({"message":{"text":"SECRET words","url":"https://SECRET.example/a.png"},"type":"object",)"
      R"("zorviMessageIdDTO":{"channelId":"roomW","messageId":"s1","userDTO":{"appId":"app","userId":"SECRET-u"}}})";
  // A join result whose snapshot carries the message, plus a participant id that must not be
  // logged either.
  handler_.onJoinResult(true, wbTag_.c_str(),
                        nlohmann::json{{"participant", {{"participantId", "SECRET-pid"}}},
                                       {"subscriptionSnapshot",
                                        {{"messages", nlohmann::json{{"object", {message}}}.dump()},
                                         {"finalSequences", {{"object", 1}}}}}}
                            .dump()
                            .c_str());
  handler_.onMessagePushRecv(push("roomW", "1", {{"messageType", "object"}, {"messages", {message}}}).c_str());
  handler_.onMessagePushRecv(push("roomW", "2", {{"clearType", "all"}, {"clearSubType", "all"}, {"messageType", "object"},
                                                 {"operator", {{"appId", "app"}, {"userId", "SECRET-u"}}},
                                                 {"clearedMessageIds", {"SECRET-id"}}})
                                 .c_str());
  handler_.onDataRecv(wbTag_.c_str(), message.c_str(), message.size());
  handler_.onCmdRecv(wbTag_.c_str(), "SECRET-peer", "SECRET-cmd", 10, "SECRET-data", 11);
  handler_.onSendCmdResult(wbTag_.c_str(), "SECRET-data", 11, 1, 0);
  const KelvoUserInfo user{"SECRET-u", nullptr};
  handler_.onUserInfoUpdate(wbTag_.c_str(), &user, 1);
  // A customMsg that is not JSON; any line about it must not quote it.
  handler_.onJoinResult(true, wbTag_.c_str(), R"({"customMsg":"SECRET not json","participant":{}})");
  handler_.onLeaveResult(true, wbTag_.c_str(), "{\"SECRET\":1}");
  // Ensures the capture saw real traffic, so an empty log cannot pass the loop below by default.
  ASSERT_GT(lines.lines().size(), 10u);
  for (const std::string& line : lines.lines()) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }
  // Also checks that deliveries took place, so the absence of leaks is not due to everything being
  // dropped.
  EXPECT_GE(journal().size(), 8u);
}

}  // namespace
}  // namespace kelvo
