// Results of the signalling adaptor's requests: routed by the tag's type and identity, the join,
// subscribe and refresh snapshots delivered in their fixed order, failures as exceptions, and the
// bad inputs a server may send.
#include "RecordingSignalChannel.h"
#include "RecordingSignalObjects.h"
#include "SdkLogLines.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/SignalJsonText.h"
#include "signal/SignalLongStrings.h"
#include "signal/SignalSnapshot.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvo {
namespace {

using testing::RecordingSignalObjects;
using testing::SdkLogLines;
using Entries = std::vector<std::string>;

// A tag as the adaptor writes it; a serial of 0 is left out, as a tag of a host that writes its own
// would.
std::string tagText(int type, const std::string& identity, const std::string& channel, const std::string& api = "",
                    int clearType = -1, int64_t serial = 0) {
  // A serial of 0 is left out entirely. For example, serial 7 yields
  // ...,"pid":"p1","serial":7,"type":0}.
  const std::string serialText = serial != 0 ? R"(,"serial":)" + std::to_string(serial) : "";
  return R"({"api":")" + api + R"(","channel":")" + channel + R"(","clearType":)" + std::to_string(clearType) +
         R"(,"identity":")" + identity + R"(","pid":"p1")" + serialText + R"(,"type":)" + std::to_string(type) + "}";
}

// A whiteboard and an annotation with the same id, each on its own channel.
class SignalResultTest : public ::testing::Test {
 protected:
  // Both objects share the id "same", so only the tag's type can pick between them. Type 0 reaches
  // the whiteboard (journal prefix "wb:") and type 1 the annotation ("anno:").
  SignalResultTest() {
    objects_->add(kSignalTagWhiteboard, "same", "roomW");
    objects_->add(kSignalTagAnnotation, "same", "roomA");
  }

  // The entries come back in delivery order across both objects, so the tests also check ordering
  // between them.
  Entries journal() { return objects_->journal.entries(); }

  const std::string wbTag_ = tagText(0, "same", "roomW");
  const std::string annoTag_ = tagText(1, "same", "roomA");
  std::shared_ptr<RecordingSignalObjects> objects_ = std::make_shared<RecordingSignalObjects>();
  // handler_ has no channel; the result entries are exercised without one.
  KelvoSignalHandler handler_{objects_, false, false};
};

// A join answer with a participant, a board size inside customMsg, and a snapshot. customMsg is
// itself a JSON string, and so is the snapshot's "messages", which holds lists per type. The
// "other" type appears in both parts but is never expected in the journal; only resource and
// object are delivered.
const char* kFullJoin =
    R"({"customMsg":"{\"height\":1080,\"mode\":1,\"width\":1920}",)"
    R"("participant":{"participantId":"p2"},)"
    R"("subscriptionSnapshot":{"finalSequences":{"object":42,"other":9,"resource":17},)"
    R"("messages":"{\"object\":[\"o1\",\"o2\"],\"other\":[\"x\"],\"resource\":[\"r1\"]}"}})";

// A failure first delivers its result call with success 0 and then onException with the response's
// code and reason. The unsubscribe answer reaches the object as onSubscriptionResult with source
// "unsubscribe". The clear result carries the tag's clearType, here 3.
TEST_F(SignalResultTest, ResultsGoToTheObjectTheTagTypeNames) {
  handler_.onLeaveResult(true, wbTag_.c_str(), "{}");
  handler_.onLeaveResult(true, annoTag_.c_str(), "{}");
  handler_.onClearResult(true, tagText(1, "same", "roomA", "", 3).c_str(), "{}");
  handler_.onStopResult(true, wbTag_.c_str(), "{}");
  handler_.onStopResult(false, annoTag_.c_str(), R"({"code":"E1","reason":"not allowed"})");
  handler_.onSyncResult(false, wbTag_.c_str(), R"({"code":"E2","reason":"full"})");
  handler_.onUnSubscribeResult(false, annoTag_.c_str(), R"({"code":"E3","reason":"gone"})");
  // The annotation's stop failure gives onStopResult(0) and then onException(E1, not allowed), in
  // that order.
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onLeaveResult(1,0)",
                           "anno:same.onLeaveResult(1,0)",
                           "anno:same.onClearResult(1,3)",
                           "wb:same.onStopResult(1)",
                           "anno:same.onStopResult(0)",
                           "anno:same.onException(E1,not allowed)",
                           "wb:same.onException(E2,full)",
                           "anno:same.onSubscriptionResult(unsubscribe,0)",
                           "anno:same.onException(E3,gone)",
                       }));
}

