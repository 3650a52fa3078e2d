// The adaptor under a hostile channel: each row hands raw texts (or a call with lying lengths and
// null pointers) to the sink entries of a whiteboard "wb" on "room1" and an annotation "anno" on
// "room2". Per row: no exception escapes, what reached the objects is exactly the good part, one
// line names the entry and the key, and no line carries the content (every text holds "CONTENT").
// A part that is dropped takes its sequence numbers with it and marks its type as missing them, so
// the sequence check refreshes: that is how the bad part is recovered.
#include "RecordingSignalObjects.h"
#include "SdkLogLines.h"
#include "SignalTexts.h"
#include "signal/KelvoSignalHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using nlohmann::json;
using testing::RecordingSignalObjects;
using testing::SdkLogLines;
using testing::signalPushText;
using testing::signalTagText;
using Entries = std::vector<std::string>;

// The whiteboard tag most rows pass: type 0 with identity "wb" on "room1" matches the object added
// in runRows. Both fields must match, since "anno" under type 0 is refused in
// ResultTagsAndResponses.
const std::string kWbTag = signalTagText(0, "wb", "room1");
// The operator of a well-formed clear push; the expected entries show it as its userId then its
// appId, "u1,app".
const json kOperator = {{"appId", "app"}, {"userId", "u1"}};

// One case: a traced name, the call that drives the handler, the journal it must leave, and the
// log line it must write once.
struct Row {
  std::string name;
  std::function<void(KelvoSignalHandler&)> call;
  Entries expected;
  const char* line;  // the one line the row writes; null where the row is silent by design
};

// A journal entry short enough to print: long ones keep their head and their length.
std::string brief(const std::string& entry) {
  // Entries of 300 bytes or fewer print whole; longer ones keep their first 120 bytes and their
  // length, so a 301-byte entry prints as its head followed by "...(301 bytes)". Both sides of the
  // comparison go through this, so matching entries still match.
  return entry.size() <= 300 ? entry : entry.substr(0, 120) + "...(" + std::to_string(entry.size()) + " bytes)";
}
// Shortens each entry in place of order, keeping the count, so a missing or extra entry still
// shows as a difference.
Entries brief(const Entries& entries) {
  Entries out;
  for (const std::string& e : entries) out.push_back(brief(e));
  return out;
}

// Each row gets fresh objects, a fresh handler and a fresh log capture, so no row sees another's
// journal, lines or handler state.
void runRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The two objects the rows address: the whiteboard "wb" on "room1" and the annotation "anno"
    // on "room2". They are added before the handler is built from them.
    auto objects = std::make_shared<RecordingSignalObjects>();
    objects->add(kSignalTagWhiteboard, "wb", "room1");
    objects->add(kSignalTagAnnotation, "anno", "room2");
    KelvoSignalHandler handler(objects, false, false);
    // Capture starts before the call so the row's own line is caught, and at verbose level so the
    // "CONTENT" scan below sees lines of every level.
    SdkLogLines lines(LS_VERBOSE);
    EXPECT_NO_THROW(row.call(handler));
    // The whole journal is compared in order, so an extra delivery, a missing one or a reordering
    // all fail the row.
    EXPECT_EQ(brief(objects->journal.entries()), brief(row.expected));
    // A null line skips only this count; the scan for "CONTENT" below still runs on every row.
    if (row.line != nullptr) {
      EXPECT_EQ(lines.count(row.line), 1u) << row.line;
    }
    // Every text a row sends holds "CONTENT", so any captured line holding it means content
    // reached the log.
    for (const std::string& line : lines.lines()) {
      EXPECT_EQ(line.find("CONTENT"), std::string::npos) << brief(line);
    }
  }
}

// The text is moved into the lambda, so the pointer from c_str() stays valid when the row runs
// later inside runRows.
std::function<void(KelvoSignalHandler&)> pushCall(std::string text) {
  return [text = std::move(text)](KelvoSignalHandler& h) { h.onMessagePushRecv(text.c_str()); };
}
// Both wrap the body as a push on "room1", the whiteboard's channel: pushType "1" for a sync push,
// "2" for a clear push.
std::function<void(KelvoSignalHandler&)> syncPush(const json& body) { return pushCall(signalPushText("room1", "1", body)); }
std::function<void(KelvoSignalHandler&)> clearPush(const json& body) { return pushCall(signalPushText("room1", "2", body)); }

