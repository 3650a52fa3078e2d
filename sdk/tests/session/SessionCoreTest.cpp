// The session core against the recording engine stand-in: where operations run, the gray values
// a session reads, engine creation and document ids.
#include "session/DeliveringSession.h"

#include "RecordingEngine.h"
#include "codes/KelvoConversions.h"
#include "engine/IOrvaneWbEngine.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoDocIdGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <future>
#include <set>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace kelvo::testing {
namespace {

// Each test starts with an empty recording engine and a 10000 ms check interval. The two draw
// limits are cleared, so a session sends setOption only when a test sets one of them.
class SessionCore : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawPointNum, "");
  }
};

// refresh is scripted to -4. The waited call must return that value unchanged from the lambda, and
// the engine must see the call on a thread other than the test's.
TEST_F(SessionCore, AWaitingOperationRunsOnTheSequenceThreadAndGivesTheEngineResult) {
  DeliveringSession session("wb-1");
  RecordingEngine::instance().scriptResult("refresh", -4);
  bool onSequence = false;
  const int result = session.runOnSequenceWaiting([&] {
    onSequence = session.inSequenceThread();
    return session.engine()->refresh();
  });
  EXPECT_EQ(result, -4);
  EXPECT_TRUE(onSequence);
  const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("refresh");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

// The posted lambda blocks on a future that is released only after the result is checked. That
// proves the 0 comes back before the operation has even started its work.
TEST_F(SessionCore, APostedOperationReturnsZeroAtOnceAndRunsOnTheSequenceThread) {
  DeliveringSession session("wb-1");
  std::promise<std::thread::id> ran;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The operation fails and cannot even finish before the caller has its answer.
  const int result = session.runOnSequencePosted([&] {
    // This wait ends only when release.set_value runs, which comes after the EXPECT on the result.
    // If the call were waited, the test would hang here.
    released.wait();
    ran.set_value(std::this_thread::get_id());
    return -1;
  });
  EXPECT_EQ(result, 0);
  release.set_value();
  const std::thread::id sequenceThread = ran.get_future().get();
  EXPECT_NE(sequenceThread, std::this_thread::get_id());
  // A later waited operation compares its thread id with the one the posted operation reported.
  // This shows both kinds of call run on the same sequence thread.
  bool same = false;
  session.runOnSequenceWaiting([&] {
    same = std::this_thread::get_id() == sequenceThread;
    return 0;
  });
  EXPECT_TRUE(same);
}

// When called from inside the sequence thread, a posted operation runs inline and returns its own
// -1, not 0. ranBeforeReturn confirms it finished before runOnSequencePosted returned.
TEST_F(SessionCore, OnTheSequenceThreadAPostedOperationRunsAtOnceWithItsOwnResult) {
  DeliveringSession session("wb-1");
  int inner = 0;
  bool ranBeforeReturn = false;
  session.runOnSequenceWaiting([&] {
    bool ran = false;
    inner = session.runOnSequencePosted([&] {
      ran = true;
      return -1;
    });
    ranBeforeReturn = ran;
    return 0;
  });
  EXPECT_EQ(inner, -1);
  EXPECT_TRUE(ranBeforeReturn);
}

TEST_F(SessionCore, AWaitingOperationFromTheSequenceThreadDoesNotWaitForItself) {
  DeliveringSession session("wb-1");
  // The inner waited call runs directly on the sequence thread. If it queued itself and waited,
  // the outer call would deadlock.
  const int result = session.runOnSequenceWaiting([&] { return session.runOnSequenceWaiting([] { return 7; }); });
  EXPECT_EQ(result, 7);
}

struct IntervalCase {
  const char* text;
  uint32_t expectedMs;
};

// Non-numbers, empty text, 0, negatives and anything over 86400000 fall back to 10000. Values from
// 1 to 99 are raised to 100, and 100 through 86400000 are kept. For example, "1" gives 100,
// "86400000" stays, and "86400001" gives 10000.
TEST_F(SessionCore, TheSequenceCheckIntervalFollowsItsRule) {
  const IntervalCase cases[] = {
      {"2500", 2500},   {"abc", 10000},       {"0", 10000},         {"-5", 10000},  {"1", 100},
      {"99", 100},      {"100", 100},         {"86400000", 86400000}, {"86400001", 10000},
      {"99999999999", 10000}, {"", 10000},
  };
  for (const IntervalCase& c : cases) {
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, c.text);
    // Each case makes a new session after its gray value is set, and reads the interval from that
    // session.
    DeliveringSession session("wb-1");
    EXPECT_EQ(session.sequenceCheckInterval(), c.expectedMs) << "text \"" << c.text << "\"";
  }
}