// For a join the order is fixed: the result with channel and participant, then the message lists
// (resource before object), then the sequences (resource before object), then the board size. Only
// the whiteboard gets onJoinConfig. The third sequence field is 0 for a join.
TEST_F(SignalResultTest, AJoinResponseArrivesInItsOrderAndOnlyAWhiteboardTakesTheBoardSize) {
  handler_.onJoinResult(true, wbTag_.c_str(), kFullJoin);
  handler_.onJoinResult(true, annoTag_.c_str(), kFullJoin);
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onJoinResult(1,roomW,p2)",
                           "wb:same.onMessageListRecv(resource,[r1])",
                           "wb:same.onMessageListRecv(object,[o1|o2])",
                           "wb:same.onSequenceRecv(resource,17,0)",
                           "wb:same.onSequenceRecv(object,42,0)",
                           "wb:same.onJoinConfig(1920,1080)",
                           "anno:same.onJoinResult(1,roomA,p2)",
                           "anno:same.onMessageListRecv(resource,[r1])",
                           "anno:same.onMessageListRecv(object,[o1|o2])",
                           "anno:same.onSequenceRecv(resource,17,0)",
                           "anno:same.onSequenceRecv(object,42,0)",
                       }));
}

// The sequences carry their source: 1 after a subscribe and 2 after a refresh, where a join gives
// 0.
TEST_F(SignalResultTest, SubscribeAndRefreshSnapshotsCarryTheirSource) {
  const char* resp = R"({"subscriptionSnapshot":{"finalSequences":{"object":5},"messages":"{\"object\":[\"o1\"]}"}})";
  handler_.onSubscribeResult(true, wbTag_.c_str(), resp);
  handler_.onRefreshSubscriptionResult(true, wbTag_.c_str(), resp);
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onSubscriptionResult(subscribe,1)",
                           "wb:same.onMessageListRecv(object,[o1])",
                           "wb:same.onSequenceRecv(object,5,1)",
                           "wb:same.onSubscriptionResult(refreshSubscription,1)",
                           "wb:same.onMessageListRecv(object,[o1])",
                           "wb:same.onSequenceRecv(object,5,2)",
                       }));
}

// Each answer goes on with the serial its tag carried, and so do the parts of its snapshot.
TEST_F(SignalResultTest, AnAnswerAndItsSnapshotCarryTheTagsSerial) {
  // Entries from a tag whose serial is 0 show no "@" part in this journal. These tags carry 7 to
  // 10, and each one's snapshot entries repeat its serial.
  const char* resp =
      R"({"participant":{"participantId":"p2"},)"
      R"("subscriptionSnapshot":{"finalSequences":{"object":5},"messages":"{\"object\":[\"o1\"]}"}})";
  handler_.onJoinResult(true, tagText(0, "same", "roomW", "", -1, 7).c_str(), resp);
  handler_.onRefreshSubscriptionResult(true, tagText(0, "same", "roomW", "", -1, 8).c_str(), resp);
  handler_.onLeaveResult(true, tagText(0, "same", "roomW", "", -1, 9).c_str(), "{}");
  handler_.onStopResult(true, tagText(0, "same", "roomW", "", -1, 10).c_str(), "{}");
  // A serial that is no unsigned integer names no request and reads as beyond every serial.
  handler_.onLeaveResult(true, tagText(0, "same", "roomW", "", -1, -3).c_str(), "{}");
  // The -3 serial is delivered with kUnreadableSerial rather than being dropped.
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onJoinResult@7(1,roomW,p2)",
                           "wb:same.onMessageListRecv@7(object,[o1])",
                           "wb:same.onSequenceRecv@7(object,5,0)",
                           "wb:same.onSubscriptionResult@8(refreshSubscription,1)",
                           "wb:same.onMessageListRecv@8(object,[o1])",
                           "wb:same.onSequenceRecv@8(object,5,2)",
                           "wb:same.onLeaveResult@9(1,0)",
                           "wb:same.onStopResult@10(1)",
                           "wb:same.onLeaveResult@" + std::to_string(kUnreadableSerial) + "(1,0)",
                       }));
}

