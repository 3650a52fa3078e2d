// The session's operations, slot by slot, against the recording engine stand-in: the result a
// host thread gets, the engine call with its arguments, and the thread the call ran on.
#include "session/DeliveringSession.h"

#include "RecordingEngine.h"
#include "codes/KelvoConversions.h"
#include "gray/KelvoGrayConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::testing {
namespace {

// The engine code every scripted call answers with, and what the session maps it to.
constexpr int kEngineRefusal = -121;
// Rows that expect this value show that the engine's answer reached the caller through the
// session's mapping. Rows with -10, -9, -1 or 0 show the session answered on its own.
constexpr int kMappedRefusal = -13;

// The thread a recorded engine call must show. kCaller is the test thread itself; kWaiting and
// kPosted both mean the session's sequence thread. Posted rows such as setLineWidth expect 0
// although their engine call is scripted to refuse, so the host does not get the engine's answer.
// Waiting rows such as setToolType expect the mapped refusal.
enum class Where { kCaller, kWaiting, kPosted };

// Gives the text for the failure message of the thread check. The final "?" is reached only for a
// value outside the three enumerators.
const char* whereText(Where where) {
  switch (where) {
    case Where::kCaller:
      return "caller";
    case Where::kWaiting:
      return "waiting";
    case Where::kPosted:
      return "posted";
  }
  return "?";
}

// Only its address is used: a distinct non-null container handle whose pointerText the createView
// row expects as the first recorded argument.
int container = 0;
void* const kContainer = &container;

// One table row: slot number and label for the trace, the operation, its expected int result, and
// the engine call with its arguments and thread.
struct SlotRow {
  int slot;
  const char* what;
  // Operations that return no int are folded into one. Bools become 1 or 0, pointers become a null
  // check, and strings become a size or comparison, so one EXPECT_EQ serves every row.
  std::function<int(KelvoSessionBase&)> call;
  int result;                     // as a host thread gets it
  // With no call, the test stops after the result check, and scriptRefusals scripts no
  // row-specific refusal.
  const char* engineCall;         // the recorded call, null for none
  std::vector<std::string> args;  // "*" matches any argument
  Where where;
};

// Callback for getDocIds. user must point at a std::vector<std::string>, and each reported id is
// appended to it.
void collectId(void* user, const char* id) { static_cast<std::vector<std::string>*>(user)->push_back(id); }

// Slot 49 appears twice because one setColor records both a line and a font colour call, and each
// is checked separately. Row 92 expects size 1, the same size the options tests treat as the empty
// result of a refused createDoc.
std::vector<SlotRow> slotRows() {
  // Converted once, so row 47 expects exactly the draw type the session should pass to
  // input.setDrawType.
  const uint32_t penType = toEngineToolType(kToolPen);
  return {
      {34, "setUserInfo", [](KelvoSessionBase& s) { return s.setUserInfo({"app", "user", "name"}); }, 0, "setUserName",
       {"*", "user", "app", "name"}, Where::kCaller},
      {35, "setRoleType refused", [](KelvoSessionBase& s) { return s.setRoleType(2); }, -1, "setOption",
       {"3", "2", "4"}, Where::kWaiting},
      {36, "createView", [](KelvoSessionBase& s) { return s.createView(kContainer, true) != nullptr ? 1 : 0; }, 1,
       "createOrvaneWhiteboardView", {pointerText(kContainer), "1", "1"}, Where::kCaller},
      {37, "getView", [](KelvoSessionBase& s) { return s.getView()->container == nullptr ? 0 : 1; }, 0, nullptr, {},
       Where::kCaller},
      {38, "destroyView", [](KelvoSessionBase& s) { return s.destroyView(); }, 0, "destroyOrvaneWhiteboardView",
       {"*"}, Where::kCaller},
      {39, "open(window)", [](KelvoSessionBase& s) { return s.open(static_cast<void*>(nullptr)); }, -10, nullptr, {},
       Where::kCaller},
      {40, "open(id)", [](KelvoSessionBase& s) { return s.open("w"); }, -10, nullptr, {}, Where::kCaller},
      {41, "close", [](KelvoSessionBase& s) { return s.close(); }, -10, nullptr, {}, Where::kCaller},
      {42, "reserved42", [](KelvoSessionBase& s) { return s.reserved42(); }, -9, nullptr, {}, Where::kCaller},
      {43, "reserved43", [](KelvoSessionBase& s) { return s.reserved43(); }, -9, nullptr, {}, Where::kCaller},
      {44, "reserved44", [](KelvoSessionBase& s) { return s.reserved44(); }, 0, nullptr, {}, Where::kCaller},
      {47, "setToolType", [](KelvoSessionBase& s) { return s.setToolType(kToolPen); }, kMappedRefusal,
       "input.setDrawType", {std::to_string(penType)}, Where::kWaiting},
      {48, "setLineWidth", [](KelvoSessionBase& s) { return s.setLineWidth(7); }, 0, "input.setLineWidth", {"7"},
       Where::kPosted},
      {49, "setColor line", [](KelvoSessionBase& s) { return s.setColor(0.5f, 0.25f, 1, 0.75f); }, 0,
       "input.setLineColor", {"0.5", "0.25", "1", "0.75"}, Where::kPosted},
      {49, "setColor font", [](KelvoSessionBase& s) { return s.setColor(0.5f, 0.25f, 1, 0.75f); }, 0,
       "input.setFontColor", {"0.5", "0.25", "1", "0.75"}, Where::kPosted},
      {50, "setFillType", [](KelvoSessionBase& s) { return s.setFillType(static_cast<KelvoFillType>(1)); }, 0,
       "input.setFillType", {std::to_string(toEngineFillType(static_cast<KelvoFillType>(1)))}, Where::kPosted},
      {51, "setFillColor", [](KelvoSessionBase& s) { return s.setFillColor(1, 0, 0, 1); }, 0, "input.setFillColor",
       {"1", "0", "0", "1"}, Where::kPosted},
      {52, "setFontStyle", [](KelvoSessionBase& s) { return s.setFontStyle(kFontBold); }, 0, "input.setFontStyle",
       {std::to_string(toEngineFontStyle(kFontBold))}, Where::kPosted},
      {53, "setFontSize", [](KelvoSessionBase& s) { return s.setFontSize(20); }, 0, "input.setFontSize", {"20"},
       Where::kPosted},
      {54, "undo", [](KelvoSessionBase& s) { return s.undo(); }, 0, "input.undo", {}, Where::kPosted},
      {55, "redo", [](KelvoSessionBase& s) { return s.redo(); }, 0, "input.redo", {}, Where::kPosted},
      {56, "getToolType", [](KelvoSessionBase& s) { return static_cast<int>(s.getToolType()); },
       static_cast<int>(kToolPen), "input.getDrawType", {}, Where::kCaller},
      {57, "getSessionId", [](KelvoSessionBase& s) { return std::string(s.getSessionId()) == "wb-ops" ? 1 : 0; }, 1,
       nullptr, {}, Where::kCaller},
      {58, "getChannelId", [](KelvoSessionBase& s) { return *s.getChannelId() == '\0' ? 1 : 0; }, 1, nullptr, {},
       Where::kCaller},
      {59, "setZoomScale", [](KelvoSessionBase& s) { return s.setZoomScale(2); }, kMappedRefusal,
       "setWhiteboardViewZoomRatio", {"2"}, Where::kCaller},
      {60, "setZoomScaleWithTranslate", [](KelvoSessionBase& s) { return s.setZoomScaleWithTranslate(2, 3, 4); },
       kMappedRefusal, "setWhiteboardViewZoomRatioWithTranslate", {"2", "3", "4"}, Where::kCaller},
      {61, "setMinZoomScale", [](KelvoSessionBase& s) { return s.setMinZoomScale(0.5f); }, kMappedRefusal,
       "setWhiteboardMinScale", {"0.5"}, Where::kCaller},
      {62, "setMaxZoomScale", [](KelvoSessionBase& s) { return s.setMaxZoomScale(8); }, kMappedRefusal,
       "setWhiteboardMaxScale", {"8"}, Where::kCaller},
      {63, "getZoomScale", [](KelvoSessionBase& s) { return static_cast<int>(s.getZoomScale()); }, 1,
       "getWhiteboardViewInfo", {}, Where::kCaller},
      {64, "getMinZoomScale", [](KelvoSessionBase& s) { return static_cast<int>(s.getMinZoomScale()); }, 1,
       "getWhiteboardScaleRange", {}, Where::kCaller},
      {65, "getMaxZoomScale", [](KelvoSessionBase& s) { return static_cast<int>(s.getMaxZoomScale()); }, 1,
       "getWhiteboardScaleRange", {}, Where::kCaller},
      {66, "setScalingMode", [](KelvoSessionBase& s) { return s.setScalingMode(static_cast<KelvoScalingMode>(2)); },
       kMappedRefusal, "setOption", {"8", "2", "4"}, Where::kCaller},
      {67, "getTextFormat",
       [](KelvoSessionBase& s) {
         // Zero-initialised so the session gets a valid out-parameter. Only the returned int is
         // compared.
         KelvoTextFormat format{};
         return s.getTextFormat(&format);
       },
       0, "input.getTextFormat", {}, Where::kCaller},
      {68, "canUndo", [](KelvoSessionBase& s) { return s.canUndo() ? 1 : 0; }, 0, "input.getUndoRedoStatus", {},
       Where::kCaller},
      {69, "canRedo", [](KelvoSessionBase& s) { return s.canRedo() ? 1 : 0; }, 0, "input.getUndoRedoStatus", {},
       Where::kCaller},
      {70, "addStamp", [](KelvoSessionBase& s) { return s.addStamp({"s1", "img.png", true}); }, 0, "input.addStamp",
       {"s1", "img.png", "1"}, Where::kPosted},
      {71, "setStamp", [](KelvoSessionBase& s) { return s.setStamp("s1"); }, 0, "input.setStamp", {"s1"},
       Where::kPosted},
      {72, "isLocalMode", [](KelvoSessionBase& s) { return s.isLocalMode() ? 1 : 0; }, 0, nullptr, {},
       Where::kCaller},
      {73, "setLocalMode", [](KelvoSessionBase& s) { return s.setLocalMode(true); }, 0, "setOption.bytes",
       {"26", "01"}, Where::kCaller},
      {74, "getCurrentPage", [](KelvoSessionBase& s) { return s.getCurrentPage(); }, 2, "getOption", {"1", "4"},
       Where::kCaller},
      {75, "getTotalPages", [](KelvoSessionBase& s) { return s.getTotalPages(); }, 3, "getOption", {"2", "4"},
       Where::kCaller},
      {76, "addPage", [](KelvoSessionBase& s) { return s.addPage(true); }, kMappedRefusal, "input.addWbPage",
       {"3", "1"}, Where::kCaller},
      {77, "insertPage", [](KelvoSessionBase& s) { return s.insertPage(1, false); }, kMappedRefusal,
       "input.addWbPage", {"1", "0"}, Where::kCaller},
      {78, "removePage", [](KelvoSessionBase& s) { return s.removePage(2, true); }, kMappedRefusal,
       "input.removeWbPage", {"2", "1"}, Where::kCaller},
      {79, "gotoPage", [](KelvoSessionBase& s) { return s.gotoPage(1); }, kMappedRefusal, "input.selectWbPage", {"1"},
       Where::kCaller},
      {80, "nextPage", [](KelvoSessionBase& s) { return s.nextPage(); }, kMappedRefusal, "input.nextWbPage", {},
       Where::kCaller},
      {81, "prevPage", [](KelvoSessionBase& s) { return s.prevPage(); }, kMappedRefusal, "input.prevWbPage", {},
       Where::kCaller},
      {82, "startShareVision", [](KelvoSessionBase& s) { return s.startShareVision(); }, kMappedRefusal,
       "startVisionShare", {}, Where::kCaller},
      {83, "stopShareVision", [](KelvoSessionBase& s) { return s.stopShareVision(); }, kMappedRefusal,
       "stopVisionShare", {}, Where::kCaller},
      {84, "startFollowVision", [](KelvoSessionBase& s) { return s.startFollowVision(); }, kMappedRefusal,
       "startVisionFollow", {}, Where::kCaller},
      {85, "stopFollowVision", [](KelvoSessionBase& s) { return s.stopFollowVision(); }, kMappedRefusal,
       "stopVisionFollow", {}, Where::kCaller},
      {86, "resetVision", [](KelvoSessionBase& s) { return s.resetVision(); }, kMappedRefusal,
       "resetWhiteboardToInitPos", {}, Where::kCaller},
      {87, "getCurrentDocId", [](KelvoSessionBase& s) { return static_cast<int>(s.getCurrentDocId().size()); }, 0,
       "getCurrentWhiteboardFileId", {}, Where::kCaller},
      {88, "saveDocToImages", [](KelvoSessionBase& s) { return s.saveDocToImages("d1", "/out"); }, kMappedRefusal,
       "saveWhiteboardFile", {"d1", "/out", "3"}, Where::kCaller},
      {89, "getDocInfo", [](KelvoSessionBase& s) { return s.getDocInfo("d1") != nullptr ? 1 : 0; }, 1,
       "getWhiteboardFileInfo", {}, Where::kCaller},
      {90, "getDocIds",
       [](KelvoSessionBase& s) {
         // The collected ids are not checked; only getDocIds' own result and its
         // getWhiteboardFileCount call are.
         std::vector<std::string> ids;
         return s.getDocIds(collectId, &ids);
       },
       0, "getWhiteboardFileCount", {}, Where::kCaller},
      {91, "createDoc(name)", [](KelvoSessionBase& s) { return s.createDoc("n").size > 3 ? 1 : 0; }, 1, nullptr,
       {}, Where::kCaller},
      {92, "createDoc(params) refused",
       [](KelvoSessionBase& s) { return s.createDoc(KelvoExtDocParam{"n", 2, 100, 50}, false).size; },
       1, "addWhiteboardFile.pages", {"*", "n", "5", "2", "100", "50"}, Where::kCaller},
      {93, "removeDoc", [](KelvoSessionBase& s) { return s.removeDoc("d1"); }, kMappedRefusal, "removeWhiteboardFile",
       {"d1"}, Where::kCaller},
      {94, "switchDoc", [](KelvoSessionBase& s) { return s.switchDoc("d1"); }, kMappedRefusal, "switchWhiteboardFile",
       {"d1"}, Where::kCaller},
      {95, "copyDocPage", [](KelvoSessionBase& s) { return s.copyDocPage("a", 1, "b", 2, true); }, kMappedRefusal,
       "copyWhiteboardFilePage", {"a", "1", "b", "2", "1"}, Where::kCaller},
      {96, "saveDocToThumbImages", [](KelvoSessionBase& s) { return s.saveDocToThumbImages("d1", "/out"); },
       kMappedRefusal, "saveWhiteboardFile", {"d1", "/out", "4"}, Where::kCaller},
      {98, "sendCmdData without adaptor", [](KelvoSessionBase& s) { return s.sendCmdData("p", "c", 1, "d", 1); }, -1,
       nullptr, {}, Where::kWaiting},
      {99, "broadcastCmdData without adaptor", [](KelvoSessionBase& s) { return s.broadcastCmdData("c", 1, "d", 1); },
       -1, nullptr, {}, Where::kWaiting},
  };
}

// Lengths must match exactly, and "*" matches any single position. For example,
// {"*","user","app","name"} matches {"0x10","user","app","name"} but not a three-argument call.
bool argsMatch(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  if (expected.size() != actual.size()) {
    return false;
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != "*" && expected[i] != actual[i]) {
      return false;
    }
  }
  return true;
}

