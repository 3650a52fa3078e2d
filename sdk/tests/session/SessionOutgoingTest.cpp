// The engine's outgoing messages and clears through the signalling adaptor, and the engine
// re-created with "tavrix" on a join after a leave: its window moved and its settings given again,
// with deliveries from a host thread running meanwhile.
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "engine/IOrvaneWbEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

class SessionOutgoing : public ::testing::Test {
 protected:
  // The recorder and gray settings are process-wide, so each test resets them and sets tavrix
  // explicitly where it needs it.
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }
};

// An engine's outgoing message becomes a "sync" request with the message text unchanged, the
// joined channel, and detail "final".
TEST_F(SessionOutgoing, AnOutgoingMessageBecomesASyncRequestOfTheJoinedChannel) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  // Called through the sink interface, as the engine would call it.
  static_cast<IOrvaneWbEngineSink&>(session).onSendData(R"({"t":1})", static_cast<OrvaneMsgSendType>(0), true);
  const std::vector<ChannelRequest> syncs = wire.channel.requestsOf("sync");
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0].text, R"({"t":1})");
  EXPECT_EQ(syncs[0].channel, "room1");
  EXPECT_EQ(syncs[0].detail, "final");
}

// Two shape ids, each with its user's userId and appId; the clear JSON expects them in that order.
std::vector<OvShapeID> twoShapes() { return {{{"u1", "app"}, "s1"}, {{"u2", "app"}, "s2"}}; }

// The ints are cast to OrvaneClearReqType, so tests can name types by number. The fourth argument
// is always empty here.
void sendClear(IOrvaneWbEngineSink& sink, int type, int subType, const std::vector<OvShapeID>& ids,
               const char* messageType = "object") {
  sink.onSendClearReq(static_cast<OrvaneClearReqType>(type), static_cast<OrvaneClearReqType>(subType), messageType,
                      "", ids);
}

// Type 0 with subtype 2 and two ids sends one clear request listing both with the channel. It also
// sends one eventtracking record carrying count 2 and the subtype as its type.
TEST_F(SessionOutgoing, AClearSendsItsListAndIsReported) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  // Drops the join's requests, so only the clear's requests are counted.
  wire.channel.clear();
  sendClear(session, 0, 2, twoShapes());
  const std::vector<ChannelRequest> clears = wire.channel.requestsOf("clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].text,
            R"([{"channelId":"room1","messageId":"s1","user":{"appId":"app","userId":"u1"}},)"
            R"({"channelId":"room1","messageId":"s2","user":{"appId":"app","userId":"u2"}}])");
  const std::vector<ChannelRequest> records = wire.channel.requestsOf("eventtracking");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].text.find(R"("event":"kelvo_clear")"), std::string::npos) << records[0].text;
  EXPECT_NE(records[0].text.find(R"(\"count\":2)"), std::string::npos) << records[0].text;
  EXPECT_NE(records[0].text.find(R"(\"type\":2)"), std::string::npos) << records[0].text;
}

// Each call here either sends nothing or sends without a report; the request counts after each
// step show which.
TEST_F(SessionOutgoing, ClearsThatSendOrReportNothing) {
  SignalWire wire;
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  wire.channel.clear();
  sendClear(session, 0, 0, {});  // no ids: nothing at all
  EXPECT_TRUE(wire.channel.requests().empty());
  sendClear(session, 3, 3, twoShapes());  // specific/specific: sent, not reported
  sendClear(session, 0, 0, twoShapes(), "resource");  // not objects: sent, not reported
  EXPECT_EQ(wire.channel.requestsOf("clear").size(), 2u);
  EXPECT_TRUE(wire.channel.requestsOf("eventtracking").empty());
  // After local mode is set, a clear that would otherwise be sent sends nothing, so the count
  // stays at 2.
  ASSERT_EQ(session.setLocalMode(true), 0);  // local mode before the join result: nothing
  sendClear(session, 0, 0, twoShapes());
  EXPECT_EQ(wire.channel.requestsOf("clear").size(), 2u);
}