// An answer the object drops (it names no request the object waits for) goes no further: no
// snapshot, no board size, and its failure reaches no one as an exception.
TEST_F(SignalResultTest, ADroppedAnswerAppliesNothingElse) {
  // With takeAnswers false the recording objects drop every answer. The journal then shows only
  // the result calls: no lists, no sequences, no board size and no exceptions.
  objects_->takeAnswers = false;
  handler_.onJoinResult(true, wbTag_.c_str(), kFullJoin);
  handler_.onJoinResult(false, wbTag_.c_str(), R"({"code":"403","reason":"banned"})");
  handler_.onLeaveResult(false, wbTag_.c_str(), R"({"code":"L","reason":"no"})");
  handler_.onStopResult(false, wbTag_.c_str(), R"({"code":"S","reason":"no"})");
  handler_.onRefreshSubscriptionResult(true, wbTag_.c_str(), R"({"subscriptionSnapshot":{"finalSequences":{"object":5}}})");
  handler_.onUnSubscribeResult(false, wbTag_.c_str(), R"({"code":"U","reason":"no"})");
  // Answers the session does not match reach the object as before.
  handler_.onSyncResult(false, wbTag_.c_str(), R"({"code":"E2","reason":"full"})");
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onJoinResult(1,roomW,p2)",
                           "wb:same.onJoinResult(0,roomW,)",
                           "wb:same.onLeaveResult(0,0)",
                           "wb:same.onStopResult(0)",
                           "wb:same.onSubscriptionResult(refreshSubscription,1)",
                           "wb:same.onSubscriptionResult(unsubscribe,0)",
                           "wb:same.onException(E2,full)",
                       }));
}

// A success with no participant is reported as a failed join with an empty participant id. Its
// snapshot is still applied: sequence 3 with source 0.
TEST_F(SignalResultTest, AJoinWithoutParticipantFailsButAppliesItsSnapshot) {
  handler_.onJoinResult(true, wbTag_.c_str(), R"({"subscriptionSnapshot":{"finalSequences":{"object":3}}})");
  EXPECT_EQ(journal(), (Entries{"wb:same.onJoinResult(0,roomW,)", "wb:same.onSequenceRecv(object,3,0)"}));
}

// A null response on a failed join gives only the result call and the "resp is null" line. A
// readable failure response adds onException.
TEST_F(SignalResultTest, AFailedJoinReportsTheFailureAndItsException) {
  SdkLogLines lines(LS_VERBOSE);
  handler_.onJoinResult(false, wbTag_.c_str(), nullptr);
  handler_.onJoinResult(false, annoTag_.c_str(), R"({"code":"403","reason":"banned"})");
  EXPECT_EQ(journal(), (Entries{"wb:same.onJoinResult(0,roomW,)", "anno:same.onJoinResult(0,roomA,)",
                                "anno:same.onException(403,banned)"}));
  EXPECT_EQ(lines.count("[SIGNAL]handleException resp is null"), 1u);
}

// onRequestResult reads the api from the tag and hands the answer on as the classic result with
// the same path. The refresh and subscribe answers carry sources 2 and 1 as before, and the clear
// passes its clearType 2. "eventtracking", "/r/Other" and the empty api deliver nothing.
TEST_F(SignalResultTest, GenericResultsAreDispatchedByTheTagsApi) {
  SdkLogLines lines(LS_VERBOSE);
  const char* resp = R"({"subscriptionSnapshot":{"finalSequences":{"object":5}}})";
  handler_.onRequestResult(true, tagText(0, "same", "roomW", kSignalRefreshPath).c_str(), resp);
  handler_.onRequestResult(true, tagText(1, "same", "roomA", kSignalSubscribePath).c_str(), resp);
  handler_.onRequestResult(true, tagText(0, "same", "roomW", kSignalLeavePath).c_str(), "{}");
  handler_.onRequestResult(true, tagText(1, "same", "roomA", kSignalClearPath, 2).c_str(), "{}");
  handler_.onRequestResult(true, tagText(0, "same", "roomW", kSignalJoinPath).c_str(),
                           R"({"participant":{"participantId":"p9"}})");
  handler_.onRequestResult(false, tagText(0, "same", "roomW", kSignalSyncPath).c_str(), R"({"code":"c"})");
  handler_.onRequestResult(false, tagText(0, "same", "roomW", kSignalUnsubscribePath).c_str(), R"({"code":"u"})");
  handler_.onRequestResult(true, tagText(0, "same", "roomW", "eventtracking").c_str(), "{}");
  handler_.onRequestResult(true, tagText(0, "same", "roomW", "/r/Other").c_str(), "{}");
  handler_.onRequestResult(true, wbTag_.c_str(), "{}");
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onSubscriptionResult(refreshSubscription,1)",
                           "wb:same.onSequenceRecv(object,5,2)",
                           "anno:same.onSubscriptionResult(subscribe,1)",
                           "anno:same.onSequenceRecv(object,5,1)",
                           "wb:same.onLeaveResult(1,0)",
                           "anno:same.onClearResult(1,2)",
                           "wb:same.onJoinResult(1,roomW,p9)",
                           "wb:same.onException(c,)",
                           "wb:same.onSubscriptionResult(unsubscribe,0)",
                           "wb:same.onException(u,)",
                       }));
  // Only the tag with the empty api logs this line, so the count is 1 among the three answers that
  // deliver nothing.
  EXPECT_EQ(lines.count("[SIGNAL] no api value"), 1u);
}

