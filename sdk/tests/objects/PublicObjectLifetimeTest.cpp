// The public objects made by the SDK engine on the recording engine stand-in: the session each
// one makes (kind, type, engine configuration), where the forwarded operations run, what a session
// without an engine answers through them, and their destruction with the SDK engine.
#include "RecordingEngine.h"
#include "SdkLogLines.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoAnnotationImpl.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace kelvo::testing {
namespace {

class PublicObjects : public ::testing::Test {
 protected:
  // Runs before every test. The recording engine is a single shared instance, so its calls are
  // cleared here; otherwise calls from earlier tests would show up in callsOf. The gray flag
  // "tavrix" is set to false before the SDK engine is made, so each test starts from the same
  // value whatever an earlier test set it to. ASSERT_NE stops the test body if no engine was made.
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setBoolValue("tavrix", false);
    engine = createKelvoEngine();
    ASSERT_NE(engine, nullptr);
  }
  // destroyKelvoEngine takes the pointer's address; the real-engine test shows it leaves the
  // pointer null. The scripted result of createOrvaneWbEngine is set back to 0 because the script
  // lives in the shared recording engine. Without this reset, a test that scripts -1 would leave
  // every later test without whiteboard engines.
  void TearDown() override {
    destroyKelvoEngine(&engine);
    RecordingEngine::instance().scriptResult("createOrvaneWbEngine", 0);
  }

  // Casts the interface pointer to the impl type to reach session(), which the tests inspect. The
  // default 1280x720 is a size with both sides given, which the whiteboard table below maps to
  // mode 1. The object stays owned by the SDK engine and is destroyed with it, so the reference is
  // only held within one test.
  KelvoWhiteboardImpl& whiteboard(const char* id, uint32_t width = 1280, uint32_t height = 720) {
    return *static_cast<KelvoWhiteboardImpl*>(engine->createWhiteboard(WBConfig{id, width, height}));
  }
  // The defaults (not receiving, layoutMode 0) select ratioMode 2 with renderLocal true in the
  // annotation table below.
  KelvoAnnotationImpl& annotation(const char* id, bool recvMode = false, int32_t layoutMode = 0) {
    return *static_cast<KelvoAnnotationImpl*>(engine->createAnnotation(AnnoConfig{id, recvMode, layoutMode}));
  }

  IKelvoEngine* engine = nullptr;
};

// Type 0 marks a whiteboard session and 1 an annotation session. Each object's session also
// creates exactly one whiteboard engine, with the session id as its first argument, in the order
// the objects were made.
TEST_F(PublicObjects, EachObjectMakesItsSessionKindWithItsTypeAndAnEngine) {
  KelvoWhiteboardImpl& board = whiteboard("wb-1");
  KelvoAnnotationImpl& notes = annotation("an-1");
  ASSERT_NE(board.session(), nullptr);
  ASSERT_NE(notes.session(), nullptr);
  EXPECT_EQ(board.session()->type(), 0);
  EXPECT_EQ(notes.session()->type(), 1);
  EXPECT_NE(board.session()->engine(), nullptr);
  EXPECT_NE(notes.session()->engine(), nullptr);
  EXPECT_STREQ(board.getSessionId(), "wb-1");
  EXPECT_STREQ(notes.getSessionId(), "an-1");
  // Gathers the first recorded argument of every createOrvaneWbEngine call since SetUp cleared the
  // record. Here that gives one entry per object, in creation order.
  std::vector<std::string> made;
  for (const EngineCall& call : RecordingEngine::instance().callsOf("createOrvaneWbEngine")) {
    made.push_back(call.args[0]);
  }
  EXPECT_EQ(made, (std::vector<std::string>{"wb-1", "an-1"}));
}

