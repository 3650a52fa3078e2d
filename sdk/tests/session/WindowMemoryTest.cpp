// The window a whiteboard or annotation session opened follows it onto an engine re-created with
// "tavrix" (a join after a leave): closed on the old engine, opened on the new one in the form it
// was opened in. A window closed before the leave is not opened again.
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "engine/IOrvaneWbEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

class WindowMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  }
  void TearDown() override { KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false); }
};

std::unique_ptr<KelvoSessionBase> makeSession(int32_t type) {
  std::unique_ptr<KelvoSessionBase> session;
  if (type == kWhiteboardSessionType) {
    session = std::make_unique<KelvoSessionWhiteboard>("wb-1", 1280, 720);
  } else {
    session = std::make_unique<KelvoSessionAnnotation>("anno-1", false, 1);
  }
  session->init(type, nullptr);
  return session;
}

// Joined, left, and joined again: the second join runs on a new engine. Gives the engine's calls
// of that second join as "name engine argument".
std::vector<std::string> rejoinCalls(KelvoSessionBase& session, SignalWire& wire, IOrvaneWbEngine*& first,
                                     IOrvaneWbEngine*& second) {
  first = session.engine();
  EXPECT_EQ(session.join("room1", false), 0);
  EXPECT_EQ(session.onJoinResult(wire.lastAnswer("join"), true, "p1"), 0);
  EXPECT_EQ(session.leave(0), 0);
  EXPECT_EQ(session.onLeaveResult(wire.lastAnswer("leave"), true, 0), 0);
  RecordingEngine::instance().clear();
  EXPECT_EQ(session.join("room1", false), 0);
  second = session.engine();
  std::vector<std::string> calls;
  for (const std::string name : {"addWhiteBoardView", "removeWhiteBoardView"}) {
    for (const EngineCall& call : RecordingEngine::instance().callsOf(name)) {
      calls.push_back(name + " " + call.args[0] + " " + call.args[1]);
    }
  }
  return calls;
}

TEST_F(WindowMemory, TheOpenWindowMovesToTheReCreatedEngineInItsForm) {
  int handle = 0;
  struct Row {
    const char* name;
    int32_t type;
    std::function<int(KelvoSessionBase&)> open;
    std::string window;  // as the engine records it
  };
  const std::vector<Row> rows = {
      {"whiteboard by id", kWhiteboardSessionType, [](KelvoSessionBase& s) { return s.open("wb-view"); }, "wb-view"},
      {"whiteboard by handle", kWhiteboardSessionType, [&](KelvoSessionBase& s) { return s.open(&handle); },
       pointerText(&handle)},
      {"annotation by id", kAnnotationSessionType, [](KelvoSessionBase& s) { return s.open("an-view"); }, "an-view"},
      {"annotation by handle", kAnnotationSessionType, [&](KelvoSessionBase& s) { return s.open(&handle); },
       pointerText(&handle)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SignalWire wire(true);
    std::unique_ptr<KelvoSessionBase> session = makeSession(row.type);
    session->setSignalHandler(&wire.handler);
    ASSERT_EQ(row.open(*session), 0);
    IOrvaneWbEngine* first = nullptr;
    IOrvaneWbEngine* second = nullptr;
    const std::vector<std::string> calls = rejoinCalls(*session, wire, first, second);
    ASSERT_NE(first, second);
    EXPECT_EQ(calls, (std::vector<std::string>{"addWhiteBoardView " + pointerText(second) + " " + row.window,
                                               "removeWhiteBoardView " + pointerText(first) + " " + row.window}));
    // The session still knows its window: closing it removes it from the new engine.
    RecordingEngine::instance().clear();
    EXPECT_EQ(session->close(), 0);
    const std::vector<EngineCall> removed = RecordingEngine::instance().callsOf("removeWhiteBoardView");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].args, (std::vector<std::string>{pointerText(second), row.window}));
    session->setSignalHandler(nullptr);
  }
}

TEST_F(WindowMemory, AWindowClosedBeforeTheLeaveIsNotOpenedOnTheNewEngine) {
  for (int32_t type : {kWhiteboardSessionType, kAnnotationSessionType}) {
    SCOPED_TRACE(type);
    SignalWire wire(true);
    std::unique_ptr<KelvoSessionBase> session = makeSession(type);
    session->setSignalHandler(&wire.handler);
    ASSERT_EQ(session->open("view"), 0);
    ASSERT_EQ(session->close(), 0);
    IOrvaneWbEngine* first = nullptr;
    IOrvaneWbEngine* second = nullptr;
    EXPECT_TRUE(rejoinCalls(*session, wire, first, second).empty());
    EXPECT_NE(first, second);
    session->setSignalHandler(nullptr);
  }
}

}  // namespace
}  // namespace kelvo::testing