// Results that cannot be routed: one error line each, nothing delivered.
TEST_F(SignalResultTest, AResultWithoutAUsableTagIsDroppedWithALine) {
  // Cases that cannot be routed: a null tag, an empty tag, text that is not JSON, a missing type,
  // a type written as a string, a channel written as a number, and a type of 2^32. That type does
  // not fit 32 bits, so it is rejected as unreadable rather than looked up. A readable type 2 and
  // an unknown identity find no object.
  struct Case {
    const char* tag;
    const char* line;
  };
  const std::string typeTwo = tagText(2, "same", "roomW");
  const std::string unknown = tagText(0, "nobody", "roomW");
  const std::string hugeType = R"({"channel":"roomW","identity":"same","type":4294967296})";
  const std::vector<Case> cases = {
      {nullptr, "[SIGNAL] tag is null"},
      {"", "[SIGNAL] tag is empty"},
      {"not json", "onLeaveResult, tag is not a readable tag"},
      {R"({"channel":"roomW","identity":"same"})", "onLeaveResult, tag is not a readable tag"},
      {R"({"channel":"roomW","identity":"same","type":"0"})", "onLeaveResult, tag is not a readable tag"},
      {R"({"channel":5,"identity":"same","type":0})", "onLeaveResult, tag is not a readable tag"},
      {hugeType.c_str(), "onLeaveResult, tag is not a readable tag"},
      {typeTwo.c_str(), "onLeaveResult, no object for tag"},
      {unknown.c_str(), "onLeaveResult, no object for tag"},
  };
  for (const Case& c : cases) {
    SdkLogLines lines(LS_VERBOSE);
    handler_.onLeaveResult(true, c.tag, "{}");
    // textOf makes a null tag printable in the failure message.
    EXPECT_EQ(lines.count(c.line), 1u) << testing::textOf(c.tag);
  }
  // Checked once after all nine cases: none of them delivered anything.
  EXPECT_TRUE(journal().empty());
}

// A numeric code is passed on as its text "403". A code or reason of any other JSON type becomes
// empty. A response that is not an object gives no onException and one line instead.
TEST_F(SignalResultTest, FailureTextsOfOtherTypesAreTakenAsTheyCan) {
  SdkLogLines lines(LS_VERBOSE);
  handler_.onLeaveResult(false, wbTag_.c_str(), R"({"code":403})");
  handler_.onLeaveResult(false, wbTag_.c_str(), R"({"reason":"only a reason"})");
  handler_.onLeaveResult(false, wbTag_.c_str(), R"({"code":["x"],"reason":{"a":1}})");
  handler_.onLeaveResult(false, wbTag_.c_str(), "[1]");
  EXPECT_EQ(journal(), (Entries{
                           "wb:same.onLeaveResult(0,0)",
                           "wb:same.onException(403,)",
                           "wb:same.onLeaveResult(0,0)",
                           "wb:same.onException(,only a reason)",
                           "wb:same.onLeaveResult(0,0)",
                           "wb:same.onException(,)",
                           "wb:same.onLeaveResult(0,0)",
                       }));
  EXPECT_EQ(lines.count("[SIGNAL]handleException resp is not object"), 1u);
}

// The snapshot with its "messages" string made long enough to be read from its raw text (JSON
// whitespace added at the end of the text it holds, so it holds the same lists).
std::string withLongMessages(const std::string& snapshot) {
  // Appends kLongStringBytes spaces inside the "messages" string. This pushes its length past the
  // long-text threshold while its content still parses to the same lists. A "messages" that is
  // absent or not a string is left as is, so those cases simply run twice with equal text.
  nlohmann::json parsed = nlohmann::json::parse(snapshot);
  if (const auto messages = parsed.find("messages"); messages != parsed.end() && messages->is_string()) {
    messages->get_ref<std::string&>().append(kLongStringBytes, ' ');
  }
  return parsed.dump();
}

