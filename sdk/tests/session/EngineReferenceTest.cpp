// Host-thread operations and drawer calls hold the engine they call: an engine re-created with
// "tavrix" while a caller is inside the old one is destroyed only once that caller let go, and the
// settings a host thread changes meanwhile reach the new engine soundly (ThreadSanitizer checks the
// fields). The recording stand-in holds the caller inside the engine call with a hook.
#include "session/SignallingSession.h"

#include "RecordingEngine.h"
#include "codes/KelvoConversions.h"
#include "drawer/KelvoWbDrawerImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

class EngineReference : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGraySequenceCheckInterval, "10000");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  }
  void TearDown() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }
};

size_t destroysOf(const std::string& engine) {
  size_t count = 0;
  for (const EngineCall& call : RecordingEngine::instance().callsOf("destroyOrvaneWbEngine")) {
    count += call.args.at(0) == engine ? 1 : 0;
  }
  return count;
}

// Set on the thread that plays the host caller, so the hook holds that thread only.
thread_local bool tHostCaller = false;

// Holds the host caller (only it, and once) inside the named engine call until release().
class HeldCall {
 public:
  explicit HeldCall(const char* call) : call_(call), proceeding_(proceed_.get_future().share()) {
    RecordingEngine::instance().setHook(call_, [this] {
      if (tHostCaller && !held_.exchange(true)) {
        inside_.set_value();
        proceeding_.wait();
      }
    });
  }
  ~HeldCall() { RecordingEngine::instance().setHook(call_, nullptr); }
  HeldCall(const HeldCall&) = delete;
  HeldCall& operator=(const HeldCall&) = delete;
  void waitInside() { inside_.get_future().wait(); }
  void release() { proceed_.set_value(); }

 private:
  const char* call_;
  std::promise<void> inside_;
  std::promise<void> proceed_;
  std::shared_future<void> proceeding_;
  std::atomic<bool> held_{false};
};

// The session a row runs on: the plain signalling session, or a whiteboard or annotation.
enum class Kind { kPlain, kWhiteboard, kAnnotation };

std::unique_ptr<KelvoSessionBase> makeSession(Kind kind) {
  switch (kind) {
    case Kind::kWhiteboard: {
      auto session = std::make_unique<KelvoSessionWhiteboard>("wb-race", 1280, 720);
      session->init(kWhiteboardSessionType, nullptr);
      return session;
    }
    case Kind::kAnnotation: {
      auto session = std::make_unique<KelvoSessionAnnotation>("an-race", false, 0);
      session->init(kAnnotationSessionType, nullptr);
      return session;
    }
    case Kind::kPlain:
      break;
  }
  return std::make_unique<SignallingSession>("wb-race", kWhiteboardSessionType);
}

KelvoSessionWhiteboard& board(KelvoSessionBase& s) { return static_cast<KelvoSessionWhiteboard&>(s); }
KelvoSessionAnnotation& annotation(KelvoSessionBase& s) { return static_cast<KelvoSessionAnnotation&>(s); }

using SessionCall = std::function<void(KelvoSessionBase&, KelvoWbDrawer&)>;

struct RaceRow {
  const char* name;
  Kind kind;
  // The engine call the caller is held in.
  const char* heldIn;
  SessionCall call;
  // Runs before the first join (a window to close, say).
  std::function<void(KelvoSessionBase&)> prepare = nullptr;
};