TEST(SessionKindConfiguration, AWhiteboardHasAFixedAspectOnlyWhenBothSizesAreGiven) {
  // width, height -> mode, width, height
  const std::vector<std::tuple<uint32_t, uint32_t, uint32_t, float, float>> rows = {
      {1280, 720, 1, 1280.0f, 720.0f}, {0, 720, 0, 0.0f, 0.0f}, {1920, 0, 0, 0.0f, 0.0f}, {0, 0, 0, 0.0f, 0.0f}};
  // A zero on either side drops both sizes. For example, 0x720 gives mode 0 with width 0 and
  // height 0, not height 720. Only 1280x720 keeps mode 1 and its sizes.
  for (const auto& [width, height, mode, configWidth, configHeight] : rows) {
    const OrvaneWbEngineConfig config = KelvoSessionWhiteboard::engineConfigFor("wb", width, height);
    EXPECT_STREQ(config.id, "wb");
    EXPECT_EQ(config.mode, mode) << width << "x" << height;
    EXPECT_EQ(config.width, configWidth);
    EXPECT_EQ(config.height, configHeight);
    // These six fields are the same for every size row, so only mode, width and height depend on
    // the input.
    EXPECT_TRUE(config.opaque);
    EXPECT_FALSE(config.extView);
    EXPECT_TRUE(config.renderLocal);
    EXPECT_EQ(config.ratioMode, 4u);
    EXPECT_EQ(config.scaleMode, 0u);
    EXPECT_TRUE(config.enableZoom);
  }
}

// Traced from the rows: layoutMode 1 gives ratioMode 0 when receiving and 1 when sending, and
// layoutMode 0 gives 3 and 2. Any other layoutMode, such as 7 or -1, gives 0. renderLocal is the
// opposite of recvMode unless tavrix is on; the last row shows true/0/true keeping ratioMode 3 but
// with renderLocal true.
TEST(SessionKindConfiguration, AnAnnotationsRatioRenderingAndZoomFollowItsModes) {
  // recvMode, layoutMode, tavrix -> ratioMode, renderLocal
  const std::vector<std::tuple<bool, int32_t, bool, uint32_t, bool>> rows = {
      {true, 1, false, 0, false}, {false, 1, false, 1, true}, {true, 0, false, 3, false},
      {false, 0, false, 2, true}, {true, 7, false, 0, false}, {false, -1, false, 0, true},
      {true, 0, true, 3, true},
  };
  for (const auto& [recvMode, layoutMode, tavrix, ratioMode, renderLocal] : rows) {
    const OrvaneWbEngineConfig config = KelvoSessionAnnotation::engineConfigFor("an", recvMode, layoutMode, tavrix);
    // std::to_string of a bool prints 1 or 0, so a failing row is reported as, for example,
    // "1/0/1".
    const std::string row = std::to_string(recvMode) + "/" + std::to_string(layoutMode) + "/" + std::to_string(tavrix);
    EXPECT_EQ(config.ratioMode, ratioMode) << row;
    EXPECT_EQ(config.renderLocal, renderLocal) << row;
    // Zoom is enabled exactly when the annotation receives, whatever its layout or tavrix.
    EXPECT_EQ(config.enableZoom, recvMode) << row;
    // Unlike a whiteboard, an annotation always has mode 1 at 1280x720 and is never opaque.
    EXPECT_EQ(config.mode, 1u);
    EXPECT_EQ(config.width, 1280.0f);
    EXPECT_EQ(config.height, 720.0f);
    EXPECT_FALSE(config.opaque);
    EXPECT_FALSE(config.extView);
    EXPECT_EQ(config.scaleMode, 0u);
  }
}

// Receive mode syncs cursors and strokes only when final; no annotation syncs moves.
TEST_F(PublicObjects, AnAnnotationsEngineGetsTheReceiveModeOptions) {
  // Clears the record before making the annotation so only that object's setOption calls are
  // counted. Each call becomes its first and third recorded arguments joined by a colon. The
  // expected lists fix both which options are set and their order.
  const auto optionsAfter = [this](const char* id, bool recvMode) {
    RecordingEngine::instance().clear();
    annotation(id, recvMode);
    std::vector<std::string> options;
    for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption")) {
      options.push_back(call.args[0] + ":" + call.args[2]);
    }
    return options;
  };
  EXPECT_EQ(optionsAfter("receiving", true), (std::vector<std::string>{"27:1", "28:1", "35:1"}));
  EXPECT_EQ(optionsAfter("sending", false), (std::vector<std::string>{"35:1"}));
}