// A 100 ms interval makes the check fire soon after markJoined. call_once is needed because the
// check repeats and a promise can be set only once.
TEST_F(SessionCore, TheSequenceCheckRunsOnTheSequenceThreadOnceJoined) {
  KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "100");
  DeliveringSession session("wb-1");
  std::promise<bool> checked;
  std::once_flag once;
  session.onSequenceCheck([&] { std::call_once(once, [&] { checked.set_value(session.inSequenceThread()); }); });
  session.markJoined();
  EXPECT_TRUE(checked.get_future().get());
  // The callback is cleared before the session and the promise it captures go out of scope.
  session.onSequenceCheck(nullptr);
}

struct DrawLimitCase {
  const char* key;
  const char* text;
  int option;
  bool sent;
  int32_t value;
};

// A positive limit becomes one setOption(33 for duration, 34 for point count, value, "4"). Zero,
// negative and non-numeric text send nothing, and an oversized value is clamped. For example,
// "99999999999" is sent as INT32_MAX.
TEST_F(SessionCore, TheGrayDrawLimitsBecomeEngineOptions) {
  const DrawLimitCase cases[] = {
      {kGrayMaxDrawDuration, "3000", 33, true, 3000},
      {kGrayMaxDrawDuration, "0", 33, false, 0},
      {kGrayMaxDrawDuration, "-5", 33, false, 0},
      {kGrayMaxDrawDuration, "abc", 33, false, 0},
      {kGrayMaxDrawDuration, "99999999999", 33, true, INT32_MAX},
      {kGrayMaxDrawPointNum, "3000", 34, true, 3000},
      {kGrayMaxDrawPointNum, "0", 34, false, 0},
      {kGrayMaxDrawPointNum, "-5", 34, false, 0},
      {kGrayMaxDrawPointNum, "abc", 34, false, 0},
      {kGrayMaxDrawPointNum, "99999999999", 34, true, INT32_MAX},
  };
  for (const DrawLimitCase& c : cases) {
    // SetUp is called again for each case. It clears the recording and resets both limits, so only
    // the case's own key is set.
    SetUp();
    KelvoGrayConfig::instance().setStringValue(c.key, c.text);
    DeliveringSession session("wb-1");
    // The options are read straight after construction with no wait. So the setOption must already
    // be recorded by the time the constructor returns.
    const std::vector<EngineCall> options = RecordingEngine::instance().callsOf("setOption");
    if (!c.sent) {
      EXPECT_TRUE(options.empty()) << c.key << " \"" << c.text << "\"";
      continue;
    }
    ASSERT_EQ(options.size(), 1u) << c.key << " \"" << c.text << "\"";
    EXPECT_EQ(options[0].args, (std::vector<std::string>{std::to_string(c.option), std::to_string(c.value), "4"}))
        << c.key << " \"" << c.text << "\"";
  }
}

// sinkOf gives the sink the engine was created with. The test checks that it is the session, that
// args[0] is the session id, and that args[2] holds a non-null render proxy.
TEST_F(SessionCore, TheEngineIsMadeWithTheSessionAsSinkAndDestroyedOnTeardown) {
  IOrvaneWbEngine* engine = nullptr;
  {
    DeliveringSession session("wb-7");
    engine = session.engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(sinkOf(engine), static_cast<IOrvaneWbEngineSink*>(&session));
    const std::vector<EngineCall> created = RecordingEngine::instance().callsOf("createOrvaneWbEngine");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].args[0], "wb-7");
    EXPECT_NE(created[0].args[2], pointerText(nullptr));  // the render proxy
    // Nothing is destroyed while the session lives. The destroy call after the scope must name the
    // same engine pointer.
    EXPECT_TRUE(RecordingEngine::instance().callsOf("destroyOrvaneWbEngine").empty());
  }
  const std::vector<EngineCall> destroyed = RecordingEngine::instance().callsOf("destroyOrvaneWbEngine");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].args[0], pointerText(engine));
}