std::vector<RaceRow> raceRows() {
  static const float kPdfSizes[4] = {100, 200, 100, 200};
  static const char* const kUrls[1] = {"http://localhost/p1.png"};
  const std::string dir = std::filesystem::temp_directory_path().string();
  const auto openWindow = [](KelvoSessionBase& s) { s.open("race-view"); };
  return {
      {"getZoomScale", Kind::kPlain, "getWhiteboardViewInfo", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.getZoomScale(); }},
      {"setZoomScale", Kind::kPlain, "setWhiteboardViewZoomRatio",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.setZoomScale(2); }},
      {"canUndo", Kind::kPlain, "input.getUndoRedoStatus", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.canUndo(); }},
      {"getToolType", Kind::kPlain, "input.getDrawType", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.getToolType(); }},
      {"addPage", Kind::kPlain, "getOption", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.addPage(true); }},
      {"gotoPage", Kind::kPlain, "input.selectWbPage", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.gotoPage(2); }},
      {"startShareVision", Kind::kPlain, "startVisionShare",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.startShareVision(); }},
      {"switchDoc", Kind::kPlain, "switchWhiteboardFile", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.switchDoc("doc1"); }},
      {"getDocIds", Kind::kPlain, "getWhiteboardFileCount",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.getDocIds([](void*, const char*) {}, nullptr); }},
      {"setLocalMode", Kind::kPlain, "setOption", [](KelvoSessionBase& s, KelvoWbDrawer&) { s.setLocalMode(true); }},
      {"drawer.pan", Kind::kPlain, "updateWhiteboardViewWithOffset",
       [](KelvoSessionBase&, KelvoWbDrawer& d) { d.pan(0, 0, 4, 4); }},
      {"drawer.touchBegin", Kind::kPlain, "input.getDrawType",
       [](KelvoSessionBase&, KelvoWbDrawer& d) { d.touchBegin(1, 1); }},
      {"drawer.eraseBegin", Kind::kPlain, "getOption", [](KelvoSessionBase&, KelvoWbDrawer& d) { d.eraseBegin(1, 1, 5); }},
      // The whiteboard's own operations.
      {"whiteboard.clearContents", Kind::kWhiteboard, "clearWhiteBoard",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).clearContents(true, 0); }},
      {"whiteboard.snapshot", Kind::kWhiteboard, "input.snapshot",
       [dir](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).snapshot(1, dir.c_str()); }},
      {"whiteboard.setBackgroundColor", Kind::kWhiteboard, "input.setBgColor",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).setBackgroundColor(0, 0, 1, 1); }},
      {"whiteboard.insertImage", Kind::kWhiteboard, "input.onImageDraw",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).insertImage("/tmp/a.png", "url"); }},
      {"whiteboard.createDoc", Kind::kWhiteboard, "addWhiteboardFile",
       [](KelvoSessionBase& s, KelvoWbDrawer&) {
         board(s).createDoc("doc1", KelvoDocDesc{0, nullptr, kUrls, 1, nullptr}, true);
       }},
      {"whiteboard.onPdfLoadComplete", Kind::kWhiteboard, "onPdfLoadComplete",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).onPdfLoadComplete("pdf1", kPdfSizes, 4); }},
      {"whiteboard.onPdfSnapshotComplete", Kind::kWhiteboard, "onPdfSnapshotComplete",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { board(s).onPdfSnapshotComplete("pdf1", "/tmp/p.png"); }},
      {"whiteboard.open", Kind::kWhiteboard, "addWhiteBoardView",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.open("race-view"); }},
      {"whiteboard.close", Kind::kWhiteboard, "removeWhiteBoardView",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.close(); }, openWindow},
      // The annotation's own operations.
      {"annotation.open", Kind::kAnnotation, "addWhiteBoardView",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.open("race-view"); }},
      {"annotation.close", Kind::kAnnotation, "removeWhiteBoardView",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { s.close(); }, openWindow},
      {"annotation.clearContents", Kind::kAnnotation, "clearWhiteBoard",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { annotation(s).clearContents(true, 0); }},
      {"annotation.snapshot", Kind::kAnnotation, "input.snapshot",
       [dir](KelvoSessionBase& s, KelvoWbDrawer&) { annotation(s).snapshot(dir.c_str()); }},
      {"annotation.setAspectSize", Kind::kAnnotation, "setOption",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { annotation(s).setAspectSize(16, 9); }},
      {"annotation.setWindowPos", Kind::kAnnotation, "setOption",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { annotation(s).setWindowPos(0, 0, 640, 360); }},
      {"annotation.setRecvMode", Kind::kAnnotation, "setOption",
       [](KelvoSessionBase& s, KelvoWbDrawer&) { annotation(s).setRecvMode(true); }},
  };
}