// Calls from the host thread must be handed to the session's sequence thread. For join and rejoin,
// the doJoin log lines must come from that thread only, and the flag in each line tells the two
// calls apart.
TEST_F(PublicObjects, JoinRunsOnTheSequenceThreadAndTheToolOperationsKeepTheirHandOffs) {
  SdkLogLines lines;
  KelvoWhiteboardImpl& board = whiteboard("wb-threads");
  EXPECT_EQ(board.join("room"), -1);
  EXPECT_EQ(board.rejoin("room"), -1);
  // The test is only meaningful if the sequence thread is not the test's own thread, so this is
  // asserted before the thread checks.
  const std::thread::id sequenceThread = board.session()->sequenceThreadId();
  ASSERT_NE(sequenceThread, std::this_thread::get_id());
  EXPECT_EQ(lines.threadsOf("KelvoSessionBase::doJoin channelId: room, rejoin: 0"),
            std::vector<std::thread::id>{sequenceThread});
  EXPECT_EQ(lines.threadsOf("KelvoSessionBase::doJoin channelId: room, rejoin: 1"),
            std::vector<std::thread::id>{sequenceThread});

  // setToolType does not pass the engine's answer through unchanged: a scripted 102 comes back as
  // -103. The script is reset at once so later draw-type calls answer 0 again.
  RecordingEngine::instance().scriptResult("input.setDrawType", 102);
  EXPECT_EQ(board.setToolType(kToolSelect), -103);
  RecordingEngine::instance().scriptResult("input.setDrawType", 0);

  // The group end is scripted to fail, yet setLineWidth still answers 0, because the setter is
  // posted and its result never reaches the caller.
  RecordingEngine::instance().scriptResult("input.onShapeActionGroupEnd", -121);
  EXPECT_EQ(board.setLineWidth(4), 0);
  // A waiting call behind the posted one returns once the group has ended.
  EXPECT_EQ(board.leave(1), 0);
  // By the time leave has returned, the posted setter has run, so its single group-end call is
  // already recorded, and it ran on the sequence thread.
  const std::vector<EngineCall> ends = RecordingEngine::instance().callsOf("input.onShapeActionGroupEnd");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].thread, sequenceThread);
  RecordingEngine::instance().scriptResult("input.onShapeActionGroupEnd", 0);
}