// Builds the failure text for the recorded arguments: {"7"} gives "{7}", {"a","b"} gives "{a,b}",
// and no arguments give "{}".
std::string joined(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    text += (text.empty() ? "" : ",") + arg;
  }
  return "{" + text + "}";
}

class SessionOperations : public ::testing::Test {
 protected:
  // The recorder and the gray configuration are process-wide singletons, so each test starts with
  // no recorded calls and the same three gray values.
  void SetUp() override {
    RecordingEngine::instance().clear();
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawPointNum, "");
    KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  }

  // Every engine call answers with the refusal; the page counters and document list as given.
  static void scriptRefusals(const SlotRow& row) {
    // Only the row's own engine call gets the refusal. Rows that expect no engine call leave it
    // unscripted.
    if (row.engineCall != nullptr) {
      RecordingEngine::instance().scriptResult(row.engineCall, kEngineRefusal);
    }
    // The engine's draw type is the pen.
    RecordingEngine::instance().scriptResult("input.getDrawType", static_cast<int>(toEngineToolType(kToolPen)));
    // These are refused for every row, so an operation that reaches them along its way, not just
    // as its recorded call, also meets the refusal. Row 92 records addWhiteboardFile.pages, while
    // the refusal here is scripted under addWhiteboardFile.
    for (const char* call : {"input.addWbPage", "input.setDrawType", "saveWhiteboardFile", "addWhiteboardFile"}) {
      RecordingEngine::instance().scriptResult(call, kEngineRefusal);
    }
    RecordingEngine::instance().scriptResult("input.onShapeActionGroupEnd", kEngineRefusal);
    // getCurrentPage and getTotalPages record getOption with first argument "1" and "2". These
    // scripts give rows 74 and 75 their expected 2 and 3.
    RecordingEngine::instance().scriptResult("getOption.1", 2);
    RecordingEngine::instance().scriptResult("getOption.2", 3);
    // The document count getDocIds reads, scripted after the row's own refusal.
    RecordingEngine::instance().scriptResult("getWhiteboardFileCount", 2);
  }
};

