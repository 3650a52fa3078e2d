// Bad input to the session's operations against the recording engine stand-in: NaN, infinite,
// zero, huge and negative numbers go to the engine unchanged (the engine decides; its refusal comes
// back mapped), widths and sizes are not narrowed, document ids are passed whole (4 KiB, with "/"),
// and a missing id, image or callback is refused before the engine is asked.
#include "session/DeliveringSession.h"

#include "RecordingEngine.h"
#include "gray/KelvoGrayConfig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

// Every engine call that a waited row reaches is scripted to answer kEngineRefusal, and those rows
// expect kMappedRefusal back. So a passing row shows the refusal going through the session's
// mapping rather than coming back as the raw engine code.
constexpr int kEngineRefusal = -121;
constexpr int kMappedRefusal = -13;
// NaN and infinity are built at compile time. The rows expect the recording engine to write them
// as "nan" and "inf", and -kInf as "-inf".
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A function-local static builds the 4096-character id once. The pointer the row passes to
// switchDoc and the text it expects in args then come from the same string, and that string lives
// for the whole run.
const std::string& longId() {
  static const std::string id(4096, 'd');
  return id;
}

// One case of the table. name goes to SCOPED_TRACE, so a failure says which row broke.
struct BadInputRow {
  const char* name;
  // The operation takes KelvoSessionBase&, so every row calls through the base type on the
  // DeliveringSession the test builds.
  std::function<int(KelvoSessionBase&)> call;
  // What the operation itself must return. It is kMappedRefusal for a waited call the engine
  // refused, 0 for a posted call, and -3 for arguments the session refuses before reaching the
  // engine.
  int result;
  // The engine call and its arguments; null when the engine must not be asked.
  const char* engineCall;
  // The exact argument texts, compared as a whole vector. The saveDocToImages row also expects a
  // third argument, "3", that the caller never passed, so the session adds it.
  std::vector<std::string> args;
};