// What the host hears from an object whose session could not make its whiteboard engine.
TEST_F(PublicObjects, WithoutAnEngineEverySlotGivesTheNoEngineAnswer) {
  // Scripted before the objects are made, so both of their sessions fail to get a whiteboard
  // engine.
  RecordingEngine::instance().scriptResult("createOrvaneWbEngine", -1);
  KelvoWhiteboardImpl& board = whiteboard("wb-none");
  KelvoAnnotationImpl& notes = annotation("an-none", true);
  ASSERT_EQ(board.session()->engine(), nullptr);
  ASSERT_EQ(notes.session()->engine(), nullptr);
  // The output struct lives on the test's stack, and only its address is captured by the
  // getTextFormat row.
  KelvoTextFormat format{};
  KelvoTextFormat* const formatOut = &format;
  using Slot = std::function<int(IKelvoSessionObject&)>;
  // Each row is a predicate that is true only when every call in it returns the value listed. The
  // rows show that argument checks come before the engine check. For example, addStamp with a null
  // id or an empty image returns -3, while a well-formed stamp returns -11. Some operations answer
  // without an engine at all: setUserInfo, destroyView, local mode, and leave(1).
  const std::vector<std::pair<const char*, Slot>> rows = {
      {"setUserInfo", [](IKelvoSessionObject& o) { return o.setUserInfo({"a", "u", "n"}) == 0; }},
      {"setRoleType", [](IKelvoSessionObject& o) { return o.setRoleType(0) == -11; }},
      {"createView", [](IKelvoSessionObject& o) { return o.createView(nullptr, false) == nullptr; }},
      {"getView",
       [](IKelvoSessionObject& o) {
         const KelvoView* view = o.getView();
         return view != nullptr && view->container == nullptr && view->reserved == nullptr;
       }},
      {"destroyView", [](IKelvoSessionObject& o) { return o.destroyView() == 0; }},
      {"reserved", [](IKelvoSessionObject& o) { return o.reserved8() == -9 && o.reserved9() == -9 && o.reserved11() == 0; }},
      {"join", [](IKelvoSessionObject& o) { return o.join("room") == -1 && o.rejoin("room") == -1; }},
      // Without a signalling adaptor no request goes out: a leave with a request and a stop say so.
      {"leave/stop", [](IKelvoSessionObject& o) { return o.leave(0) == -1 && o.stop() == -1 && o.leave(1) == 0; }},
      {"setToolType", [](IKelvoSessionObject& o) { return o.setToolType(kToolSelect) == -11; }},
      {"posted setters from a host thread",
       [](IKelvoSessionObject& o) {
         return o.setLineWidth(2) == 0 && o.setColor(1, 0, 0, 1) == 0 && o.setFillType(kFillNone) == 0 &&
                o.setFillColor(0, 0, 0, 1) == 0 && o.setFontStyle(kFontNormal) == 0 && o.setFontSize(12) == 0 &&
                o.undo() == 0 && o.redo() == 0;
       }},
      {"getToolType", [](IKelvoSessionObject& o) { return o.getToolType() == kToolSelect; }},
      {"getTextFormat", [formatOut](IKelvoSessionObject& o) { return o.getTextFormat(formatOut) == -11; }},
      {"zoom setters",
       [](IKelvoSessionObject& o) {
         return o.setZoomScale(2) == -11 && o.setZoomScaleWithTranslate(2, 1, 1) == -11 && o.setMinZoomScale(1) == -11 &&
                o.setMaxZoomScale(4) == -11 && o.setScalingMode(static_cast<KelvoScalingMode>(1)) == -11;
       }},
      {"zoom getters",
       [](IKelvoSessionObject& o) {
         return o.getZoomScale() == 1.0f && o.getMinZoomScale() == 1.0f && o.getMaxZoomScale() == 1.0f;
       }},
      {"undo state", [](IKelvoSessionObject& o) { return !o.canUndo() && !o.canRedo(); }},
      {"stamps",
       [](IKelvoSessionObject& o) {
         return o.addStamp({nullptr, "img", false}) == -3 && o.addStamp({"s", "", false}) == -3 &&
                o.addStamp({"s", "img", false}) == -11 && o.setStamp("") == -3 && o.setStamp("s") == -11;
       }},
      {"pages",
       [](IKelvoSessionObject& o) {
         return o.getCurrentPage() == -1 && o.getTotalPages() == 0 && o.addPage(true) == -11 &&
                o.insertPage(1, false) == -11 && o.removePage(1, true) == -11 && o.gotoPage(1) == -11 &&
                o.nextPage() == -11 && o.prevPage() == -11;
       }},
      {"getCurrentDocId",
       [](IKelvoSessionObject& o) {
         const KLString id = o.getCurrentDocId();
         return id.data != nullptr && std::string(id.data).empty();
       }},
      {"documents",
       [](IKelvoSessionObject& o) {
         return o.saveDocToImages(nullptr, "/o") == -3 && o.saveDocToImages("d", "/o") == -11 &&
                o.getDocInfo("d") == nullptr && o.getDocIds(nullptr, nullptr) == -3 &&
                std::string(o.createDoc(KelvoExtDocParam{"x", 1, 2, 3}, false).data).empty() &&
                o.removeDoc("") == -3 && o.removeDoc("d") == -11 && o.switchDoc(nullptr) == -3 &&
                o.switchDoc("d") == -11 && o.copyDocPage("a", 0, "b", 1, false) == -3 &&
                o.copyDocPage("a", 1, "b", 1, false) == -11;
       }},
      {"createDoc by name makes a doc id",
       [](IKelvoSessionObject& o) {
         const KLString first = o.createDoc(nullptr);
         const KLString second = o.createDoc("named");
         return std::string(first.data).rfind("doc", 0) == 0 && std::string(second.data).rfind("doc", 0) == 0 &&
                std::string(first.data) != std::string(second.data);
       }},
      {"local mode", [](IKelvoSessionObject& o) { return o.setLocalMode(true) == 0 && o.isLocalMode(); }},
      {"commands",
       [](IKelvoSessionObject& o) {
         return o.sendCmdData(nullptr, "c", 1, "d", 1) == -3 && o.sendCmdData("p", "c", 1, "d", 1) == -1 &&
                o.broadcastCmdData("c", 1, nullptr, 0) == -3 && o.broadcastCmdData("c", 1, "d", 1) == -1;
       }},
  };
  // Runs every row on both kinds through the shared interface, so a whiteboard and an annotation
  // must answer alike. A failure names the row and the session id.
  for (IKelvoSessionObject* object : {static_cast<IKelvoSessionObject*>(&board), static_cast<IKelvoSessionObject*>(&notes)}) {
    for (const auto& [name, slot] : rows) {
      EXPECT_TRUE(slot(*object)) << name << " on " << object->getSessionId();
    }
  }
  // The window operations of both kinds need the engine.
  EXPECT_EQ(board.open(static_cast<void*>(nullptr)), -11);
  EXPECT_EQ(board.close(), -11);
  EXPECT_EQ(notes.open(static_cast<void*>(nullptr)), -11);
  EXPECT_EQ(notes.open("win"), -11);
  EXPECT_EQ(notes.close(), -11);
  // onSendCmdResult answers -10 rather than -11 on both kinds.
  EXPECT_EQ(board.onSendCmdResult("r", true), -10);
  EXPECT_EQ(notes.onSendCmdResult("r", false), -10);
  EXPECT_EQ(board.clearContents(true, 0), -11);
  EXPECT_EQ(notes.clearContents(0u), -11);
  // As in the rows, an empty path is rejected with -3 before the engine is needed.
  EXPECT_EQ(board.insertImage("", "u"), -3);
  EXPECT_EQ(board.insertImage("/p.png", "u"), -11);
  EXPECT_EQ(notes.setAspectSize(0, 9), -3);
  EXPECT_EQ(notes.setAspectSize(16, 9), -11);
  // An all-zero rectangle is accepted with 0 and a full 0..1 rectangle reaches the engine check. A
  // right edge of 0.005 is refused with -3 before that check.
  EXPECT_EQ(notes.setWindowPos(0, 0, 0, 0), 0);
  EXPECT_EQ(notes.setWindowPos(0, 0, 0.005f, 1), -3);
  EXPECT_EQ(notes.setWindowPos(0, 0, 1, 1), -11);
}