// A caller is held inside the first engine while a join re-creates it: the old engine outlives the
// re-creation and goes once the caller returns, on the sequence thread.
TEST_F(EngineReference, AReCreationDestroysTheOldEngineOnlyAfterItsCallerLetGo) {
  for (const RaceRow& row : raceRows()) {
    SCOPED_TRACE(row.name);
    RecordingEngine::instance().clear();
    SignalWire wire(true);
    std::unique_ptr<KelvoSessionBase> session = makeSession(row.kind);
    session->setSignalHandler(&wire.handler);
    KelvoWbDrawerImpl drawer(session->engineLink());
    if (row.prepare) {
      row.prepare(*session);
    }
    ASSERT_EQ(session->join("room1", false), 0);
    ASSERT_EQ(session->leave(1), 0);  // the next join makes a new engine
    const std::string first = pointerText(session->engine());

    HeldCall held(row.heldIn);
    std::thread caller([&] {
      tHostCaller = true;
      row.call(*session, drawer);
    });
    held.waitInside();
    const int joined = session->join("room1", false);
    const std::string second = pointerText(session->engine());
    const size_t destroyedUnderCaller = destroysOf(first);
    held.release();
    caller.join();
    ASSERT_EQ(joined, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(destroyedUnderCaller, 0u);
    // The caller's release handed the destruction to the sequence loop; a waiting call runs after it.
    session->runOnSequenceWaiting([] { return 0; });
    const std::vector<EngineCall> destroys = RecordingEngine::instance().callsOf("destroyOrvaneWbEngine");
    ASSERT_EQ(destroysOf(first), 1u);
    EXPECT_EQ(destroys.back().thread, session->sequenceThreadId());
    session->setSignalHandler(nullptr);
  }
}

// A drawer call held inside the engine while the session goes: the teardown waits for it, so the
// engine is destroyed after the call's last engine use, and the drawer then answers -11.
TEST_F(EngineReference, TeardownWaitsForADrawerCallInsideTheEngine) {
  SignalWire wire(true);
  auto session = std::make_unique<SignallingSession>("wb-teardown", kWhiteboardSessionType);
  session->setSignalHandler(&wire.handler);
  KelvoWbDrawerImpl drawer(session->engineLink());
  const std::string engine = pointerText(session->engine());
  HeldCall held("input.getDrawType");
  RecordingEngine::instance().scriptResult("input.getDrawType", 1);  // select: the point is looked up next
  std::thread caller([&] {
    tHostCaller = true;
    EXPECT_EQ(drawer.touchBegin(1, 1), -1);  // no shape under the point
  });
  held.waitInside();
  std::thread destroyer([&] { session.reset(); });
  // The destroying thread cannot finish while the call holds the engine; let it go.
  held.release();
  caller.join();
  destroyer.join();
  std::vector<std::string> order;
  for (const EngineCall& call : RecordingEngine::instance().calls()) {
    order.push_back(call.name);
  }
  const auto destroyAt = std::find(order.begin(), order.end(), "destroyOrvaneWbEngine");
  const auto lastUse = std::find(order.rbegin(), order.rend(), "input.onShapeSelect");
  ASSERT_NE(destroyAt, order.end());
  ASSERT_NE(lastUse, order.rend());
  EXPECT_LT(order.rend() - lastUse - 1, destroyAt - order.begin());
  EXPECT_EQ(destroysOf(engine), 1u);
  EXPECT_EQ(drawer.pan(0, 0, 1, 1), -11);
}

// Joins and leaves 20 times, each join re-creating the engine, while a host thread calls change
// with a growing count; returns once that thread has stopped.
void reCreateWhileAHostThreadChanges(KelvoSessionBase& session, const std::function<void(int)>& change) {
  std::atomic<bool> done{false};
  std::promise<void> started;
  std::thread host([&] {
    started.set_value();
    for (int i = 0; !done; ++i) {
      change(i);
    }
  });
  started.get_future().wait();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(session.join("room1", false), 0);
    EXPECT_EQ(session.leave(1), 0);
  }
  done = true;
  host.join();
}

