// The exported engine functions and the engine object, with the recording engine stand-in in
// place of the engine library.
#include "RecordingEngine.h"
#include "SdkLogLines.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoAnnotationImpl.h"
#include "session/KelvoChannelIdSlot.h"
#include "engine/KelvoLoggingSetup.h"
#include "engine/KelvoWhiteboardImpl.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

using namespace kelvo;
using kelvo::testing::RecordingEngine;
using kelvo::testing::SdkLogLines;

namespace {

class EngineObject : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing the shared recording first means callsOf in a case sees only calls made on behalf
    // of this case's engine.
    RecordingEngine::instance().clear();
    engine = createKelvoEngine();
    ASSERT_NE(engine, nullptr);
  }
  // Destroying through the address works even when the case has already destroyed the engine
  // itself: destroy leaves the variable null, and destroying a null variable returns 0.
  void TearDown() override { destroyKelvoEngine(&engine); }

  IKelvoEngine* engine = nullptr;
};

// The free function and the static member must both give exactly this text, compared by content
// and not by pointer.
TEST(EntryPoints, VersionText) {
  EXPECT_STREQ(getKelvoSdkVersion(), "1.5.5+886.0");
  EXPECT_STREQ(IKelvoEngine::getSdkVersion(), "1.5.5+886.0");
}

// Each row is traced through configKelvoLog: -5 and 0 give LS_VERBOSE, 3 gives LS_WARNING, and 6,
// 7 and 1000 all give LS_NONE, so nothing outside the range is rejected.
TEST(EntryPoints, LogLevelsOutsideTheRangeAreClamped) {
  const std::vector<std::pair<int, LoggingSeverity>> rows = {
      {-5, LS_VERBOSE}, {0, LS_VERBOSE}, {3, LS_WARNING}, {6, LS_NONE}, {7, LS_NONE}, {1000, LS_NONE}};
  for (const auto& [level, expected] : rows) {
    configKelvoLog(static_cast<LogLevel>(level), nullptr, 0);
    EXPECT_EQ(LogMessage::GetLogToDebug(), expected) << "level " << level;
  }
  // The member form clamps in the same way: -1 with an empty path returns 0 and leaves the debug
  // level at LS_VERBOSE.
  EXPECT_EQ(IKelvoEngine::configLogging(static_cast<LogLevel>(-1), "", 0), 0);
  EXPECT_EQ(LogMessage::GetLogToDebug(), LS_VERBOSE);
  // Logging is turned off again so that later cases in the same process do not start at the
  // verbose level left by the rows above.
  configKelvoLog(kLogNone, nullptr, 0);
}