// Destroying the SDK engine destroys each object once, and each session inside its object's
// destructor (the whiteboards go first).
TEST_F(PublicObjects, DestroyingTheSdkEngineDestroysEachObjectOnceWithItsSessionInside) {
  // Each object is made for its side effect only; the SDK engine owns it and destroys it below.
  whiteboard("wb-life");
  annotation("an-life");
  SdkLogLines lines;
  // This leaves engine null, and TearDown then passes that null pointer on again.
  destroyKelvoEngine(&engine);
  std::vector<std::string> order;
  for (const std::string& line :
       lines.matching({"KelvoWhiteboardImpl::dtor", "KelvoAnnotationImpl::dtor", "KelvoSessionBase::dtor"})) {
    // rfind finds the last "] Kelvo", and +2 skips the "] " to land on "Kelvo". The substring runs
    // to the next newline or to the end of the line. For example, "...] KelvoSessionBase::dtor
    // [wb-life]" yields "KelvoSessionBase::dtor [wb-life]".
    const size_t start = line.rfind("] Kelvo") + 2;
    order.push_back(line.substr(start, line.find('\n', start) - start));
  }
  // Each impl destructor's line is followed by its own session's line, which shows the session
  // dies inside its object, and the whiteboard pair comes before the annotation pair.
  EXPECT_EQ(order, (std::vector<std::string>{"KelvoWhiteboardImpl::dtor", "KelvoSessionBase::dtor [wb-life]",
                                             "KelvoAnnotationImpl::dtor", "KelvoSessionBase::dtor [an-life]"}));
  // One engine destroy per session, so neither session's engine is destroyed twice or skipped.
  EXPECT_EQ(RecordingEngine::instance().callsOf("destroyOrvaneWbEngine").size(), 2u);
}

}  // namespace
}  // namespace kelvo::testing