// messages and finalSequences are taken as given, so rows can pass non-arrays or odd elements in
// either.
json syncBody(json messages, json sequences) {
  return {{"messageType", "object"}, {"messages", std::move(messages)}, {"finalSequences", std::move(sequences)}};
}
// A null clearType or operator leaves that key out, for the "missing" rows; clearSubType is always
// "all", which shows as the second argument of each onClearPushRecv entry.
json clearBody(json clearType, json op, json ids) {
  json body = {{"clearSubType", "all"}, {"messageType", "object"}, {"clearedMessageIds", std::move(ids)}};
  if (!clearType.is_null()) body["clearType"] = std::move(clearType);
  if (!op.is_null()) body["operator"] = std::move(op);
  return body;
}
// nested(3) is "[[[]]]": depth opening brackets then as many closing ones.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(HostileChannel, PushEnvelopes) {
  // One message and one sequence number: the annotation row shows what a good push gives, the list
  // then onSequenceRecv(object,1,3).
  const json body = syncBody({"CONTENT"}, {1});
  runRows({
      {"not JSON", pushCall("CONTENT {"), {}, "onMessagePushRecv resp is not object"},
      {"an array", pushCall("[\"CONTENT\"]"), {}, "onMessagePushRecv resp is not object"},
      {"body missing", pushCall(R"({"channelId":"room1","pushType":"1"})"), {}, "body field is not string"},
      {"body a number", pushCall(R"({"body":5,"channelId":"room1","pushType":"1"})"), {}, "body field is not string"},
      {"body not JSON", pushCall(json{{"body", "CONTENT {"}, {"channelId", "room1"}, {"pushType", "1"}}.dump()), {},
       "sync push body is not object"},
      {"body nested 10,000 deep", pushCall(json{{"body", nested(10000)}, {"channelId", "room1"}, {"pushType", "1"}}.dump()),
       {}, "nested deeper than 64 levels refused"},
      {"pushType missing", pushCall(json{{"body", body.dump()}, {"channelId", "room1"}}.dump()), {},
       "pushType field wrong"},
      {"pushType the number 1", pushCall(json{{"body", body.dump()}, {"channelId", "room1"}, {"pushType", 1}}.dump()),
       {}, "pushType field wrong"},
      // Push types other than sync and clear are ignored without a line: the service adds types.
      {"pushType \"3\"", pushCall(signalPushText("room1", "3", body)), {}, nullptr},
      {"pushType \"\"", pushCall(signalPushText("room1", "", body)), {}, nullptr},
      {"channelId missing", pushCall(json{{"body", body.dump()}, {"pushType", "1"}}.dump()), {}, "channel field wrong"},
      {"channelId \"\"", pushCall(signalPushText("", "1", body)), {}, "no instance for channel"},
      {"channelId unknown", pushCall(signalPushText("room9", "1", body)), {}, "no instance for channel : room9"},
      {"channelId a number", pushCall(json{{"body", body.dump()}, {"channelId", 1}, {"pushType", "1"}}.dump()), {},
       "channel field wrong"},
      {"the annotation's channel", pushCall(signalPushText("room2", "1", body)),
       {"anno:anno.onMessageListRecv(object,[CONTENT])", "anno:anno.onSequenceRecv(object,1,3)"}, nullptr},
  });
}