// Parts of a snapshot of the wrong kind are skipped with a line, and the sequences of the types they
// held with them, which are marked as missing messages instead (source 4); the rest is applied. A
// long snapshot, read from its raw text, is taken the same.
TEST_F(SignalResultTest, BadSnapshotPartsAndElementsAreSkipped) {
  // Sequence 0 with source 4 is how a type with missing messages is marked.
  const std::string kObjectMissing = "wb:same.onSequenceRecv(object,0,4)";
  const std::string kResourceMissing = "wb:same.onSequenceRecv(resource,0,4)";
  struct Case {
    const char* snapshot;
    Entries expected;
    const char* line;
  };
  // Traced cases. A numeric "messages" marks both types as missing, and the object sequence 3 is
  // not delivered. A finalSequences array drops all sequences but keeps the lists. An object list
  // given as a string delivers the resource list and marks object as missing. A mixed list keeps
  // its strings o1 and o2, counts the other 3 elements in the line, and still marks object.
  // Non-integer sequences are skipped without any mark. 2^64-1 does not fit an int64 and is
  // skipped, while -4 is taken.
  const std::vector<Case> cases = {
      {R"({"finalSequences":{"object":3},"messages":5})", {kObjectMissing, kResourceMissing}, "messages is not a string"},
      {R"({"finalSequences":[1],"messages":"{\"object\":[\"o1\"]}"})",
       {"wb:same.onMessageListRecv(object,[o1])"},
       "finalSequences is not an object"},
      {R"({"messages":"not json"})", {kObjectMissing, kResourceMissing}, "messages is not a JSON object"},
      {R"({"messages":"{\"object\":\"o1\",\"resource\":[\"r1\"]}"})",
       {"wb:same.onMessageListRecv(resource,[r1])", kObjectMissing},
       "list of object is not an array"},
      {R"({"messages":"{\"object\":[\"o1\",5,{\"a\":1},null,\"o2\"]}"})",
       {"wb:same.onMessageListRecv(object,[o1|o2])", kObjectMissing},
       "3 elements of object are not strings"},
      {R"({"finalSequences":{"object":1.5,"resource":"7"}})", {}, "is not a 64-bit integer"},
      {R"({"finalSequences":{"object":18446744073709551615,"resource":-4}})",
       {"wb:same.onSequenceRecv(resource,-4,0)"},
       "sequence of object is not a 64-bit integer"},
  };
  for (const Case& c : cases) {
    // Each case runs on the short text and on its long form. The traces tell which run failed.
    for (const std::string& snapshot : {std::string(c.snapshot), withLongMessages(c.snapshot)}) {
      SCOPED_TRACE(c.snapshot);
      SCOPED_TRACE(snapshot.size() > kLongStringBytes ? "long messages" : "short messages");
      auto objects = std::make_shared<RecordingSignalObjects>();
      objects->add(kSignalTagWhiteboard, "same", "roomW");
      KelvoSignalHandler handler(objects, false, false);
      SdkLogLines lines(LS_VERBOSE);
      const std::string resp =
          std::string(R"({"participant":{"participantId":"p2"},"subscriptionSnapshot":)") + snapshot + "}";
      handler.onJoinResult(true, wbTag_.c_str(), resp.c_str());
      Entries expected = {"wb:same.onJoinResult(1,roomW,p2)"};
      expected.insert(expected.end(), c.expected.begin(), c.expected.end());
      EXPECT_EQ(objects->journal.entries(), expected);
      // EXPECT_GE is used because one answer can log the phrase once per bad part. In the 1.5 and
      // "7" case, object and resource each log one line.
      EXPECT_GE(lines.count(c.line), 1u);
    }
  }
}