// createEngine runs on the sequence thread. The create and destroy calls, filtered in order, must
// show the second create before the only destroy, and that destroy must be of the first engine.
TEST_F(SessionCore, RecreatingTheEngineDestroysThePreviousOneAfterTheNewOneExists) {
  DeliveringSession session("wb-1");
  IOrvaneWbEngine* first = session.engine();
  session.runOnSequenceWaiting([&] {
    session.createEngine();
    return 0;
  });
  const std::vector<EngineCall> calls = RecordingEngine::instance().calls();
  std::vector<std::string> order;
  for (const EngineCall& call : calls) {
    if (call.name == "createOrvaneWbEngine" || call.name == "destroyOrvaneWbEngine") {
      order.push_back(call.name);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"createOrvaneWbEngine", "createOrvaneWbEngine", "destroyOrvaneWbEngine"}));
  EXPECT_EQ(RecordingEngine::instance().callsOf("destroyOrvaneWbEngine")[0].args[0], pointerText(first));
}

// A host thread calling through its reference while the sequence thread re-creates the engine:
// the old engine stays usable until that caller lets go, then goes on the sequence thread.
TEST_F(SessionCore, AnEngineSwappedOutUnderAHostCallerIsDestroyedAfterThatCaller) {
  DeliveringSession session("wb-1");
  // An EngineRef held by the host keeps the old engine alive across the swap. Only after reset is
  // its destruction posted to the sequence thread.
  KelvoEngineSlot::EngineRef held = session.engineRef();
  ASSERT_NE(held, nullptr);
  const std::string heldText = pointerText(held.get());
  session.runOnSequenceWaiting([&] {
    session.createEngine();
    return 0;
  });
  EXPECT_NE(session.engine(), held.get());
  EXPECT_TRUE(RecordingEngine::instance().callsOf("destroyOrvaneWbEngine").empty());
  // The held engine still answers refresh with 0 after the session has switched to the new one.
  EXPECT_EQ(held->refresh(), 0);  // still a live engine
  held.reset();
  // This waited no-op queues behind the posted destruction, so by the time it returns the destroy
  // has been recorded.
  session.runOnSequenceWaiting([] { return 0; });  // the posted destruction ran before this
  const std::vector<EngineCall> destroyed = RecordingEngine::instance().callsOf("destroyOrvaneWbEngine");
  ASSERT_EQ(destroyed.size(), 1u);
  EXPECT_EQ(destroyed[0].args[0], heldText);
  EXPECT_NE(destroyed[0].thread, std::this_thread::get_id());
}

// Engine creation is scripted to fail. engine() is null on both the host and the sequence thread.
// Even with a 3000 draw limit, no setOption goes out, and teardown sends no destroy.
TEST_F(SessionCore, ASessionWhoseEngineWasNotMadeSendsNoOptionsAndTearsDownCleanly) {
  RecordingEngine::instance().scriptResult("createOrvaneWbEngine", -1);
  KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "3000");
  {
    DeliveringSession session("wb-1");
    EXPECT_EQ(session.engine(), nullptr);
    EXPECT_EQ(session.runOnSequenceWaiting([&] { return session.engine() == nullptr ? -11 : 0; }), -11);
  }
  EXPECT_TRUE(RecordingEngine::instance().callsOf("setOption").empty());
  EXPECT_TRUE(RecordingEngine::instance().callsOf("destroyOrvaneWbEngine").empty());
}

// setToolType waits for the engine. The engine's 102 comes back as kKelvoEngineBusy, and the tool
// is sent as toEngineToolType(kToolPen) from the sequence thread.
TEST_F(SessionCore, SetToolTypeFromAHostThreadWaitsAndGivesTheEnginesRefusal) {
  DeliveringSession session("wb-1");
  RecordingEngine::instance().scriptResult("input.setDrawType", 102);  // the engine is busy
  EXPECT_EQ(session.setToolType(kToolPen), kKelvoEngineBusy);
  const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("input.setDrawType");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], std::to_string(toEngineToolType(kToolPen)));
  EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