TEST(HostileChannel, SyncPushShapes) {
  // 20u << 20 is 20,971,520 bytes of 'C'; it holds no "CONTENT", and brief keeps its expected
  // entry short in a failure message.
  const std::string big(20u << 20, 'C');
  // Edge values of int64_t: the rows expect max + 1 to be withheld and max and min themselves to
  // be delivered.
  const int64_t max = std::numeric_limits<int64_t>::max();
  const int64_t min = std::numeric_limits<int64_t>::min();
  // Where the expected entries end in onSequenceRecv(object,0,4), the push's numbers were
  // withheld; where they carry the number with 3, it was delivered.
  runRows({
      // A push whose messages are not all readable gives the readable ones and withholds its
      // numbers, marking the type as missing them: the sequence check refreshes, which brings the
      // rest.
      {"messages not an array", syncPush(syncBody("CONTENT", {7})), {"wb:wb.onSequenceRecv(object,0,4)"}, "messages not array, the push's sequences withheld"},
      {"messages missing", syncPush({{"messageType", "object"}, {"finalSequences", {7}}}), {"wb:wb.onSequenceRecv(object,0,4)"},
       "messages not array, the push's sequences withheld"},
      {"elements that are numbers, objects, null", syncPush(syncBody({"CONTENT-1", 5, {{"a", 1}}, nullptr, "CONTENT-2"}, {7, 8})),
       {"wb:wb.onMessageListRecv(object,[CONTENT-1|CONTENT-2])", "wb:wb.onSequenceRecv(object,0,4)"}, "3 elements of messages are not strings, skipped"},
      {"a 20 MiB string", syncPush(syncBody({big}, {7})),
       {"wb:wb.onMessageListRecv(object,[" + big + "])", "wb:wb.onSequenceRecv(object,7,3)"}, nullptr},
      {"finalSequences \"43\"", syncPush(syncBody({"CONTENT"}, {"43"})), {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,0,4)"},
       "none of its 1 numbers delivered"},
      {"finalSequences 43.5", syncPush(syncBody({"CONTENT"}, {43.5})), {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,0,4)"},
       "none of its 1 numbers delivered"},
      {"finalSequences 1e300", syncPush(syncBody({"CONTENT"}, {1e300})), {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,0,4)"},
       "none of its 1 numbers delivered"},
      {"finalSequences above INT64_MAX", syncPush(syncBody({"CONTENT"}, {static_cast<uint64_t>(max) + 1})),
       {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,0,4)"}, "none of its 1 numbers delivered"},
      // Integers in range reach the sequence check, which judges them.
      {"finalSequences -1, INT64_MIN, INT64_MAX", syncPush(syncBody({"CONTENT"}, {-1, min, max})),
       {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,-1,3)",
        "wb:wb.onSequenceRecv(object," + std::to_string(min) + ",3)",
        "wb:wb.onSequenceRecv(object," + std::to_string(max) + ",3)"},
       nullptr},
      {"1 message with 3 numbers", syncPush(syncBody({"CONTENT"}, {4, 5, 6})),
       {"wb:wb.onMessageListRecv(object,[CONTENT])", "wb:wb.onSequenceRecv(object,4,3)",
        "wb:wb.onSequenceRecv(object,5,3)", "wb:wb.onSequenceRecv(object,6,3)"},
       nullptr},
      {"3 messages with 1 number", syncPush(syncBody({"CONTENT-a", "CONTENT-b", "CONTENT-c"}, {4})),
       {"wb:wb.onMessageListRecv(object,[CONTENT-a|CONTENT-b|CONTENT-c])", "wb:wb.onSequenceRecv(object,4,3)"}, nullptr},
      // The type is the object's to judge; the adaptor passes it on as it came.
      {"messageType \"Object\"", syncPush({{"messageType", "Object"}, {"messages", {"CONTENT"}}}),
       {"wb:wb.onMessageListRecv(Object,[CONTENT])"}, nullptr},
      {"messageType \"\"", syncPush({{"messageType", ""}, {"messages", {"CONTENT"}}}),
       {"wb:wb.onMessageListRecv(,[CONTENT])"}, nullptr},
      {"messageType missing", syncPush({{"messages", {"CONTENT"}}, {"finalSequences", {1}}}), {},
       "onMessagePushRecv messageType field wrong"},
      {"messageType a number", syncPush({{"messageType", 1}, {"messages", {"CONTENT"}}}), {},
       "onMessagePushRecv messageType field wrong"},
  });
}