std::vector<BadInputRow> badInputRows() {
  using S = KelvoSessionBase;
  // The rows fall into three groups: waited calls that expect the mapped refusal, posted input.*
  // calls that expect 0, and null or empty ids, images or callbacks that expect -3 with no engine
  // call at all.
  return {
      {"setZoomScale(NaN)", [](S& s) { return s.setZoomScale(kNaN); }, kMappedRefusal, "setWhiteboardViewZoomRatio", {"nan"}},
      {"setZoomScale(inf)", [](S& s) { return s.setZoomScale(kInf); }, kMappedRefusal, "setWhiteboardViewZoomRatio", {"inf"}},
      {"setZoomScale(0)", [](S& s) { return s.setZoomScale(0); }, kMappedRefusal, "setWhiteboardViewZoomRatio", {"0"}},
      {"setZoomScale(-1)", [](S& s) { return s.setZoomScale(-1); }, kMappedRefusal, "setWhiteboardViewZoomRatio", {"-1"}},
      {"setZoomScale(1e30)", [](S& s) { return s.setZoomScale(1e30f); }, kMappedRefusal, "setWhiteboardViewZoomRatio", {"1e+30"}},
      {"setMinZoomScale(NaN)", [](S& s) { return s.setMinZoomScale(kNaN); }, kMappedRefusal, "setWhiteboardMinScale", {"nan"}},
      {"setZoomScaleWithTranslate(1, NaN, -inf)", [](S& s) { return s.setZoomScaleWithTranslate(1, kNaN, -kInf); },
       kMappedRefusal, "setWhiteboardViewZoomRatioWithTranslate", {"1", "nan", "-inf"}},
      // Posted to the sequence loop: 0 at once, the engine sees the value unchanged.
      {"setColor(NaN, ...)", [](S& s) { return s.setColor(kNaN, 0, -1, kInf); }, 0, "input.setLineColor",
       {"nan", "0", "-1", "inf"}},
      {"setLineWidth(0)", [](S& s) { return s.setLineWidth(0); }, 0, "input.setLineWidth", {"0"}},
      {"setLineWidth(UINT32_MAX)", [](S& s) { return s.setLineWidth(UINT32_MAX); }, 0, "input.setLineWidth",
       {"4294967295"}},
      {"setFontSize(0)", [](S& s) { return s.setFontSize(0); }, 0, "input.setFontSize", {"0"}},
      {"switchDoc(4 KiB id)", [](S& s) { return s.switchDoc(longId().c_str()); }, kMappedRefusal, "switchWhiteboardFile",
       {longId()}},
      {"switchDoc(a/b)", [](S& s) { return s.switchDoc("a/b"); }, kMappedRefusal, "switchWhiteboardFile", {"a/b"}},
      {"removeDoc(a/b)", [](S& s) { return s.removeDoc("a/b"); }, kMappedRefusal, "removeWhiteboardFile", {"a/b"}},
      {"saveDocToImages(../x)", [](S& s) { return s.saveDocToImages("../x", "/tmp/out"); }, kMappedRefusal,
       "saveWhiteboardFile", {"../x", "/tmp/out", "3"}},
      {"switchDoc(null)", [](S& s) { return s.switchDoc(nullptr); }, -3, nullptr, {}},
      {"switchDoc(empty)", [](S& s) { return s.switchDoc(""); }, -3, nullptr, {}},
      {"removeDoc(null)", [](S& s) { return s.removeDoc(nullptr); }, -3, nullptr, {}},
      {"saveDocToThumbImages(null)", [](S& s) { return s.saveDocToThumbImages(nullptr, "/tmp"); }, -3, nullptr, {}},
      {"copyDocPage(a/b, 0)", [](S& s) { return s.copyDocPage("a/b", 0, "c", 1, false); }, -3, nullptr, {}},
      {"getDocIds(null callback)", [](S& s) { return s.getDocIds(nullptr, nullptr); }, -3, nullptr, {}},
      {"addStamp(null id)", [](S& s) { return s.addStamp({nullptr, "img.png", false}); }, -3, nullptr, {}},
      {"addStamp(null image)", [](S& s) { return s.addStamp({"st1", nullptr, false}); }, -3, nullptr, {}},
      {"setStamp(null)", [](S& s) { return s.setStamp(nullptr); }, -3, nullptr, {}},
  };
}

// These are the engine calls the waited rows reach. The input.* calls are left unscripted, because
// posted rows answer 0 whatever the engine does.
const char* const kAnswering[] = {"setWhiteboardViewZoomRatio", "setWhiteboardMinScale",
                                  "setWhiteboardViewZoomRatioWithTranslate", "switchWhiteboardFile",
                                  "removeWhiteboardFile", "saveWhiteboardFile"};

TEST(SessionBadInput, ValuesReachTheEngineUnchangedAndMissingTextsAreRefusedFirst) {
  // The gray value is set once, before any of the row sessions below is constructed.
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, false);
  for (const BadInputRow& row : badInputRows()) {
    SCOPED_TRACE(row.name);
    // Each row gets a new session, so posted work or state from an earlier row cannot leak into
    // this one.
    DeliveringSession session("wb-bad");
    // Clearing after construction drops the session's own creation calls. Otherwise the
    // null-engineCall rows could not expect calls() to be empty. The refusals are scripted again
    // after the clear.
    RecordingEngine::instance().clear();
    for (const char* call : kAnswering) {
      RecordingEngine::instance().scriptResult(call, kEngineRefusal);
    }
    EXPECT_EQ(row.call(session), row.result);
    // This waited no-op queues behind any posted operation, so a posted row's engine call is
    // recorded before it is checked. A refused row also gets its chance to show a stray call.
    session.runOnSequenceWaiting([] { return 0; });  // a posted operation has run
    if (row.engineCall == nullptr) {
      EXPECT_TRUE(RecordingEngine::instance().calls().empty());
      continue;
    }
    const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf(row.engineCall);
    // Exactly one call by that name is allowed. A retry, or the same call sent twice, would fail
    // here.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, row.args);
  }
}

}  // namespace
}  // namespace kelvo::testing
