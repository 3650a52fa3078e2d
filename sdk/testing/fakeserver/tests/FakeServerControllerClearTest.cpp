// The clear pushes of the fake server, read by the real whiteboard controller's clear path: the
// shapes a push names disappear, in both clear-list forms and for clears by user class.
#include <nlohmann/json.hpp>

#include "ClientCalls.h"
#include "FakeSignalServer.h"
#include "RecordingSink.h"
#include "controller/tests/ResourceTestKit.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

const orvane::UserID kOwnerA{"a", "x"};
const orvane::UserID kOwnerB{"b", "x"};

// A controller with a1 and a2 of user a and b1 of user b on its page.
struct Board {
  Board() {
    EXPECT_EQ(c.initialize(ctltest::config(), nullptr, &cb), 0);
    c.setUserInfo(kOwnerB, kOwnerB.userId);
    for (const auto& [owner, id] : {std::pair{kOwnerA, "a1"}, std::pair{kOwnerA, "a2"}, std::pair{kOwnerB, "b1"}}) {
      EXPECT_EQ(c.getCanvasPtr(c.getCurrentPageId())->drawShapeObj(OvShapeID{owner, id}, owner, ctltest::rect(owner)), 0);
    }
  }
  std::string left() {
    std::vector<OvShapeID> ids;
    c.getCanvasPtr(c.getCurrentPageId())->getShapeObjList({"admin", "admin"}, 0xFF, ids);
    std::string out;
    for (const auto& id : ids) out += id.id + " ";
    return out;
  }
  ctltest::ResController c;
  ctltest::ResCallback cb;
};

// Sends one clear from a through the fake server and hands b's push to b's controller.
std::string clearOnBoard(const std::string& clearType, const std::string& subType, const std::string& messages) {
  FakeSignalServer server;
  RecordingSink sinkA;
  RecordingSink sinkB;
  TestClient a{server.endpoint("a", "x")};
  TestClient b{server.endpoint("b", "x")};
  b.identity = "wbB";
  a.channel->setSink(&sinkA);
  b.channel->setSink(&sinkB);
  EXPECT_EQ(a.join(), 0);
  EXPECT_EQ(b.join(), 0);
  EXPECT_EQ(a.clear(clearType, subType, "object", messages), 0);
  EXPECT_TRUE(server.drain());
  const auto pushes = sinkB.pushes();
  if (pushes.size() != 1u) return "no push";
  json message = json::parse(json::parse(pushes[0])["body"].get<std::string>());
  message["type"] = "clear";
  Board board;
  EXPECT_EQ(board.c.parseClearMsg(message), 0);
  return board.left();
}

TEST(FakeServerControllerClear, TheControllerRemovesWhatTheClearPushNames) {
  struct Case {
    const char* name;
    std::string clearType;
    std::string subType;
    std::string messages;
    std::string left;
  } cases[] = {
      {"ids, default form", "specific", "specific", clearListOf("room1", "a", "x", "a2", false), "a1 b1 "},
      {"ids, tavrix form", "specific", "specific", clearListOf("room1", "b", "x", "b1", true), "a1 a2 "},
      {"others of a", "others", "others", "", "a1 a2 "},
      {"self of a", "self", "self", "", "b1 "},
      {"all", "all", "all", "[]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(clearOnBoard(c.clearType, c.subType, c.messages), c.left);
  }
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