TEST(HostileChannel, ClearPushShapes) {
  // 100,000 string ids, checked to arrive whole and in order in one onClearPushRecv call.
  json manyIds = json::array();
  for (int i = 0; i < 100000; ++i) manyIds.push_back("id" + std::to_string(i));
  // Built in the recording's form: "[id0|id1|...|id99999]", a bar before every id but the first.
  const std::string manyJoined = [&] {
    std::string s = "[";
    for (int i = 0; i < 100000; ++i) s += (i > 0 ? "|id" : "id") + std::to_string(i);
    return s + "]";
  }();
  // Same appId as kOperator with another userId; its clear "all" is still expected to be applied.
  const json viewer = {{"appId", "app"}, {"userId", "viewer-1"}};
  runRows({
      {"clearType missing", clearPush(clearBody(nullptr, kOperator, json::array())), {}, "clearType not exist"},
      {"clearType \"\"", clearPush(clearBody("", kOperator, json::array())), {},
       "onMessagePushRecv clear push without clearType, dropped"},
      {"clearType \"everyone\"", clearPush(clearBody("everyone", kOperator, json::array())),
       {"wb:wb.onClearPushRecv(everyone,all,object,u1,app,[])"}, nullptr},
      {"operator missing", clearPush(clearBody("all", nullptr, json::array())), {},
       "onMessagePushRecv clear push without operator userId or appId, dropped"},
      {"operator with an empty user id", clearPush(clearBody("all", {{"appId", "app"}, {"userId", ""}}, json::array())), {},
       "onMessagePushRecv clear push without operator userId or appId, dropped"},
      {"ids not strings", clearPush(clearBody("specific", kOperator, {1, nullptr, "CONTENT"})),
       {"wb:wb.onClearPushRecv(specific,all,object,u1,app,[CONTENT])"}, "2 elements of clearedMessageIds are not strings"},
      // Ids are the object's to read: strings that are not JSON, or lack "userDTO", pass on.
      {"ids not JSON or without userDTO", clearPush(clearBody("specific", kOperator, {"CONTENT {", R"({"messageId":"m"})"})),
       {R"(wb:wb.onClearPushRecv(specific,all,object,u1,app,[CONTENT {|{"messageId":"m"}]))"}, nullptr},
      {"100,000 ids", clearPush(clearBody("specific", kOperator, manyIds)),
       {"wb:wb.onClearPushRecv(specific,all,object,u1,app," + manyJoined + ")"}, nullptr},
      {"ids of another channel", clearPush(clearBody("specific", kOperator, {R"({"channelId":"room9","messageId":"m"})"})),
       {R"(wb:wb.onClearPushRecv(specific,all,object,u1,app,[{"channelId":"room9","messageId":"m"}]))"}, nullptr},
      // The service vouches for the sender's role: a viewer's clear "all" is applied.
      {"clear all by a viewer", clearPush(clearBody("all", viewer, json::array())),
       {"wb:wb.onClearPushRecv(all,all,object,viewer-1,app,[])"}, nullptr},
  });
}

// Captures by value, so tag and resp outlive the helper and c_str() stays valid when the row runs.
std::function<void(KelvoSignalHandler&)> joinResult(bool success, std::string tag, std::string resp) {
  return [=](KelvoSignalHandler& h) { h.onJoinResult(success, tag.c_str(), resp.c_str()); };
}
// participantId "p2" is what the joined entry "wb:wb.onJoinResult(1,room1,p2)" expects as its
// third argument.
std::string snapshotResp(const json& snapshot) {
  return json{{"participant", {{"participantId", "p2"}}}, {"subscriptionSnapshot", snapshot}}.dump();
}
// The lists are dumped to text because a snapshot carries its messages as a JSON string, not as an
// object.
std::string snapshotOf(const json& lists, const json& sequences) {
  return snapshotResp({{"messages", lists.dump()}, {"finalSequences", sequences}});
}