// A long snapshot reaches the object in chunks of kSnapshotChunkMessages, in order, the last one
// short, the "resource" list first, then the sequences; an empty list still arrives as one call.
TEST_F(SignalResultTest, ALongSnapshotArrivesInOrderedChunks) {
  // Cases: 3 full object chunks plus a chunk of 17, exactly 2 full chunks with no resources, and
  // one chunk of 5 objects.
  struct Case {
    const char* name;
    size_t objects;
    size_t resources;
  };
  const std::vector<Case> cases = {
      {"a short last chunk", 3 * kSnapshotChunkMessages + 17, 2},
      {"whole chunks only", 2 * kSnapshotChunkMessages, 0},
      {"one short chunk", 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Texts long enough together for the long path, each with escapes at both levels.
    const auto text = [](const char* kind, size_t k) {
      // Each element is itself JSON text with quotes. Inside "messages" it is therefore escaped
      // once as a string in a list and again as part of a string. The 1200 bytes of padding make
      // the texts long together.
      return std::string(R"({"id":")") + kind + std::to_string(k) + R"(","pad":")" + std::string(1200, 'x') + "\"}";
    };
    nlohmann::json lists = {{"object", nlohmann::json::array()}, {"resource", nlohmann::json::array()}};
    for (size_t k = 0; k < c.objects; ++k) lists["object"].push_back(text("o", k));
    for (size_t k = 0; k < c.resources; ++k) lists["resource"].push_back(text("r", k));
    const nlohmann::json snapshot = {{"finalSequences", {{"object", 70}, {"resource", 9}}},
                                     {"messages", lists.dump() + std::string(kLongStringBytes, ' ')}};
    const std::string resp =
        nlohmann::json{{"participant", {{"participantId", "p2"}}}, {"subscriptionSnapshot", snapshot}}.dump();

    Entries expected = {"wb:same.onJoinResult(1,roomW,p2)"};
    for (const char* kind : {"resource", "object"}) {
      const auto& list = lists[kind];
      size_t at = 0;
      // do-while emits at least one call, so the empty resource list in the second case still
      // expects one call with an empty chunk. The loop stops at the list's end, so 2 full chunks
      // give exactly 2 calls and no empty third one.
      do {
        std::vector<std::string> chunk;
        for (; at < list.size() && chunk.size() < kSnapshotChunkMessages; ++at) chunk.push_back(list[at]);
        expected.push_back(std::string("wb:same.onMessageListRecv(") + kind + "," + testing::joined(chunk) + ")");
      } while (at < list.size());
    }
    // The sequences come after every chunk of both lists, resource before object, with source 0
    // for a join.
    expected.push_back("wb:same.onSequenceRecv(resource,9,0)");
    expected.push_back("wb:same.onSequenceRecv(object,70,0)");

    auto objects = std::make_shared<RecordingSignalObjects>();
    objects->add(kSignalTagWhiteboard, "same", "roomW");
    KelvoSignalHandler handler(objects, false, false);
    handler.onJoinResult(true, wbTag_.c_str(), resp.c_str());
    EXPECT_EQ(objects->journal.entries(), expected);
  }
}

// The board size is taken only as integers in [1, 16384] beside a numeric mode.
TEST_F(SignalResultTest, TheBoardSizeIsTakenOnlyWithinItsBounds) {
  // Examples: a width of 16384 is taken and 16385 is refused. 0, a negative size, 1e300, 1920.5,
  // the string "1920" and a 20-digit number are all refused. A mode of 0.5 passes, since it only
  // needs to be numeric. A missing mode or a missing height is refused.
  struct Case {
    const char* customMsg;
    bool taken;
  };
  const std::vector<Case> cases = {
      {R"({"height":1,"mode":1,"width":16384})", true},
      {R"({"height":1080,"mode":0.5,"width":1920})", true},
      {R"({"height":1080,"mode":1,"width":16385})", false},
      {R"({"height":1080,"mode":1,"width":0})", false},
      {R"({"height":-1080,"mode":1,"width":1920})", false},
      {R"({"height":1080,"mode":1,"width":1e300})", false},
      {R"({"height":1080,"mode":1,"width":1920.5})", false},
      {R"({"height":1080,"mode":1,"width":"1920"})", false},
      {R"({"height":1080,"mode":1,"width":99999999999999999999})", false},
      {R"({"height":1080,"width":1920})", false},
      {R"({"mode":1,"width":1920})", false},
  };
  for (const Case& c : cases) {
    auto objects = std::make_shared<RecordingSignalObjects>();
    objects->add(kSignalTagWhiteboard, "same", "roomW");
    KelvoSignalHandler handler(objects, false, false);
    SdkLogLines lines(LS_VERBOSE);
    nlohmann::json resp = {{"participant", {{"participantId", "p2"}}}, {"customMsg", c.customMsg}};
    handler.onJoinResult(true, wbTag_.c_str(), resp.dump().c_str());
    const Entries entries = objects->journal.entries();
    ASSERT_FALSE(entries.empty());
    // With no snapshot in this response, onJoinConfig, when delivered, is the last entry after the
    // join result.
    const bool taken = entries.back().find("onJoinConfig") != std::string::npos;
    EXPECT_EQ(taken, c.taken) << c.customMsg;
    // Each refusal logs exactly one "ignored" line, and a taken size logs none.
    EXPECT_EQ(lines.count("handleJoinCfg, board size ignored"), c.taken ? 0u : 1u) << c.customMsg;
  }
  SdkLogLines lines(LS_VERBOSE);
  // A customMsg that is not JSON logs a different line from a bounds refusal.
  handler_.onJoinResult(true, wbTag_.c_str(), R"({"customMsg":"size 1920","participant":{"participantId":"p2"}})");
  EXPECT_EQ(lines.count("handleJoinCfg not json object"), 1u);
}

// A response that is not an object fails the join. Subscribe and refresh still report success,
// without a snapshot. Each of the three logs its own line.
TEST_F(SignalResultTest, AResponseThatIsNoObjectIsReported) {
  SdkLogLines lines(LS_VERBOSE);
  handler_.onJoinResult(true, wbTag_.c_str(), "[]");
  handler_.onSubscribeResult(true, wbTag_.c_str(), "x");
  handler_.onRefreshSubscriptionResult(true, wbTag_.c_str(), "1");
  EXPECT_EQ(journal(), (Entries{"wb:same.onJoinResult(0,roomW,)", "wb:same.onSubscriptionResult(subscribe,1)",
                                "wb:same.onSubscriptionResult(refreshSubscription,1)"}));
  EXPECT_EQ(lines.count("[SIGNAL]handleJoin resp is not object"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] handleSubscribe resp is not object"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] handleRefresh resp is not object"), 1u);
}