// The scaling mode a host thread sets while the sequence loop re-creates engines: each new engine
// gets a mode that was set, and after the last change the next one gets that change.
TEST_F(EngineReference, ScalingModeSetDuringReCreationsReachesTheNextEngine) {
  SignalWire wire(true);
  SignallingSession session("wb-scaling", kWhiteboardSessionType);
  session.setSignalHandler(&wire.handler);
  reCreateWhileAHostThreadChanges(session, [&session](int i) {
    session.setScalingMode(static_cast<KelvoScalingMode>(i % 2));
    session.setLocalMode(i % 2 == 0);
    session.setUserInfo({"app", i % 2 == 0 ? "u1" : "u2", "Name"});
  });
  ASSERT_EQ(session.setScalingMode(static_cast<KelvoScalingMode>(1)), 0);
  RecordingEngine::instance().clear();
  ASSERT_EQ(session.join("room1", false), 0);
  std::vector<std::string> scaling;
  for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption")) {
    if (call.args.at(0) == std::to_string(kOptionWbScalingMode)) {
      scaling.push_back(call.args.at(1));
    }
  }
  ASSERT_FALSE(scaling.empty());
  const std::string expected = std::to_string(toEngineScalingMode(static_cast<KelvoScalingMode>(1)));
  for (const std::string& mode : scaling) {
    EXPECT_EQ(mode, expected);
  }
}

// An annotation's host thread moves, sizes and switches the annotation while the sequence loop
// re-creates engines from its configuration: each engine is made from a configuration written
// whole, and after the last change the next engine is made with it.
TEST_F(EngineReference, AnnotationSettingsSetDuringReCreationsReachTheNextEngine) {
  SignalWire wire(true);
  KelvoSessionAnnotation session("an-settings", false, 0);
  session.init(kAnnotationSessionType, nullptr);
  session.setSignalHandler(&wire.handler);
  reCreateWhileAHostThreadChanges(session, [&session](int i) {
    session.setAspectSize(100 + i % 7, 50 + i % 5);
    session.setWindowPos(0, 0, static_cast<float>(200 + i % 3), 100);
    session.setRecvMode(i % 2 == 0);
  });
  ASSERT_EQ(session.setRecvMode(true), 0);
  ASSERT_EQ(session.setAspectSize(16, 9), 0);
  RecordingEngine::instance().clear();
  ASSERT_EQ(session.join("room1", false), 0);
  const std::vector<EngineCall> created = RecordingEngine::instance().callsOf("createOrvaneWbEngine.config");
  ASSERT_EQ(created.size(), 1u);
  // 16 x 9, the receive ratio mode 3, no local rendering, zoom on.
  EXPECT_EQ(created[0].args, (std::vector<std::string>{"16", "9", "3", "0", "1"}));
  session.setSignalHandler(nullptr);
}

// Two host threads make a view at once: exactly one gets it.
TEST_F(EngineReference, OnlyOneOfTwoRacingCreateViewCallsGetsAView) {
  SignallingSession session("wb-view", kWhiteboardSessionType);
  int containers[2] = {0, 0};
  KelvoView* made[2] = {nullptr, nullptr};
  std::promise<void> go;
  std::shared_future<void> going = go.get_future().share();
  std::vector<std::thread> hosts;
  for (int i = 0; i < 2; ++i) {
    hosts.emplace_back([&, i] {
      going.wait();
      made[i] = session.createView(&containers[i], false);
    });
  }
  go.set_value();
  for (std::thread& host : hosts) {
    host.join();
  }
  EXPECT_EQ((made[0] != nullptr ? 1 : 0) + (made[1] != nullptr ? 1 : 0), 1);
  EXPECT_EQ(session.destroyView(), 0);
  EXPECT_EQ(session.getView()->container, nullptr);
  EXPECT_NE(session.createView(&containers[0], false), nullptr);
}

}  // namespace
}  // namespace kelvo::testing
