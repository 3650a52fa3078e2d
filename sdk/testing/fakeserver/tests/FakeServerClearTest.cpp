// Clears: history pruning by identity and by user class, and the clear push every participant
// receives with the ids in the form receiving controllers parse.
#include "ServerFixture.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

class FakeServerClear : public ServerFixture {
 protected:
  // a1, a2 by userA; b1 by userB; all shapes.
  void fillHistory() {
    joinBoth();
    for (const char* id : {"a1", "a2"}) ASSERT_EQ(a_.sync(messageText("userA", "app", id)), 0);
    ASSERT_EQ(b_.sync(messageText("userB", "app", "b1")), 0);
    // drain lets the server deliver everything before the sinks are emptied, so later counts see
    // only the traffic of the step under test.
    ASSERT_TRUE(server_->drain());
    sinkA_.clear();
    sinkB_.clear();
  }
  std::vector<std::string> keptIds() const {
    std::vector<std::string> ids;
    // History comes back in sequence order, so the ids read a1, a2, b1 after fillHistory.
    for (const std::string& text : server_->history("room1", "object")) {
      ids.push_back(json::parse(text)["zorviMessageIdDTO"]["messageId"].get<std::string>());
    }
    return ids;
  }
};

TEST_F(FakeServerClear, ClearByIdsInBothListFormsPrunesHistoryAndPushesUserDtoIdsToEveryoneWithTheSender) {
  for (const bool tavrixForm : {false, true}) {
    SCOPED_TRACE(tavrixForm ? "tavrix form" : "default form");
    // Each iteration runs SetUp and TearDown itself, so both list forms start from a fresh server
    // and fresh sinks.
    SetUp();
    fillHistory();
    ASSERT_EQ(a_.clear("specific", "all", "object", clearListOf("room1", "userB", "app", "b1", tavrixForm)), 0);
    ASSERT_TRUE(server_->drain());
    EXPECT_EQ(keptIds(), (std::vector<std::string>{"a1", "a2"}));

    // Whichever form the request used, the push lists each cleared id as a string holding a
    // messageId and userDTO object, and takes the operator from the sender, userA.
    const std::string expectedBody =
        R"({"clearSubType":"all","clearType":"specific","clearedMessageIds":["{\"messageId\":\"b1\",\"userDTO\":{\"appId\":\"app\",\"userId\":\"userB\"}}"],)"
        R"("messageType":"object","operator":{"appId":"app","userId":"userA"}})";
    for (RecordingSink* sink : {&sinkA_, &sinkB_}) {
      ASSERT_EQ(sink->pushes().size(), 1u);
      const json push = json::parse(sink->pushes()[0]);
      EXPECT_EQ(push["pushType"], "2");
      EXPECT_EQ(push["channelId"], "room1");
      EXPECT_EQ(push["body"], expectedBody);
    }
    const auto result = sinkA_.callsTo("onClearResult");
    ASSERT_EQ(result.size(), 1u);
    // The result is addressed by the clear's own tag, with clearType 3, not by the join tag.
    EXPECT_EQ(result[0].tag, a_.tag("", 3));
    EXPECT_EQ(result[0].text, "{}");
    TearDown();
  }
}

TEST_F(FakeServerClear, ClearByClassRemovesRelativeToTheOperatorAndPushesAnEmptyIdList) {
  // With userA as operator, all removes every message, others removes userB's b1, self removes
  // userA's a1 and a2, and specific with no list removes none.
  struct Case {
    const char* clearType;
    std::vector<std::string> kept;
  } cases[] = {
      {"all", {}},
      {"others", {"a1", "a2"}},
      {"self", {"b1"}},
      {"specific", {"a1", "a2", "b1"}},  // by ids, and the list names none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clearType);
    SetUp();
    fillHistory();
    // The class is passed as both clearType and subType, with an empty id list.
    ASSERT_EQ(a_.clear(c.clearType, c.clearType, "object", ""), 0);
    ASSERT_TRUE(server_->drain());
    EXPECT_EQ(keptIds(), c.kept);
    for (RecordingSink* sink : {&sinkA_, &sinkB_}) {
      ASSERT_EQ(sink->pushes().size(), 1u);
      const json body = pushBody(sink->pushes()[0]);
      // A class clear names no ids in the push.
      EXPECT_EQ(body["clearedMessageIds"], json::array());
      EXPECT_EQ(body["clearType"], c.clearType);
      EXPECT_EQ(body["operator"]["userId"], "userA");
    }
    TearDown();
  }
}

TEST_F(FakeServerClear, ClearOnlyTouchesItsMessageTypeAndChannel) {
  fillHistory();
  // doc1 is a resource message; clearing resource must leave the object history intact.
  ASSERT_EQ(a_.sync(messageText("userA", "app", "doc1", "resource")), 0);
  ASSERT_EQ(a_.clear("all", "all", "resource", "[]"), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(server_->history("room1", "resource").empty());
  EXPECT_EQ(keptIds(), (std::vector<std::string>{"a1", "a2", "b1"}));
}

TEST_F(FakeServerClear, ListElementsOfNeitherFormAreSkippedAndTheRestApplied) {
  fillHistory();
  // 1 and "not json" are of neither form, and the a1 object lacks a user, so only a2 is removed
  // and pushed.
  const std::string list =
      R"([1,"not json",{"messageId":"a1"},{"messageId":"a2","user":{"appId":"app","userId":"userA"}}])";
  ASSERT_EQ(a_.clear("specific", "self", "object", list), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(keptIds(), (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(pushBody(sinkB_.pushes().at(0))["clearedMessageIds"].size(), 1u);
}

TEST_F(FakeServerClear, GenericClearIsHandledLikeTheClassicOne) {
  fillHistory();
  const std::string list = clearListOf("room1", "userA", "app", "a1", false);
  ASSERT_EQ(a_.genericClear("specific", "all", "object", list), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(keptIds(), (std::vector<std::string>{"a2", "b1"}));
  // A generic clear answers through onRequestResult.
  EXPECT_EQ(sinkA_.callsTo("onRequestResult").size(), 1u);
  EXPECT_EQ(sinkB_.pushes().size(), 1u);
}

TEST_F(FakeServerClear, WithoutEchoTheSenderGetsNoClearPush) {
  fillHistory();
  // With echo off, userA gets neither its clear push nor its sync push, while userB gets both,
  // giving its count of 2.
  server_->setEchoToSender(false);
  ASSERT_EQ(a_.clear("all", "all", "object", ""), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a3")), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkA_.pushes().empty());
  EXPECT_EQ(sinkB_.pushes().size(), 2u);
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