// Joined again after a leave with "tavrix": a new engine with the user, role, local mode and
// scaling mode; the open window closed on the old engine and opened on the new one.
TEST_F(SessionOutgoing, TavrixRejoinRecreatesTheEngineAndMovesTheWindow) {
  // Tavrix must be on before the session joins for the rejoin to build a new engine.
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  SignalWire wire(true);
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.setUserInfo({"app", "u1", "Name"}), 0);
  ASSERT_EQ(session.setRoleType(0), 0);
  int window = 0;
  // An open window exists before the first join, so the test can watch it move from the old engine
  // to the new one.
  session.window().setHandle(&window);
  ASSERT_EQ(session.join("room1", false), 0);  // the first engine is still fresh
  ASSERT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  IOrvaneWbEngine* first = session.engine();
  ASSERT_EQ(session.leave(0), 0);
  ASSERT_EQ(session.onLeaveResult(wire.lastAnswer("leave"), true, 0), 0);
  // Clears the record, so only the second join's engine calls are in the order checked below.
  RecordingEngine::instance().clear();

  ASSERT_EQ(session.join("room1", false), 0);
  IOrvaneWbEngine* second = session.engine();
  ASSERT_NE(second, first);
  std::vector<std::string> order;
  // Each entry is the call name plus its first argument, which for these calls is the engine's
  // pointer text, so old and new engines can be told apart.
  for (const EngineCall& call : RecordingEngine::instance().calls()) {
    order.push_back(call.name + (call.args.empty() ? "" : " " + call.args[0]));
  }
  const std::string oldText = pointerText(first);
  const std::string newText = pointerText(second);
  // Gives order.size() for an absent entry, so each EXPECT_LT against the size checks that the
  // call was made.
  const auto position = [&](const std::string& entry) {
    return std::find(order.begin(), order.end(), entry) - order.begin();
  };
  // The window is removed from the old engine before it is added to the new one.
  EXPECT_LT(position("removeWhiteBoardView " + oldText), position("addWhiteBoardView " + newText));
  EXPECT_LT(position("addWhiteBoardView " + newText), static_cast<long>(order.size()));
  EXPECT_LT(position("setUserName " + newText), static_cast<long>(order.size()));
  EXPECT_LT(position("destroyOrvaneWbEngine " + oldText), static_cast<long>(order.size()));
  const std::vector<EngineCall> names = RecordingEngine::instance().callsOf("setUserName");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].args, (std::vector<std::string>{newText, "u1", "app", "Name"}));
  bool roleGiven = false;
  // The role reaches the new engine as setOption with option 3 and value 0, the form the
  // operations table expects for setRoleType.
  for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption")) {
    roleGiven = roleGiven || (call.args[0] == "3" && call.args[1] == "0");
  }
  EXPECT_TRUE(roleGiven);
  // A rejoin keeps the engine.
  ASSERT_EQ(session.leave(1), 0);
  ASSERT_EQ(session.join("room1", true), 0);
  EXPECT_EQ(session.engine(), second);
}

// With tavrix, each list entry is a JSON string with a "userDTO" key, not a plain object with
// "user" as in the clear test above.
TEST_F(SessionOutgoing, TavrixClearListHoldsUserDtoTexts) {
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  SignalWire wire(true);
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  ASSERT_EQ(session.join("room1", false), 0);
  sendClear(session, 3, 3, {{{"u1", "app"}, "s1"}});
  const std::vector<ChannelRequest> clears = wire.channel.requestsOf("clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].text,
            R"(["{\"channelId\":\"room1\",\"messageId\":\"s1\",\"userDTO\":{\"appId\":\"app\",\"userId\":\"u1\"}}"])");
}

// Deliveries on a host thread while the sequence thread re-creates the engine: each delivery
// holds its engine, so none runs on a destroyed one (ASan sees it otherwise).
TEST_F(SessionOutgoing, DeliveriesDuringEngineRecreationUseALiveEngine) {
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  SignalWire wire(true);
  SignallingSession session("wb-1", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  std::atomic<bool> done{false};
  // The promise makes sure the host thread is delivering before the joins and leaves start.
  std::promise<void> started;
  std::thread host([&] {
    started.set_value();
    while (!done) {
      // Deliveries keep running through every join and leave until the loop below ends.
      session.onMessagesReceived("object", {"m"});
    }
  });
  started.get_future().wait();
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(session.join("room1", false), 0);
    ASSERT_EQ(session.leave(1), 0);
  }
  done = true;
  host.join();
  // Each of the 20 joins creates an engine, so at least 20 creations are recorded.
  EXPECT_GE(RecordingEngine::instance().callsOf("createOrvaneWbEngine").size(), 20u);
}

}  // namespace
}  // namespace kelvo::testing
