// Messages in and out of a session: received lists, clears and status to the engine.
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "engine/IOrvaneWbEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionStates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// Each test starts with an empty recording engine, a 10000 ms check interval and kGrayTavrix
// turned off.
class SessionMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }
};

struct TypeCase {
  const char* type;
  int result;
  const char* kind;  // the engine's data type, or null when the engine is not called
};

// One session is reused for all cases, with the recording cleared between them. "clear" and
// "CLEAR" both map to data type 2, but "Object" and "" answer -1 without an engine call.
TEST_F(SessionMessages, ReceivedListsReachTheEngineByMessageType) {
  const TypeCase cases[] = {
      {"object", 0, "0"}, {"resource", 0, "1"}, {"clear", 0, "2"}, {"CLEAR", 0, "2"},
      {"snapshot", 0, "3"}, {"Object", -1, nullptr}, {"", -1, nullptr},
  };
  SignallingSession session("wb-1", kWhiteboardSessionType);
  for (const TypeCase& c : cases) {
    RecordingEngine::instance().clear();
    // Both message texts are passed after the data type, in the order given.
    EXPECT_EQ(session.onMessagesReceived(c.type, {"m1", "m2"}), c.result) << c.type;
    const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("onDataListReceived");
    if (c.kind == nullptr) {
      EXPECT_TRUE(calls.empty()) << c.type;
    } else {
      ASSERT_EQ(calls.size(), 1u) << c.type;
      EXPECT_EQ(calls[0].args, (std::vector<std::string>{c.kind, "m1", "m2"})) << c.type;
    }
  }
}

// The first two clears reach the engine with their first two texts turned into numbers. "specific"
// and "self" give 3 and 2, while "others" and the unknown "bogus" both give 1. "everything"
// answers -1 and makes no call.
TEST_F(SessionMessages, ReceivedClearsReachTheEngineWithTheirTypes) {
  SignallingSession session("wb-1", kWhiteboardSessionType);
  EXPECT_EQ(session.onClearReceived("specific", "self", "object", "u1", "app", {"s1", "s2"}), 0);
  EXPECT_EQ(session.onClearReceived("others", "bogus", "object", "u1", "app", {}), 0);
  EXPECT_EQ(session.onClearReceived("everything", "all", "object", "u1", "app", {}), -1);
  const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("onDataClearReceived");
  ASSERT_EQ(calls.size(), 2u);
  // After the two numbers come the third, fourth and fifth texts unchanged, then the ids list.
  EXPECT_EQ(calls[0].args, (std::vector<std::string>{"3", "2", "object", "u1", "app", "s1", "s2"}));
  EXPECT_EQ(calls[1].args, (std::vector<std::string>{"1", "1", "object", "u1", "app"}));
}

// When engine creation fails, each of the four deliveries answers -1.
TEST_F(SessionMessages, WithoutEngineDeliveriesGiveMinusOne) {
  RecordingEngine::instance().scriptResult("createOrvaneWbEngine", -1);
  SignallingSession session("wb-1", kWhiteboardSessionType);
  EXPECT_EQ(session.onMessagesReceived("object", {"m"}), -1);
  EXPECT_EQ(session.onClearReceived("all", "all", "object", "u", "a", {}), -1);
  EXPECT_EQ(session.onStatusSync(true), -1);
  unsigned char data[] = {'x'};
  EXPECT_EQ(session.onDataReceived(data, 1), -1);
}

TEST_F(SessionMessages, DataReachesTheEngineUnchanged) {
  SignallingSession session("wb-1", kWhiteboardSessionType);
  unsigned char data[] = {'a', 'b', 'c'};
  RecordingEngine::instance().scriptResult("onDataReceived", 102);
  // Only the first 2 of the 3 bytes are passed, so the engine sees "ab". Its 102 comes back as
  // kKelvoEngineBusy.
  EXPECT_EQ(session.onDataReceived(data, 2), kKelvoEngineBusy);
  const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("onDataReceived");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], "ab");
}

TEST_F(SessionMessages, StatusSyncReachesTheEngine) {
  SignallingSession session("wb-1", kWhiteboardSessionType);
  EXPECT_EQ(session.onStatusSync(true), 0);
  const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("onWhiteboardSynced");
  ASSERT_EQ(calls.size(), 1u);
  // The true flag reaches the engine as "1".
  EXPECT_EQ(calls[0].args[0], "1");
}

}  // namespace
}  // namespace kelvo::testing