// Each row runs against a new session, and three things are checked: the result, the last matching
// engine call's arguments, and the thread it ran on.
TEST_F(SessionOperations, EverySlotGivesItsResultMakesItsEngineCallAndRunsOnItsThread) {
  for (const SlotRow& row : slotRows()) {
    SCOPED_TRACE(std::to_string(row.slot) + " " + row.what);
    // A fresh session per row keeps a view, local mode or page state from one row out of the next.
    DeliveringSession session("wb-ops");
    // Cleared after construction, so calls made while the session is built are neither checked nor
    // matched by callsOf. The scripts are set after the clear.
    RecordingEngine::instance().clear();
    scriptRefusals(row);
    // destroyView needs an existing view, so slot 38 creates one first. Only the later destroy
    // call is checked.
    if (row.slot == 38) {
      session.createView(kContainer, false);
    }
    EXPECT_EQ(row.call(session), row.result);
    // Every posted operation has run once a waiting one has (the loop runs them in order).
    session.runOnSequenceWaiting([] { return 0; });
    // Rows that expect no engine call have nothing further to check.
    if (row.engineCall == nullptr) {
      continue;
    }
    // A missing call fails this row only. ASSERT returns from the whole test, so later rows would
    // not run either.
    const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf(row.engineCall);
    ASSERT_FALSE(calls.empty()) << row.engineCall;
    // Only the last recorded call of that name is matched.
    const EngineCall& call = calls.back();
    EXPECT_TRUE(argsMatch(row.args, call.args)) << row.engineCall << " " << joined(call.args);
    // kCaller expects the test's own thread; waiting and posted rows expect the session's sequence
    // thread.
    const std::thread::id expected =
        row.where == Where::kCaller ? std::this_thread::get_id() : session.sequenceThreadId();
    EXPECT_EQ(call.thread, expected) << whereText(row.where);
  }
}