// A text over kMaxChannelTextBytes is refused before parsing, and the join is reported as failed.
TEST_F(SignalResultTest, OversizedAndTooDeepTextsAreRefusedBeforeParsing) {
  SdkLogLines lines(LS_VERBOSE);
  const std::string huge = R"({"participant":{"participantId":"p2"},"x":")" + std::string(kMaxChannelTextBytes, 'a') +
                           "\"}";
  handler_.onJoinResult(true, wbTag_.c_str(), huge.c_str());
  EXPECT_EQ(lines.count("bytes refused"), 1u);

  // 63 arrays inside the outer object make 64 levels, and this text is accepted with participant
  // p2. With 64 arrays it makes 65 levels and is refused, so the limit lies at 64.
  const std::string deep = R"({"participant":{"participantId":"p2"},"x":)" + std::string(63, '[') +
                           std::string(63, ']') + "}";
  handler_.onJoinResult(true, wbTag_.c_str(), deep.c_str());
  const std::string tooDeep = R"({"participant":{"participantId":"p2"},"x":)" + std::string(64, '[') +
                              std::string(64, ']') + "}";
  handler_.onJoinResult(true, wbTag_.c_str(), tooDeep.c_str());
  EXPECT_EQ(lines.count("levels refused"), 1u);
  EXPECT_EQ(journal(), (Entries{"wb:same.onJoinResult(0,roomW,)", "wb:same.onJoinResult(1,roomW,p2)",
                                "wb:same.onJoinResult(0,roomW,)"}));
}