// setLineWidth is posted and answers 0 at once. The engine then sees the width wrapped in a begin
// and end shape group, with all three calls off the test thread.
TEST_F(SessionCore, SetLineWidthFromAHostThreadAnswersZeroAtOnceAndRunsTheGroupOnTheSequenceThread) {
  DeliveringSession session("wb-1");
  EXPECT_EQ(session.setLineWidth(6), 0);
  session.runOnSequenceWaiting([] { return 0; });  // the posted operation ran before this one
  std::vector<std::string> inputCalls;
  for (const EngineCall& call : RecordingEngine::instance().calls()) {
    // rfind with position 0 only matches at the start of the name, so this keeps calls whose names
    // begin with "input.".
    if (call.name.rfind("input.", 0) == 0) {
      inputCalls.push_back(call.name);
      EXPECT_NE(call.thread, std::this_thread::get_id()) << call.name;
    }
  }
  EXPECT_EQ(inputCalls, (std::vector<std::string>{"input.onShapeActionGroupBegin", "input.setLineWidth",
                                                  "input.onShapeActionGroupEnd"}));
  EXPECT_EQ(RecordingEngine::instance().callsOf("input.setLineWidth")[0].args[0], "6");
}

// With the input controller lookup scripted to fail, a posted setLineWidth still answers 0 from
// the host. The same call made on the sequence thread answers -1, and the waited setToolType also
// gives -1.
TEST_F(SessionCore, WithoutAnInputControllerSetLineWidthAnswersZeroFromAHostThreadAndMinusOneOnTheSequenceThread) {
  DeliveringSession session("wb-1");
  RecordingEngine::instance().scriptResult("getWbExternalController", -1);
  EXPECT_EQ(session.setLineWidth(6), 0);
  EXPECT_EQ(session.runOnSequenceWaiting([&] { return session.setLineWidth(6); }), -1);
  EXPECT_EQ(session.setToolType(kToolPen), -1);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("input.setLineWidth").empty());
}

// With no engine, both the waited setToolType and setLineWidth run on the sequence thread answer
// kKelvoNoEngine.
TEST_F(SessionCore, WithoutAnEngineTheToolOperationsAnswerNoEngine) {
  RecordingEngine::instance().scriptResult("createOrvaneWbEngine", -1);
  DeliveringSession session("wb-1");
  EXPECT_EQ(session.setToolType(kToolPen), kKelvoNoEngine);
  EXPECT_EQ(session.runOnSequenceWaiting([&] { return session.setLineWidth(6); }), kKelvoNoEngine);
}

TEST_F(SessionCore, ANullIdIsEmpty) {
  DeliveringSession session(nullptr);
  EXPECT_EQ(session.uniqueId(), "");
}

// Eight ids must each be "doc" followed by digits only, with a value no larger than 4294967295. At
// least two of them must differ.
TEST_F(SessionCore, DocumentIdsAreDocFollowedByA32BitNumber) {
  DeliveringSession session("wb-1");
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const std::string id = session.newDocId();
    ASSERT_EQ(id.rfind("doc", 0), 0u) << id;
    const std::string digits = id.substr(3);
    ASSERT_FALSE(digits.empty());
    ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << id;
    EXPECT_LE(std::stoull(digits), 4294967295ull) << id;
    seen.insert(id);
  }
  EXPECT_GT(seen.size(), 1u);  // one seeded sequence, not one number again and again
}

// With no descriptor free the random device cannot be opened: the generator is made and draws its
// ids all the same (seeded otherwise), and two generators do not draw the same ids.
TEST_F(SessionCore, DocumentIdsAreDrawnWithoutAFreeDescriptor) {
  // The current descriptor limit is saved so it can be restored after the generators run.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup returns the lowest free descriptor number, which is closed again at once. Setting the soft
  // limit to that number means no new descriptor can be opened. For example, if 0 to 5 are open,
  // dup gives 6, and a limit of 6 allows only 0 to 5.
  const int lowestFree = ::dup(0);
  ::close(lowestFree);
  rlimit exhausted = saved;
  exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);
  bool threw = false;
  std::string first;
  std::string second;
  // The generators are built inside try, so a throw is counted rather than skipping the restore of
  // the limit below.
  try {
    KelvoDocIdGenerator one;
    KelvoDocIdGenerator two;
    first = one.next() + " " + one.next();
    second = two.next() + " " + two.next();
  } catch (...) {
    threw = true;
  }
  // The limit is restored before the EXPECTs, so later tests in the process can open files again.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_FALSE(threw);
  EXPECT_EQ(first.rfind("doc", 0), 0u) << first;
  // Two generators made under the same exhausted limit must not draw the same pair of ids.
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace kelvo::testing