// What each slot answers on the sequence thread (so posted operations show their own result)
// when the engine is missing, and when the engine has no input controller.
struct MissingRow {
  // Only the slot is kept for the trace; the operation and both expected answers follow.
  int slot;
  std::function<int(KelvoSessionBase&)> call;
  // The answer when engine creation is scripted to fail (createOrvaneWbEngine answers -1).
  int withoutEngine;
  // The answer when the engine exists but getWbExternalController answers -1.
  int withoutInputController;
};

// Most operations that go through the input controller, such as undo, give -11 without an engine
// and -1 without the controller. Zoom, vision and document operations give -11 without an engine
// and 0 when only the controller is missing. Getters such as getZoomScale give the same value in
// both cases.
std::vector<MissingRow> missingRows() {
  return {
      {35, [](KelvoSessionBase& s) { return s.setRoleType(2); }, -11, 0},
      {47, [](KelvoSessionBase& s) { return s.setToolType(kToolPen); }, -11, -1},
      {48, [](KelvoSessionBase& s) { return s.setLineWidth(3); }, -11, -1},
      {49, [](KelvoSessionBase& s) { return s.setColor(1, 1, 1, 1); }, -11, -1},
      {50, [](KelvoSessionBase& s) { return s.setFillType(static_cast<KelvoFillType>(0)); }, -11, -1},
      {51, [](KelvoSessionBase& s) { return s.setFillColor(1, 1, 1, 1); }, -11, -1},
      {52, [](KelvoSessionBase& s) { return s.setFontStyle(kFontBold); }, -11, -1},
      {53, [](KelvoSessionBase& s) { return s.setFontSize(3); }, -11, -1},
      {54, [](KelvoSessionBase& s) { return s.undo(); }, -11, -1},
      {55, [](KelvoSessionBase& s) { return s.redo(); }, -11, -1},
      {56, [](KelvoSessionBase& s) { return static_cast<int>(s.getToolType()); }, 1, 1},
      {59, [](KelvoSessionBase& s) { return s.setZoomScale(2); }, -11, 0},
      {63, [](KelvoSessionBase& s) { return static_cast<int>(s.getZoomScale() * 10); }, 10, 10},
      {64, [](KelvoSessionBase& s) { return static_cast<int>(s.getMinZoomScale() * 10); }, 10, 10},
      {66, [](KelvoSessionBase& s) { return s.setScalingMode(static_cast<KelvoScalingMode>(1)); }, -11, 0},
      {67, [](KelvoSessionBase& s) {
         KelvoTextFormat format{};
         return s.getTextFormat(&format);
       }, -11, -1},
      {68, [](KelvoSessionBase& s) { return s.canUndo() ? 1 : 0; }, 0, 0},
      {70, [](KelvoSessionBase& s) { return s.addStamp({"s", "i", false}); }, -11, -1},
      {71, [](KelvoSessionBase& s) { return s.setStamp("s"); }, -11, -1},
      {73, [](KelvoSessionBase& s) { return s.setLocalMode(true); }, 0, 0},
      {74, [](KelvoSessionBase& s) { return s.getCurrentPage(); }, -1, -1},
      {75, [](KelvoSessionBase& s) { return s.getTotalPages(); }, 0, 0},
      {76, [](KelvoSessionBase& s) { return s.addPage(true); }, -11, -1},
      {77, [](KelvoSessionBase& s) { return s.insertPage(0, true); }, -11, -1},
      {78, [](KelvoSessionBase& s) { return s.removePage(0, true); }, -11, -1},
      {79, [](KelvoSessionBase& s) { return s.gotoPage(0); }, -11, -1},
      {80, [](KelvoSessionBase& s) { return s.nextPage(); }, -11, -1},
      {81, [](KelvoSessionBase& s) { return s.prevPage(); }, -11, -1},
      {82, [](KelvoSessionBase& s) { return s.startShareVision(); }, -11, 0},
      {87, [](KelvoSessionBase& s) { return static_cast<int>(s.getCurrentDocId().size()); }, 0, 0},
      {88, [](KelvoSessionBase& s) { return s.saveDocToImages("d", "/o"); }, -11, 0},
      {89, [](KelvoSessionBase& s) { return s.getDocInfo("d") == nullptr ? 0 : 1; }, 0, 1},
      {90, [](KelvoSessionBase& s) { return s.getDocIds(collectId, nullptr); }, -11, 0},
      {92, [](KelvoSessionBase& s) { return s.createDoc(KelvoExtDocParam{"n", 1, 1, 1}, false).size > 3 ? 1 : 0; },
       0, 1},
      {93, [](KelvoSessionBase& s) { return s.removeDoc("d"); }, -11, 0},
      {94, [](KelvoSessionBase& s) { return s.switchDoc("d"); }, -11, 0},
      {95, [](KelvoSessionBase& s) { return s.copyDocPage("a", 1, "b", 1, false); }, -11, 0},
      {96, [](KelvoSessionBase& s) { return s.saveDocToThumbImages("d", "/o"); }, -11, 0},
  };
}

// Each row runs twice, once per missing piece, each time with a freshly built session.
TEST_F(SessionOperations, WithoutEngineOrInputControllerEverySlotGivesItsAnswer) {
  for (const MissingRow& row : missingRows()) {
    for (bool engineMissing : {true, false}) {
      SCOPED_TRACE(std::to_string(row.slot) + (engineMissing ? " without engine" : " without input controller"));
      RecordingEngine::instance().clear();
      // Scripted before the session is constructed, so the failure hits the engine set-up that
      // construction or its first use performs.
      RecordingEngine::instance().scriptResult(engineMissing ? "createOrvaneWbEngine" : "getWbExternalController",
                                               -1);
      DeliveringSession session("wb-missing");
      // Running on the sequence thread and waiting for the answer lets posted operations return
      // their own result instead of the immediate one a host thread gets.
      const int result = session.runOnSequenceWaiting([&] { return row.call(session); });
      EXPECT_EQ(result, engineMissing ? row.withoutEngine : row.withoutInputController);
    }
  }
}

}  // namespace
}  // namespace kelvo::testing