// An object entry that throws: the host's thread sees no exception, only a line naming the entry.
TEST(SignalEntryGuardTest, NoExceptionLeavesASinkEntry) {
  // Each lookup throws: findTarget throws a runtime_error and findTypeByChannel throws bad_alloc.
  // Every entry below must catch the exception and log its own name with what() instead of letting
  // it reach the caller.
  class ThrowingObjects : public IKelvoSignalObjects {
   public:
    std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t, const std::string&) override {
      throw std::runtime_error("lookup failed");
    }
    int32_t findTypeByChannel(const std::string&, std::string&) override { throw std::bad_alloc(); }
  };
  KelvoSignalHandler handler(std::make_shared<ThrowingObjects>(), false, false);
  const std::string tag = tagText(0, "wb", "room");
  SdkLogLines lines(LS_VERBOSE);
  handler.onJoinResult(true, tag.c_str(), "{}");
  handler.onLeaveResult(true, tag.c_str(), "{}");
  handler.onRequestResult(true, tagText(0, "wb", "room", kSignalClearPath).c_str(), "{}");
  // The push is routed by its channel id, so its line carries bad_alloc from findTypeByChannel
  // rather than the findTarget text.
  handler.onMessagePushRecv(R"({"body":"{}","channelId":"room","pushType":"1"})");
  handler.onDataRecv(tag.c_str(), R"({"type":"object"})", 17);
  handler.onCmdRecv(tag.c_str(), "p2", "c", 1, "d", 1);
  handler.onSendCmdResult(tag.c_str(), "d", 1, 1, 0);
  const KelvoUserInfo user{"u1", nullptr};
  handler.onUserInfoUpdate(tag.c_str(), &user, 1);
  EXPECT_EQ(lines.count("[SIGNAL] onJoinResult failed : lookup failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onLeaveResult failed : lookup failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onRequestResult failed : lookup failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onMessagePushRecv failed : std::bad_alloc"), 1u);
  // These four lines are matched on the entry name alone, without the exception text.
  EXPECT_EQ(lines.count("[SIGNAL] onDataRecv failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onCmdRecv failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onSendCmdResult failed"), 1u);
  EXPECT_EQ(lines.count("[SIGNAL] onUserInfoUpdate failed"), 1u);
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// The channel answers a join inside the join call, and the object answers the join result with a
// subscribe through the same handler: neither waits on the other (the handler holds no lock while
// it calls the channel or an object).
TEST(SignalReentryTest, AnInlineResultMayCallBackIntoTheHandler) {
  // Records the join and then, before returning, calls onJoinResult on the handler given through
  // setSink. The result therefore arrives while the handler's join call is still on the stack.
  class InlineChannel : public testing::RecordingSignalChannel {
   public:
    int join(const SignalJoinReq* r) override {
      RecordingSignalChannel::join(r);
      sink()->onJoinResult(true, r->tag, R"({"participant":{"participantId":"p2"}})");
      return 0;
    }
  };
  class SubscribingTarget : public testing::RecordingSignalTarget {
   public:
    SubscribingTarget(testing::SignalJournal& journal, KelvoSignalHandler*& handler)
        : RecordingSignalTarget("wb:w", journal, takes_), handler_(handler) {}
    // Answers the join result by subscribing through the same handler. The tag takes the answer's
    // channel, the participant id as pid and the answer's serial plus 1. Returning true takes the
    // answer.
    bool onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId) override {
      RecordingSignalTarget::onJoinResult(answer, success, participantId);
      SignalTag tag;
      tag.identity = "w";
      tag.channel = answer.channel;
      tag.type = kSignalTagWhiteboard;
      tag.pid = participantId;
      tag.serial = answer.serial + 1;
      handler_->subscribe(tag, R"(["object"])");
      return true;
    }

   private:
    const std::atomic<bool> takes_{true};
    KelvoSignalHandler*& handler_;
  };
  class Objects : public IKelvoSignalObjects {
   public:
    explicit Objects(KelvoSignalHandler*& handler) : target(std::make_shared<SubscribingTarget>(journal, handler)) {}
    std::shared_ptr<IKelvoSignalTarget> findTarget(int32_t type, const std::string& id) override {
      return type == kSignalTagWhiteboard && id == "w" ? target : nullptr;
    }
    int32_t findTypeByChannel(const std::string&, std::string&) override { return -1; }
    testing::SignalJournal journal;
    std::shared_ptr<SubscribingTarget> target;
  };

  // The objects need the handler and the handler needs the objects. The target therefore holds a
  // reference to this pointer, which is filled in after the handler is built.
  KelvoSignalHandler* handlerRef = nullptr;
  auto objects = std::make_shared<Objects>(handlerRef);
  KelvoSignalHandler handler(objects, false, false);
  handlerRef = &handler;
  InlineChannel channel;
  channel.setSink(&handler);
  handler.setSignalChannel(&channel);

  SignalTag tag;
  tag.identity = "w";
  tag.channel = "room1";
  tag.type = kSignalTagWhiteboard;
  tag.serial = 4;
  // join can return 0 only after the nested subscribe, made from inside the channel call, has
  // itself returned.
  EXPECT_EQ(handler.join(tag, R"(["resource","object"])", ""), 0);
  EXPECT_EQ(objects->journal.entries(), (std::vector<std::string>{"wb:w.onJoinResult@4(1,room1,p2)"}));
  const auto calls = channel.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].kind, "subscribe");
  // The subscribe tag carries pid p2 from the answer and serial 5, which is the join's 4 plus 1.
  EXPECT_EQ(calls[1].fields[0],
            R"({"api":"","channel":"room1","clearType":-1,"identity":"w","pid":"p2","serial":5,"type":0})");
}

}  // namespace
}  // namespace kelvo
