// B's sink handed hostile clear pushes while A draws on the real engine. Clears carry no sequence
// numbers, so nothing recovers a clear B did not apply: a broken clear must leave B's board as it
// was, and a clear whose good part names A's shapes must still remove them. Two kinds of row:
// an extra clear, broken, naming the shapes A still has (B's board stays A's); and the genuine
// clear of A's shapes, whose push to B is dropped and replaced by a broken form holding the good
// ids (B's board becomes A's, empty). Each row ends with B's board equal to A's.
#include "ClearList.h"
#include "MessageEnvelope.h"
#include "twoengines/HostileServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using nlohmann::json;

enum class Clear { ExtraOnAsShapes, ReplacesTheGenuineClear };

struct ClearRow {
  const char* name;
  Clear kind;
  // The push text, given the cleared-id texts of A's shapes.
  std::function<std::string(const json& ids)> text;
};

const json kOperatorA = {{"appId", "app"}, {"userId", "user_a"}};

std::string clearPush(const json& clearType, const json& op, const json& ids) {
  json body = {{"clearSubType", "specific"}, {"messageType", "object"}, {"clearedMessageIds", ids}};
  if (!clearType.is_null()) body["clearType"] = clearType;
  if (!op.is_null()) body["operator"] = op;
  return json{{"body", body.dump()}, {"channelId", "room1"}, {"pushType", "2"}}.dump();
}
json joined(json head, const json& tail) {
  for (const json& id : tail) head.push_back(id);
  return head;
}

class HostileClearTable : public HostileServer {
 protected:
  // The cleared-id texts of every message the server holds (all of them A's).
  json idsOfTheHistory() {
    json ids = json::array();
    for (const std::string& message : server.history(kChannel, kObject)) {
      const auto envelope = fakeserver::parseMessageEnvelope(message);
      EXPECT_TRUE(envelope.has_value());
      if (envelope) ids.push_back(fakeserver::clearedIdText(envelope->identity));
    }
    return ids;
  }

  // A clears its shapes; the clear push to B is dropped.
  void clearAOnlyOnTheServer() {
    server.addPushRule(fakeserver::PushRule::matching(fakeserver::PushAction::Drop, pidOf(*b), "pushType"));
    ASSERT_EQ(a->engine().clearUserShapeObj(orvane::UserID{"user_a", "app"}, true, kOrvaneClearShapes), 0);
    settle();
    server.clearPushRules();
    ASSERT_TRUE(a->boardDigest().empty());
  }

  void runRows(const std::vector<ClearRow>& rows) {
    for (const ClearRow& row : rows) {
      SCOPED_TRACE(row.name);
      ASSERT_NE(drawStroke(3), nullptr);
      ASSERT_NE(drawStroke(5), nullptr);
      settle();
      const std::string before = b->boardDigest();
      ASSERT_FALSE(before.empty());
      ASSERT_EQ(before, a->boardDigest());
      const json ids = idsOfTheHistory();
      if (row.kind == Clear::ReplacesTheGenuineClear) {
        clearAOnlyOnTheServer();
        ASSERT_EQ(b->boardDigest(), before) << "the genuine clear reached B";
      }
      const std::string text = row.text(ids);
      inject([&](IKelvoSignalChannelSink& sink) { sink.onMessagePushRecv(text.c_str()); });
      settle();
      EXPECT_EQ(b->boardDigest(), a->boardDigest());
    }
  }
};

TEST_F(HostileClearTable, BrokenClearsClearNothingAndGoodIdsAmongBadOnesAreCleared) {
  const Clear extra = Clear::ExtraOnAsShapes;
  const Clear replaces = Clear::ReplacesTheGenuineClear;
  runRows({
      {"clearType missing", extra, [](const json& ids) { return clearPush(nullptr, kOperatorA, ids); }},
      {"clearType \"\"", extra, [](const json& ids) { return clearPush("", kOperatorA, ids); }},
      {"clearType \"everyone\"", extra, [](const json& ids) { return clearPush("everyone", kOperatorA, ids); }},
      {"operator missing", extra, [](const json& ids) { return clearPush("specific", nullptr, ids); }},
      {"operator with an empty user id", extra,
       [](const json& ids) { return clearPush("specific", {{"appId", "app"}, {"userId", ""}}, ids); }},
      // Cleared ids name no channel: ids of messages that only another channel holds match nothing.
      {"ids of another channel's messages", extra,
       [](const json&) {
         return clearPush("specific", kOperatorA,
                          {fakeserver::clearedIdText({{"user_a", "app"}, "room9-message-1"}),
                           fakeserver::clearedIdText({{"user_x", "app"}, "room9-message-2"})});
       }},
      {"ids that are not strings", replaces,
       [](const json& ids) { return clearPush("specific", kOperatorA, joined({1, nullptr, {{"messageId", "m"}}}, ids)); }},
      {"ids that are not JSON", replaces,
       [](const json& ids) { return clearPush("specific", kOperatorA, joined({"{", "not json"}, ids)); }},
      {"ids without \"userDTO\"", replaces,
       [](const json& ids) { return clearPush("specific", kOperatorA, joined({R"({"messageId":"m"})"}, ids)); }},
      {"100,000 ids", replaces,
       [](const json& ids) {
         json many = json::array();
         for (int i = 0; i < 100000; ++i) {
           many.push_back(fakeserver::clearedIdText({{"user_a", "app"}, "unknown-" + std::to_string(i)}));
           if (i == 50000) many = joined(many, ids);
         }
         return clearPush("specific", kOperatorA, many);
       }},
  });
  expectBHoldsTheHistory();
}

// The facade does not check who sends a clear or with which role: the service vouches for it. A
// clear "all" that a viewer sends through the service is applied by every participant.
TEST_F(HostileClearTable, AClearAllFromAViewerIsAppliedByEveryParticipant) {
  ASSERT_NE(drawStroke(6), nullptr);
  settle();
  ASSERT_FALSE(b->boardDigest().empty());
  IKelvoSignalChannel* viewer = server.endpoint("viewer-1", "app");
  const SignalClearReq clear{R"({"channel":"room1","identity":"viewer","type":0})", "room1", "all", "object", "[]", "all",
                             ""};
  ASSERT_EQ(viewer->clear(&clear), 0);
  settle();
  EXPECT_TRUE(a->boardDigest().empty());
  EXPECT_TRUE(b->boardDigest().empty());
  EXPECT_TRUE(server.history(kChannel, kObject).empty());
}

}  // namespace
}  // namespace kelvo::testing