TEST(HostileChannel, ResultTagsAndResponses) {
  // Empty lists and empty sequences, used with the faulty tags, so only the tag decides those
  // rows.
  const std::string ok = snapshotOf(json::object(), json::object());
  const char* joined = "wb:wb.onJoinResult(1,room1,p2)";
  // 10,000 elements with a number at index 5000; the row expects the other 9,999 strings and one
  // line counting one non-string.
  json many = json::array();
  for (int i = 0; i < 10000; ++i) many.push_back(i == 5000 ? json(5000) : json("m" + std::to_string(i)));
  std::string manyJoined = "[";
  // Skips index 5000 to match the delivered list; 5001 gets its bar because only index 0 goes
  // without one.
  for (int i = 0; i < 10000; ++i) {
    if (i != 5000) manyJoined += (i > 0 ? "|m" : "m") + std::to_string(i);
  }
  manyJoined += "]";
  // Tag rows expect an empty journal, so a bad tag reaches no object at all; failure rows expect
  // onJoinResult(0,room1,) before onException.
  runRows({
      {"tag null", [&](KelvoSignalHandler& h) { h.onJoinResult(true, nullptr, ok.c_str()); }, {}, "[SIGNAL] tag is null"},
      {"tag not JSON", joinResult(true, "CONTENT {", ok), {}, "onJoinResult, tag is not a readable tag"},
      {"tag missing keys", joinResult(true, R"({"channel":"room1","type":0})", ok), {},
       "onJoinResult, tag is not a readable tag"},
      {"tag of type 7", joinResult(true, signalTagText(7, "wb", "room1"), ok), {}, "no object for tag type : 7"},
      {"tag naming an unknown object", joinResult(true, signalTagText(0, "ghost", "room1"), ok), {},
       "no object for tag type : 0, identity : ghost"},
      {"tag naming the annotation with type 0", joinResult(true, signalTagText(0, "anno", "room2"), ok), {},
       "no object for tag type : 0, identity : anno"},
      {"participantId \"\"", joinResult(true, kWbTag, R"({"participant":{"participantId":""}})"),
       {"wb:wb.onJoinResult(0,room1,)"}, "participantId length : 0"},
      {"snapshot messages not a string", joinResult(true, kWbTag, snapshotResp({{"messages", 5}, {"finalSequences", {{"object", 3}}}})),
       {joined, "wb:wb.onSequenceRecv(object,0,4)", "wb:wb.onSequenceRecv(resource,0,4)"},
       "messages is not a string, skipped, sequences withheld"},
      {"snapshot messages not JSON", joinResult(true, kWbTag, snapshotResp({{"messages", "CONTENT {"}, {"finalSequences", {{"object", 3}}}})),
       {joined, "wb:wb.onSequenceRecv(object,0,4)", "wb:wb.onSequenceRecv(resource,0,4)"},
       "messages is not a JSON object, skipped, sequences withheld"},
      {"snapshot lists not arrays", joinResult(true, kWbTag, snapshotOf({{"object", "CONTENT"}, {"resource", {"r"}}}, {{"object", 3}, {"resource", 1}})),
       {joined, "wb:wb.onMessageListRecv(resource,[r])", "wb:wb.onSequenceRecv(resource,1,0)",
        "wb:wb.onSequenceRecv(object,0,4)"},
       "list of object is not an array, skipped, its sequence withheld"},
      {"10,000 snapshot messages, one bad", joinResult(true, kWbTag, snapshotOf({{"object", many}, {"resource", {"r"}}}, {{"object", 9999}, {"resource", 1}})),
       {joined, "wb:wb.onMessageListRecv(resource,[r])", "wb:wb.onMessageListRecv(object," + manyJoined + ")",
        "wb:wb.onSequenceRecv(resource,1,0)", "wb:wb.onSequenceRecv(object,0,4)"},
       "1 elements of object are not strings, skipped, its sequence withheld"},
      {"finalSequences not an object", joinResult(true, kWbTag, snapshotResp({{"messages", "{}"}, {"finalSequences", {3}}})),
       {joined}, "finalSequences is not an object, skipped"},
      {"finalSequences holding non-integers", joinResult(true, kWbTag, snapshotOf(json::object(), {{"object", "3"}, {"resource", 2.5}})),
       {joined}, "sequence of object is not a 64-bit integer, skipped"},
      {"customMsg not JSON", joinResult(true, kWbTag, R"({"customMsg":"CONTENT {","participant":{"participantId":"p2"}})"),
       {joined}, "handleJoinCfg not json object"},
      {"customMsg width 1e30", joinResult(true, kWbTag, R"({"customMsg":"{\"height\":10,\"mode\":1,\"width\":1e30}","participant":{"participantId":"p2"}})"),
       {joined}, "board size ignored"},
      {"customMsg width -5", joinResult(true, kWbTag, R"({"customMsg":"{\"height\":10,\"mode\":1,\"width\":-5}","participant":{"participantId":"p2"}})"),
       {joined}, "board size ignored"},
      // The mode is not read beyond being a number: the size is what the board uses.
      {"customMsg mode 7", joinResult(true, kWbTag, R"({"customMsg":"{\"height\":10,\"mode\":7,\"width\":20}","participant":{"participantId":"p2"}})"),
       {joined, "wb:wb.onJoinConfig(20,10)"}, nullptr},
      {"failure with a numeric code", joinResult(false, kWbTag, R"({"code":1001,"reason":"full"})"),
       {"wb:wb.onJoinResult(0,room1,)", "wb:wb.onException(1001,full)"}, "handleException, code : 1001"},
      {"failure without a reason", joinResult(false, kWbTag, R"({"code":"E1"})"),
       {"wb:wb.onJoinResult(0,room1,)", "wb:wb.onException(E1,)"}, "handleException, code : E1, reason : "},
      {"failure response not JSON", joinResult(false, kWbTag, "CONTENT {"), {"wb:wb.onJoinResult(0,room1,)"},
       "handleException resp is not object"},
  });
}

// A buffer holding exactly the bytes given, with no NUL after them: reading past it is caught by
// the address sanitizer.
std::unique_ptr<char[]> unterminated(const std::string& bytes) {
  // Exactly bytes.size() bytes with no terminator, so a read of a single byte past the given
  // length leaves the allocation.
  std::unique_ptr<char[]> buffer(new char[bytes.size()]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return buffer;
}

TEST(HostileChannel, DataCommandsAndUserInformation) {
  // 33 bytes holding "CONTENT": the data rows check it is delivered whole yet never logged.
  const std::string resource = R"({"type":"resource","x":"CONTENT"})";
  std::vector<std::string> manyUsers;
  std::string manyJoined = "[";
  // manyUsers owns the strings, so the c_str() pointers put into items in the last row stay valid
  // through the call.
  for (int i = 0; i < 100000; ++i) {
    manyUsers.push_back("u" + std::to_string(i));
    manyJoined += (i > 0 ? "|u" : "u") + std::to_string(i);
  }
  manyJoined += "]";
  runRows({
      {"data len above strlen", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), resource.c_str(), 1u << 30); },
       {"wb:wb.onMessageListRecv(resource,[" + resource + "])"}, nullptr},
      {"data len 0", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), resource.c_str(), 0); }, {},
       "onDataRecv, len 0, nothing delivered"},
      {"snapshot objects missing", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), R"({"end":true,"type":"snapshot"})", 30); },
       {}, "onDataRecv snapshot objects not array"},
      {"snapshot objects not an array", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), R"({"objects":"CONTENT","type":"snapshot"})", 40); },
       {}, "onDataRecv snapshot objects not array"},
      {"snapshot of non-objects", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), R"({"objects":[1,"CONTENT",{"a":1}],"type":"snapshot"})", 50); },
       {R"(wb:wb.onMessageListRecv(object,[{"a":1}]))"}, "2 snapshot objects are not objects"},
      // Which batch ends a snapshot is the object's to judge.
      {"an end without a start", [&](KelvoSignalHandler& h) { h.onDataRecv(kWbTag.c_str(), R"({"end":true,"objects":[],"type":"snapshot"})", 40); },
       {"wb:wb.onSnapshotEnd(1)"}, nullptr},
      {"command with a null sender", [&](KelvoSignalHandler& h) { h.onCmdRecv(kWbTag.c_str(), nullptr, "CONTENT", 7, "d", 1); },
       {}, "onCmdRecv from, cmd or data is null"},
      {"command null", [&](KelvoSignalHandler& h) { h.onCmdRecv(kWbTag.c_str(), "p2", nullptr, 7, "d", 1); }, {},
       "onCmdRecv from, cmd or data is null"},
      {"command and data of their lengths without a NUL",
       [&](KelvoSignalHandler& h) {
         // "mute" and "on" passed with lengths 4 and 2, so the handler must take each by its
         // length and not look for a NUL.
         const auto cmd = unterminated("mute");
         const auto data = unterminated("on");
         h.onCmdRecv(kWbTag.c_str(), "p2", cmd.get(), 4, data.get(), 2);
       },
       {"wb:wb.onCmdRecv(p2,mute,on)"}, nullptr},
      {"command result of its length without a NUL",
       [&](KelvoSignalHandler& h) {
         // Two bytes "ok" passed with length 2; the expected entry holds "ok" whole.
         const auto data = unterminated("ok");
         h.onSendCmdResult(kWbTag.c_str(), data.get(), 2, 1, 0);
       },
       {"wb:wb.onSendCmdResult(ok,1)"}, nullptr},
      {"command result with a huge length", [&](KelvoSignalHandler& h) { h.onSendCmdResult(kWbTag.c_str(), "ok", SIZE_MAX, 1, 0); },
       {"wb:wb.onSendCmdResult(ok,1)"}, nullptr},
      {"command result null", [&](KelvoSignalHandler& h) { h.onSendCmdResult(kWbTag.c_str(), nullptr, 5, 1, 0); }, {},
       "onSendCmdResult data is null"},
      {"user info count 0 and null", [&](KelvoSignalHandler& h) { h.onUserInfoUpdate(kWbTag.c_str(), nullptr, 0); }, {},
       "onUserInfoUpdate, no items"},
      {"user info with null user ids",
       [&](KelvoSignalHandler& h) {
         // The middle item has a null user id; it is the one skipped, and u1 and u2 keep their
         // order.
         const KelvoUserInfo items[] = {{"u1", nullptr}, {nullptr, nullptr}, {"u2", nullptr}};
         h.onUserInfoUpdate(kWbTag.c_str(), items, 3);
       },
       {"wb:wb.onUserInfoUpdate([u1|u2])"}, "onUserInfoUpdate, 1 items without a user id, skipped"},
      {"user info of 100,000 items",
       [&](KelvoSignalHandler& h) {
         // Items point into manyUsers, which lives until the test ends, beyond this call.
         std::vector<KelvoUserInfo> items;
         for (const std::string& id : manyUsers) items.push_back({id.c_str(), nullptr});
         h.onUserInfoUpdate(kWbTag.c_str(), items.data(), items.size());
       },
       {"wb:wb.onUserInfoUpdate(" + manyJoined + ")"}, nullptr},
  });
}

// A push above the channel text limit is refused before it is parsed; the numbers it carried
// never arrive, so the sequence check refreshes and the refresh brings its messages.
TEST(HostileChannel, A100MiBPushIsRefusedBeforeParsing) {
  // A well-formed sync push with one message and sequence 7, which the size limit alone must
  // refuse.
  std::string text = signalPushText("room1", "1", syncBody({"CONTENT"}, {7}));
  // Inserting before the last character, the closing brace, keeps the text one JSON object; the
  // pad adds 100u << 20, that is 104,857,600 bytes, above the 67,108,864 in the expected line.
  text.insert(text.size() - 1, ",\"pad\":\"" + std::string(100u << 20, 'x') + "\"");
  // The empty journal shows that not even the one good message or its sequence number arrives.
  runRows({{"100 MiB push", pushCall(text), {}, "onMessagePushRecv text above 67108864 bytes refused"}});
}

}  // namespace
}  // namespace kelvo