// Runs in a fresh process, so its engines are the first of the process.
TEST(EntryPoints, EightThreadsCreatingEnginesWriteOneGlobalInitLine) {
  // The threadsafe style runs the child block in a newly started process, so the one-time global
  // init line can only come from these eight engines.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SdkLogLines lines;
        std::vector<IKelvoEngine*> engines(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < engines.size(); ++i) {
          // Each thread writes only its own slot of the vector, so the slots need no lock.
          threads.emplace_back([&engines, i] { engines[i] = createKelvoEngine(); });
        }
        for (std::thread& thread : threads) {
          // All threads are joined before counting, so every create line is already in the
          // collector.
          thread.join();
        }
        const size_t initLines = lines.count("IKelvoEngine GlobalInit sdk version: 1.5.5+886.0");
        const size_t createLines = lines.count("IKelvoEngine::create engine: ");
        for (IKelvoEngine*& created : engines) {
          // The child reports only through its exit code: 0 means exactly one init line and eight
          // create lines.
          destroyKelvoEngine(&created);
        }
        std::exit(initLines == 1 && createLines == 8 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Destroying a null variable, or passing no address at all, returns 0. A live engine is destroyed,
// and the caller's variable is set to null.
TEST(EntryPoints, DestroyAcceptsNullAndClearsTheVariable) {
  IKelvoEngine* none = nullptr;
  EXPECT_EQ(destroyKelvoEngine(&none), 0);
  EXPECT_EQ(destroyKelvoEngine(nullptr), 0);
  IKelvoEngine* first = createKelvoEngine();
  IKelvoEngine* second = createKelvoEngine();
  EXPECT_NE(first, second);
  EXPECT_EQ(destroyKelvoEngine(&first), 0);
  EXPECT_EQ(first, nullptr);
  // The static destroy also clears the variable it is given.
  EXPECT_EQ(IKelvoEngine::destroy(second), 0);
  EXPECT_EQ(second, nullptr);
}

// A second create with the same id returns the stored object. The constructor line appears once
// with the first size, 800 by 600, and 1024 appears in no line.
TEST_F(EngineObject, SameIdGivesTheSameObjectAndTheSecondSizeIsIgnored) {
  SdkLogLines lines;
  IKelvoWhiteboard* first = engine->createWhiteboard({"wb", 800, 600});
  IKelvoWhiteboard* second = engine->createWhiteboard({"wb", 1024, 768});
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(engine->getWhiteboard("wb"), first);
  EXPECT_EQ(lines.count("KelvoWhiteboardImpl::ctor, WBConfig: { whiteboardId: wb, width: 800, height: 600 }"), 1u);
  EXPECT_EQ(lines.count("width: 1024"), 0u);

  // Annotations are kept apart from whiteboards, so the id "wb" can name one of each, as two
  // distinct objects.
  IKelvoAnnotation* annotation = engine->createAnnotation({"wb", true, 0});
  ASSERT_NE(annotation, nullptr);
  // Here too the stored annotation comes back, and the second config is dropped.
  EXPECT_EQ(engine->createAnnotation({"wb", false, 1}), annotation);
  EXPECT_EQ(engine->getAnnotation("wb"), annotation);
  EXPECT_NE(static_cast<void*>(annotation), static_cast<void*>(first));
}

TEST_F(EngineObject, NullOrEmptyIdsGiveNullAndCreateNothing) {
  SdkLogLines lines;
  EXPECT_EQ(engine->createWhiteboard({nullptr, 1, 1}), nullptr);
  EXPECT_EQ(engine->createWhiteboard({"", 1, 1}), nullptr);
  EXPECT_EQ(engine->createAnnotation({nullptr, false, 0}), nullptr);
  EXPECT_EQ(engine->createAnnotation({"", false, 0}), nullptr);
  EXPECT_EQ(engine->getWhiteboard(nullptr), nullptr);
  EXPECT_EQ(engine->getWhiteboard(""), nullptr);
  EXPECT_EQ(engine->getAnnotation(nullptr), nullptr);
  EXPECT_EQ(engine->getWhiteboard("never"), nullptr);
  // "Impl::ctor" matches the constructor line of either type, so a count of zero means no object
  // was built by any call above.
  EXPECT_EQ(lines.count("Impl::ctor"), 0u);
  // Only the null id is logged with the word nullptr, and exactly once across these lookups.
  EXPECT_EQ(lines.count("KelvoEngineImpl::getWhiteboard, whiteboardId: nullptr"), 1u);
  std::string identity = "unchanged";
  // An empty channel id finds nothing and leaves the output string untouched.
  EXPECT_EQ(static_cast<KelvoEngineImpl*>(engine)->findObjectTypeByChannelId("", identity), kFoundNone);
  EXPECT_EQ(identity, "unchanged");
}

// A null path is refused with -3 before it reaches the cache manager. The empty path and a real
// path are both forwarded, in call order.
TEST_F(EngineObject, CachePathReachesTheCacheManager) {
  EXPECT_EQ(engine->setCachePath(nullptr), -3);
  EXPECT_EQ(engine->setCachePath(""), 0);
  EXPECT_EQ(engine->setCachePath("/tmp/kelvo-cache"), 0);
  const auto calls = RecordingEngine::instance().callsOf("setLocalTempPath");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, std::vector<std::string>{""});
  EXPECT_EQ(calls[1].args, std::vector<std::string>{"/tmp/kelvo-cache"});
}

// The engine owns what it created: destroying it runs both whiteboard destructors, the annotation
// destructor and the cache manager destructor once each.
TEST_F(EngineObject, ObjectsAreReleasedWithTheEngine) {
  SdkLogLines lines;
  engine->createWhiteboard({"a", 1, 1});
  engine->createWhiteboard({"b", 1, 1});
  engine->createAnnotation({"a", false, 0});
  destroyKelvoEngine(&engine);
  EXPECT_EQ(lines.count("KelvoWhiteboardImpl::dtor"), 2u);
  EXPECT_EQ(lines.count("KelvoAnnotationImpl::dtor"), 1u);
  EXPECT_EQ(RecordingEngine::instance().callsOf("~OrvaneCacheMgr").size(), 1u);
}

// Before the annotation joins, the whiteboard owns "room". Once both hold the channel, the
// annotation is reported. A miss returns kFoundNone and leaves identity at its last value, "an".
TEST_F(EngineObject, AnnotationsAreFoundFirstByChannel) {
  auto* impl = static_cast<KelvoEngineImpl*>(engine);
  auto* whiteboard = static_cast<KelvoWhiteboardImpl*>(engine->createWhiteboard({"wb", 1, 1}));
  auto* annotation = static_cast<KelvoAnnotationImpl*>(engine->createAnnotation({"an", false, 0}));
  whiteboard->channelIdSlot().set("room");
  std::string identity;
  EXPECT_EQ(impl->findObjectTypeByChannelId("room", identity), kFoundWhiteboard);
  EXPECT_EQ(identity, "wb");
  annotation->channelIdSlot().set("room");
  EXPECT_EQ(impl->findObjectTypeByChannelId("room", identity), kFoundAnnotation);
  EXPECT_EQ(identity, "an");
  EXPECT_STREQ(annotation->getChannelId(), "room");
  EXPECT_EQ(impl->findObjectTypeByChannelId("other", identity), kFoundNone);
  EXPECT_EQ(identity, "an");
}

// Each render entry point must reach its engine counterpart once, in call order, with the same
// pointers, including a null one.
TEST(EntryPoints, RenderCallsPassThroughUnchanged) {
  RecordingEngine::instance().clear();
  int component = 0;
  int window = 0;
  initKelvoRender(&component);
  onKelvoSurfaceCreated(&component, &window);
  onKelvoSurfaceChanged(&component, &window);
  onKelvoSurfaceDestroyed(&component, nullptr);
  onKelvoTouchEvent(&component, &window);
  using kelvo::testing::pointerText;
  const std::string c = pointerText(&component);
  const std::string w = pointerText(&window);
  const auto calls = RecordingEngine::instance().calls();
  ASSERT_EQ(calls.size(), 5u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
      {"initOrvaneRender", {c}},
      {"onOrvaneSurfaceCreated", {c, w}},
      {"onOrvaneSurfaceChanged", {c, w}},
      {"onOrvaneSurfaceDestroyed", {c, pointerText(nullptr)}},
      {"onOrvaneTouchEvent", {c, w}},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[i].name, expected[i].first);
    EXPECT_EQ(calls[i].args, expected[i].second) << calls[i].name;
    // The recorded thread must be this one, so no call is moved to another thread.
    EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
  }
}

}  // namespace
