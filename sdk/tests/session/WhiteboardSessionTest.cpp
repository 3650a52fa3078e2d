// The whiteboard session against the recording engine stand-in: what reaches the engine, the
// host's callback and the statistics for each operation and each engine report.
#include "session/SignalAnswers.h"
#include "session/WhiteboardTestSupport.h"
#include "session/StatsSummary.h"

#include "RecordingEngine.h"
#include "SdkLogLines.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSnapshotFileName.h"
#include "signal/KelvoSignalHandler.h"
#include "signal/RecordingSignalChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <regex>
#include <thread>

namespace kelvo::testing {
namespace {

// Each recorded call of that name becomes one string of its arguments joined by commas, in
// recording order. For example, a clearWhiteBoard call recorded with the arguments "1" and "0"
// gives "1,0", and a call with no arguments gives an empty string.
std::vector<std::string> argsOf(const std::string& name) {
  std::vector<std::string> out;
  for (const EngineCall& call : RecordingEngine::instance().callsOf(name)) {
    std::string text;
    for (const std::string& arg : call.args) {
      // The comma goes in front of an argument only once the text is no longer empty, so an empty
      // argument in the middle still shows as ",,", as in "0,/p.png,,2" below.
      text += (text.empty() ? "" : ",") + arg;
    }
    out.push_back(text);
  }
  return out;
}

// Engine calls by name, skipping the engine's own creation and options.
std::vector<std::string> windowCalls() {
  std::vector<std::string> out;
  for (const EngineCall& call : RecordingEngine::instance().calls()) {
    // Only view additions and removals are kept. The second recorded argument is the window,
    // either a pointer's printed address or an id. at() throws if such a call was recorded with
    // fewer than two arguments.
    if (call.name == "addWhiteBoardView" || call.name == "removeWhiteBoardView") {
      out.push_back(call.name + "(" + call.args.at(1) + ")");
    }
  }
  return out;
}

// The recording engine is one instance for the whole process, so each test starts from an empty
// record. Without this, calls left by an earlier test would count in callsOf and calls.
class WhiteboardSession : public ::testing::Test {
 protected:
  void SetUp() override { RecordingEngine::instance().clear(); }
};

TEST_F(WhiteboardSession, EngineConfigurationFollowsTheCreationSize) {
  struct Row {
    uint32_t width, height;
    uint32_t mode;
    float configWidth, configHeight;
  };
  // A size with either side zero gives mode 0 and a zero configured size: 0x1080 and 1920x0 both
  // do. Only 1920x1080 gives mode 1 with the size as floats. The flags and ratioMode 4 are the
  // same for every row.
  for (const Row& row : {Row{1920, 1080, 1, 1920.0f, 1080.0f}, Row{0, 1080, 0, 0, 0}, Row{1920, 0, 0, 0, 0}}) {
    const OrvaneWbEngineConfig config = KelvoSessionWhiteboard::engineConfigFor("wb", row.width, row.height);
    EXPECT_EQ(config.mode, row.mode) << row.width << "x" << row.height;
    EXPECT_EQ(config.width, row.configWidth);
    EXPECT_EQ(config.height, row.configHeight);
    EXPECT_TRUE(config.opaque);
    EXPECT_TRUE(config.renderLocal);
    EXPECT_TRUE(config.enableZoom);
    EXPECT_FALSE(config.extView);
    EXPECT_EQ(config.ratioMode, 4u);
  }
}

// ---- engine reports → host slots ------------------------------------------------------------

TEST_F(WhiteboardSession, EachEngineReportReachesItsHostSlotOnTheNotificationThread) {
  struct Row {
    const char* what;
    std::function<void(KelvoSessionWhiteboard&)> report;
    std::vector<std::string> host;
  };
  // Some reports change their value on the way to the host. Download status 7 arrives as 2 while
  // status 1 stays 1. The failed snapshot -5 arrives as -1. Save reports flagged as thumbnails go
  // to the thumbnail slots. The content update carries 1. Lock stop and cleared reach no host slot
  // at all.
  const std::vector<Row> rows = {
      {"page", [](auto& s) { s.onPageNumUpdated(2, 5); }, {"onPageNumUpdated(2,5)"}},
      {"download 7", [](auto& s) { s.onDownloadImageResult(3, "http://i/a.png", OrvaneImageStatus(7), "d"); },
       {"onDownloadImageResult(http://i/a.png,2)"}},
      {"download 1", [](auto& s) { s.onDownloadImageResult(0, "u", OrvaneImageStatus(1), ""); },
       {"onDownloadImageResult(u,1)"}},
      {"view info", [](auto& s) { s.onWhiteboardViewInfoUpdate(1.5f); }, {"onWhiteboardViewInfoUpdate(1.5)"}},
      {"content", [](auto& s) { s.onWhiteboardContentUpdate(); }, {"onWhiteboardContentUpdate(1)"}},
      {"snapshot", [](auto& s) { s.onSnapshotComplete(0, "/p/s.jpg"); }, {"onSnapshotComplete(0,/p/s.jpg)"}},
      {"snapshot failed", [](auto& s) { s.onSnapshotComplete(-5, "/p/s.jpg"); }, {"onSnapshotComplete(-1,/p/s.jpg)"}},
      {"add", [](auto& s) { s.onAddWhiteboardFileComplete(0, "doc1"); }, {"onAddWhiteboardFileComplete(0,doc1)"}},
      {"remove", [](auto& s) { s.onRemoveWhiteboardFileComplete(0, "doc1"); },
       {"onRemoveWhiteboardFileComplete(0,doc1)"}},
      {"switch", [](auto& s) { s.onSwitchWhiteboardFileComplete(0, "doc1"); },
       {"onSwitchWhiteboardFileComplete(0,doc1)"}},
      {"save", [](auto& s) { s.onSaveWhiteboardFileComplete(0, "doc1", "/out", false); },
       {"onSaveWhiteboardFileComplete(0,doc1,/out)"}},
      {"save progress", [](auto& s) { s.onSaveWhiteboardFileProgress("doc1", 1, 3, false); },
       {"onSaveWhiteboardFileProgress(doc1,1,3)"}},
      {"thumb save", [](auto& s) { s.onSaveWhiteboardFileComplete(0, "doc1", "/out", true); },
       {"onSaveThumbImagesComplete(0,doc1,/out)"}},
      {"thumb progress", [](auto& s) { s.onSaveWhiteboardFileProgress("doc1", 1, 3, true); },
       {"onSaveThumbImagesProgress(doc1,1,3)"}},
      {"share start", [](auto& s) { s.onVisionShareStart(orvane::UserID{"u7", "app"}); }, {"onVisionShareStart(u7)"}},
      {"share stop", [](auto& s) { s.onVisionShareStop(orvane::UserID{"u7", "app"}); }, {"onVisionShareStop(u7)"}},
      {"lock stop", [](auto& s) { s.onVisionLockStop(); }, {}},
      {"undo", [](auto& s) { s.onUndoStatusChanged(true); }, {"onUndoStatusChanged(1)"}},
      {"redo", [](auto& s) { s.onRedoStatusChanged(false); }, {"onRedoStatusChanged(0)"}},
      {"draw event", [](auto& s) { s.onDrawEvent(OrvaneWbDrawEvent(4)); }, {"onDrawEvent(4)"}},
      {"destroyed", [](auto& s) { s.onWndDestroyed(nullptr, nullptr); }, {"onWndDestroyed"}},
      {"cleared", [](auto& s) { s.onWhiteboardCleared(0, OrvaneClearReqType(0)); }, {}},
  };
  WhiteboardRig rig;
  // Read once. Every host call of every row must come from this thread and never from the thread
  // that made the report.
  std::thread::id notifyThread = rig.session.notifyThreadId();
  for (const Row& row : rows) {
    // Cleared per row, so each expectation covers only that row's report.
    rig.host.clear();
    // The engine's work thread stands in as a thread of its own.
    std::thread engineThread([&] { row.report(rig.session); });
    // Joined before the flush, so the report has been handed over before the queued deliveries are
    // awaited.
    engineThread.join();
    rig.flush();
    EXPECT_EQ(rig.host.texts(), row.host) << row.what;
    for (const auto& call : rig.host.calls()) {
      EXPECT_EQ(call.thread, notifyThread) << row.what;
    }
  }
}

// The view-information report and the zoom getter normalise the scale alike: as it is in the
// whiteboard's own scale-base mode (the engine is not asked), divided by the initial scale in the
// view-base mode 1.
TEST_F(WhiteboardSession, ViewInfoReportIsNormalisedLikeTheZoomGetter) {
  struct Row {
    int32_t mode;
    const char* report;
    float zoom;
    size_t initialScaleQueries;  // by the report and the getter together
  };
  // The engine is scripted with view scale 6 and initial scale 4. In mode 1 the report's 6 is
  // divided by 4, giving 1.5, and the initial scale is queried twice: once for the report and once
  // for the getter. Modes 0 and 2 give 6 unchanged with no query.
  for (const Row& row :
       {Row{0, "onWhiteboardViewInfoUpdate(6)", 6, 0}, Row{1, "onWhiteboardViewInfoUpdate(1.5)", 1.5f, 2},
        Row{2, "onWhiteboardViewInfoUpdate(6)", 6, 0}}) {
    SCOPED_TRACE(row.mode);
    WhiteboardRig rig;
    // Cleared after the rig is built, so the count of getWhiteboardInitPos covers only the report
    // and the getter.
    RecordingEngine::instance().clear();
    RecordingEngine::instance().scriptResult("getWhiteboardViewInfo.scale", 6);
    RecordingEngine::instance().scriptResult("getWhiteboardInitPos.scale", 4);
    // Set before the report, so the report is normalised in that row's mode.
    rig.session.setScalingBaseMode(row.mode);
    std::thread engineThread([&] { rig.session.onWhiteboardViewInfoUpdate(6); });
    engineThread.join();
    rig.flush();
    EXPECT_EQ(rig.host.texts(), std::vector<std::string>{row.report});
    EXPECT_EQ(rig.session.getZoomScale(), row.zoom);
    EXPECT_EQ(RecordingEngine::instance().callsOf("getWhiteboardInitPos").size(), row.initialScaleQueries);
  }
}

TEST_F(WhiteboardSession, ThumbnailSavesUseOnlyTheThumbnailSlots) {
  WhiteboardRig rig;
  for (uint32_t page = 1; page <= 3; ++page) {
    // Three progress reports and then a completion, all with the thumbnail flag set. The expected
    // texts hold no document-save slot.
    rig.session.onSaveWhiteboardFileProgress("doc", page, 3, true);
  }
  rig.session.onSaveWhiteboardFileComplete(0, "doc", "/o", true);
  rig.flush();
  EXPECT_EQ(rig.host.texts(), (std::vector<std::string>{"onSaveThumbImagesProgress(doc,1,3)",
                                                        "onSaveThumbImagesProgress(doc,2,3)",
                                                        "onSaveThumbImagesProgress(doc,3,3)",
                                                        "onSaveThumbImagesComplete(0,doc,/o)"}));
}

TEST_F(WhiteboardSession, WindowCreatedReturnsToTheEngineOnlyAfterTheHostReturned) {
  WhiteboardRig rig;
  std::promise<void> hostEntered;
  std::promise<void> releaseHost;
  // The host is held inside its callback until the test lets it go. If onWndCreated returned to
  // the engine before the host did, returned would already be true at the first check.
  rig.host.whenWindowCreated = [&] {
    hostEntered.set_value();
    releaseHost.get_future().wait();
  };
  std::atomic<bool> returned{false};
  std::thread engineThread([&] {
    rig.session.onWndCreated(nullptr, nullptr);
    returned = true;
  });
  hostEntered.get_future().wait();
  EXPECT_FALSE(returned.load());
  releaseHost.set_value();
  engineThread.join();
  EXPECT_TRUE(returned.load());
  // The hook captures the promises by reference, and they are destroyed before the rig is.
  // Clearing it keeps a later window report from touching them.
  rig.host.whenWindowCreated = nullptr;
}

TEST_F(WhiteboardSession, WithoutCallbackReportsAreDroppedNotKept) {
  WhiteboardRig rig;
  // A report made while no callback is set must be dropped, not delivered once a callback returns.
  // The second flush, after the callback is back, must therefore bring nothing.
  rig.session.setCallback(nullptr);
  rig.session.onPageNumUpdated(1, 1);
  rig.flush();
  rig.session.setCallback(&rig.host);
  rig.flush();
  EXPECT_TRUE(rig.host.texts().empty());
}

// ---- error reports ----------------------------------------------------------------------------

TEST_F(WhiteboardSession, ErrorReportsReachTheHostAndTheStatisticsByType) {
  struct Row {
    int type;
    std::vector<std::string> host;
    std::vector<std::string> stats;
  };
  // The third argument, 17, ends every statistics entry. Type 1 reaches the host as the
  // single-sync size error and the draw statistic. Type 3 reaches both the host and its statistic.
  // Types 4 and 5 reach the statistics only. Types 2 and 6 reach neither.
  const std::vector<Row> rows = {
      {1, {"onErrorReport(CLIENT_ERROR_MESSAGE_EXCEEDS_SINGLE_SYNC_MAX_SIZE,too big)"},
       {"kelvo_draw_overlimit/whiteboard/17"}},
      {2, {}, {}},
      {3, {"onErrorReport(LOCAL_CLIENT_ERROR_INIT_D2D1_FAILED,too big)"}, {"kelvo_renderwin_init_d2d1_failed/whiteboard/17"}},
      {4, {}, {"kelvo_rendermac_opengl_fbo_failed/whiteboard/17"}},
      {5, {}, {"kelvo_download_url_failed/whiteboard/17"}},
      {6, {}, {}},
  };
  WhiteboardRig rig;
  for (const Row& row : rows) {
    rig.host.clear();
    rig.stats.clear();
    std::thread engineThread([&] { rig.session.onErrorReport(row.type, "too big", 17, ""); });
    engineThread.join();
    rig.flush();
    EXPECT_EQ(rig.host.texts(), row.host) << "type " << row.type;
    EXPECT_EQ(statsSummary(rig.stats), row.stats) << "type " << row.type;
  }
}

TEST_F(WhiteboardSession, DrawLimitReportCarriesTheStrokeFromTheExtraText) {
  WhiteboardRig rig;
  // The extra text is JSON. It turns up inside the record as an escaped string, hence the
  // backslash-quoted keys, while desc is a field of its own. There must be exactly one record.
  rig.session.onErrorReport(1, "limit", 3, R"({"duration":1500,"pointnum":4000})");
  rig.flush();
  const auto records = rig.stats.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(R"("desc":"limit")"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(R"(\"duration\":1500)"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(R"(\"pointnum\":4000)"), std::string::npos) << records[0];
}

TEST_F(WhiteboardSession, ErrorStatisticsAreSentAlsoWithoutHostCallback) {
  WhiteboardRig rig;
  rig.session.setCallback(nullptr);
  // Statistics do not depend on the host. Type 4 with code 9 is recorded even though no callback
  // is set.
  rig.session.onErrorReport(4, "fbo", 9, "");
  rig.flush();
  EXPECT_EQ(statsSummary(rig.stats), (std::vector<std::string>{"kelvo_rendermac_opengl_fbo_failed/whiteboard/9"}));
}

// ---- open and close -------------------------------------------------------------------------

TEST_F(WhiteboardSession, OpenAndCloseSequences) {
  // a and b serve only as two distinct addresses to pass as window pointers. pa and pb are those
  // addresses printed as the engine record shows them.
  int a = 0;
  int b = 0;
  const std::string pa = pointerText(&a);
  const std::string pb = pointerText(&b);
  struct Row {
    const char* what;
    std::function<std::vector<int>(KelvoSessionWhiteboard&)> steps;
    std::vector<int> results;
    std::vector<std::string> engine;
    std::vector<std::string> stats;
  };
  // Opening the open window again gives -6 with no second add. Opening another window removes the
  // old one before adding the new one, and each successful open is one statistics entry. A null
  // pointer while a window is open gives -3 and keeps it. Closing with no window gives 0 with no
  // engine call or statistic.
  const std::vector<Row> rows = {
      {"same pointer twice", [&](auto& s) { return std::vector<int>{s.open(&a), s.open(&a)}; }, {0, -6},
       {"addWhiteBoardView(" + pa + ")"}, {"kelvo_open/whiteboard/0"}},
      {"null without window", [&](auto& s) { return std::vector<int>{s.open(static_cast<void*>(nullptr))}; }, {-6}, {}, {}},
      {"empty id without window", [&](auto& s) { return std::vector<int>{s.open("")}; }, {-6}, {}, {}},
      {"A then B", [&](auto& s) { return std::vector<int>{s.open(&a), s.open(&b)}; }, {0, 0},
       {"addWhiteBoardView(" + pa + ")", "removeWhiteBoardView(" + pa + ")", "addWhiteBoardView(" + pb + ")"},
       {"kelvo_open/whiteboard/0", "kelvo_open/whiteboard/0"}},
      {"id then close twice", [&](auto& s) { return std::vector<int>{s.open("a"), s.close(), s.close()}; }, {0, 0, 0},
       {"addWhiteBoardView(a)", "removeWhiteBoardView(a)"}, {"kelvo_open/whiteboard/0", "kelvo_close/whiteboard/0"}},
      {"id a then id b", [&](auto& s) { return std::vector<int>{s.open("a"), s.open("b"), s.open("b")}; }, {0, 0, -6},
       {"addWhiteBoardView(a)", "removeWhiteBoardView(a)", "addWhiteBoardView(b)"},
       {"kelvo_open/whiteboard/0", "kelvo_open/whiteboard/0"}},
      {"pointer then id removes the pointer window", [&](auto& s) { return std::vector<int>{s.open(&a), s.open("b")}; },
       {0, 0}, {"addWhiteBoardView(" + pa + ")", "removeWhiteBoardView(" + pa + ")", "addWhiteBoardView(b)"},
       {"kelvo_open/whiteboard/0", "kelvo_open/whiteboard/0"}},
      {"null keeps the open window", [&](auto& s) { return std::vector<int>{s.open(&a), s.open(static_cast<void*>(nullptr))}; },
       {0, -3}, {"addWhiteBoardView(" + pa + ")"}, {"kelvo_open/whiteboard/0"}},
      {"close without window", [&](auto& s) { return std::vector<int>{s.close()}; }, {0}, {}, {}},
  };
  for (const Row& row : rows) {
    RecordingEngine::instance().clear();
    // A fresh rig per row, so every row starts with no window open.
    WhiteboardRig rig;
    EXPECT_EQ(row.steps(rig.session), row.results) << row.what;
    EXPECT_EQ(windowCalls(), row.engine) << row.what;
    EXPECT_EQ(statsSummary(rig.stats), row.stats) << row.what;
  }
}

TEST_F(WhiteboardSession, AFailedAddAfterARemovalLeavesNoWindowOpen) {
  int a = 0;
  int b = 0;
  WhiteboardRig rig;
  ASSERT_EQ(rig.session.open(&a), 0);
  // The removal of a succeeds, then the add of b is made to fail with -6, which open reports as
  // -4. After that no window is open.
  RecordingEngine::instance().scriptResult("addWhiteBoardView", -6);
  EXPECT_EQ(rig.session.open(&b), -4);
  // The script is put back before the clear, so the close below and any later test see a
  // succeeding add.
  RecordingEngine::instance().scriptResult("addWhiteBoardView", 0);
  RecordingEngine::instance().clear();
  rig.stats.clear();
  // With nothing left open, close returns 0 without removing anything or recording a close.
  EXPECT_EQ(rig.session.close(), 0);
  EXPECT_TRUE(windowCalls().empty());
  EXPECT_TRUE(rig.stats.records().empty());
}

// The rig with a signalling adaptor on a recording channel, so that stop requests go out.
struct SignallingWhiteboardRig : WhiteboardRig {
  SignallingWhiteboardRig() {
    // With the handler on the recording channel, join, leave and stop produce requests whose
    // answers lastAnswer can rebuild.
    handler.setSignalChannel(&channel);
    session.setSignalHandler(&handler);
  }
  // The channel and handler are members of this struct, so they are destroyed before the
  // WhiteboardRig base and its session. The session is detached from the handler first.
  ~SignallingWhiteboardRig() { session.setSignalHandler(nullptr); }

  // The answer to the last request of that kind, as its tag names it.
  SignalAnswer lastAnswer(const std::string& kind) { return lastAnswerOf(channel, kind); }

  RecordingSignalChannel channel;
  KelvoSignalHandler handler{nullptr, false, false};
};

TEST_F(WhiteboardSession, AStopResultClosesTheWindowWithoutTellingTheHostOfALeave) {
  SignallingWhiteboardRig rig;
  ASSERT_EQ(rig.session.open("a"), 0);
  // The stop's own answer closes the window and returns the session to idle, yet the host is told
  // of no leave.
  ASSERT_EQ(rig.session.stop(), 0);
  rig.session.onStopResult(rig.lastAnswer("stop"), true);
  rig.flush();
  EXPECT_EQ(windowCalls(), (std::vector<std::string>{"addWhiteBoardView(a)", "removeWhiteBoardView(a)"}));
  EXPECT_EQ(rig.session.sessionState(), kSessionIdle);
  EXPECT_TRUE(rig.host.texts().empty());
}

// A stop result that answers no stop request of this session (never asked, or already answered)
// is dropped with a warning: the window stays open and the session joined.
TEST_F(WhiteboardSession, AStopResultNobodyAskedForIsDropped) {
  SignallingWhiteboardRig rig;
  ASSERT_EQ(rig.session.open("a"), 0);
  ASSERT_EQ(rig.session.join("room1", false), 0);
  ASSERT_EQ(rig.session.onJoinResult(rig.lastAnswer("join"), true, "p1"), 0);
  // Warnings are counted from here on, after the join, so the count covers only the stop results.
  SdkLogLines lines(LS_WARNING);
  // A made-up answer while no stop is outstanding gives nullopt and one warning. The window and
  // the joined state stay.
  EXPECT_EQ(rig.session.onStopResult(SignalAnswer{0, "room1"}, true), std::nullopt);
  rig.flush();
  EXPECT_EQ(windowCalls(), (std::vector<std::string>{"addWhiteBoardView(a)"}));
  EXPECT_EQ(rig.session.sessionState(), kSessionJoined);
  EXPECT_EQ(lines.count("onStopResult answers no outstanding stop"), 1u);
  // The answer to a stop request is taken once; a repeat of it is dropped in turn.
  ASSERT_EQ(rig.session.stop(), 0);
  const SignalAnswer stopAnswer = rig.lastAnswer("stop");
  // The real answer is taken and returns 0, which closes window a.
  EXPECT_EQ(rig.session.onStopResult(stopAnswer, true), 0);
  ASSERT_EQ(rig.session.join("room1", false), 0);
  ASSERT_EQ(rig.session.onJoinResult(rig.lastAnswer("join"), true, "p1"), 0);
  ASSERT_EQ(rig.session.open("b"), 0);
  // The same answer again, now after a rejoin and window b, is a repeat. It gives nullopt and a
  // second warning, and b stays open.
  EXPECT_EQ(rig.session.onStopResult(stopAnswer, true), std::nullopt);
  rig.flush();
  EXPECT_EQ(rig.session.sessionState(), kSessionJoined);
  EXPECT_EQ(windowCalls(), (std::vector<std::string>{"addWhiteBoardView(a)", "removeWhiteBoardView(a)",
                                                     "addWhiteBoardView(b)"}));
  EXPECT_EQ(lines.count("onStopResult answers no outstanding stop"), 2u);
}

// ---- contents -------------------------------------------------------------------------------

TEST_F(WhiteboardSession, ClearContentsTellsTheHostItsMappedResultOnce) {
  WhiteboardRig rig;
  // The engine's 101 does not reach the caller. clearContents returns 0, and the host gets
  // onClearResult(0,0) once. The engine arguments "1,0" are the flag and the 0 passed in.
  RecordingEngine::instance().scriptResult("clearWhiteBoard", 101);
  EXPECT_EQ(rig.session.clearContents(true, 0), 0);
  rig.flush();
  // Reset so later tests, on the same engine instance, see a plain success.
  RecordingEngine::instance().scriptResult("clearWhiteBoard", 0);
  EXPECT_EQ(argsOf("clearWhiteBoard"), (std::vector<std::string>{"1,0"}));
  EXPECT_EQ(rig.host.texts(), (std::vector<std::string>{"onClearResult(0,0)"}));
}

TEST_F(WhiteboardSession, SnapshotPathAndModeByKind) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb_snapshot_path_test";
  std::filesystem::create_directories(dir);
  struct Row {
    int kind;
    const char* channel;
    const char* mode;
    std::string namePrefix;
  };
  // Only kind 1 gives mode "1", while kinds 0 and 2 give "0". An empty channel is named "channel".
  // In "../x/y" each dot and slash becomes "_", giving "___x_y" between the "snapshot_" prefix and
  // the separator.
  for (const Row& row : {Row{1, "room1", "1", "snapshot_room1_"}, Row{0, "room1", "0", "snapshot_room1_"},
                         Row{2, "room1", "0", "snapshot_room1_"}, Row{1, "", "1", "snapshot_channel_"},
                         Row{1, "../x/y", "1", "snapshot____x_y_"}}) {
    RecordingEngine::instance().clear();
    WhiteboardRig rig;
    rig.session.channelIdSlot().set(row.channel);
    ASSERT_EQ(rig.session.snapshot(row.kind, dir.c_str()), 0);
    const auto calls = RecordingEngine::instance().callsOf("input.snapshot");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args[0], row.mode) << row.kind;
    // The name must end in exactly sixteen digits before ".jpg".
    const std::regex name(dir.string() + "/" + row.namePrefix + R"(\d{16}\.jpg)");
    EXPECT_TRUE(std::regex_match(calls[0].args[1], name)) << calls[0].args[1];
  }
}

TEST_F(WhiteboardSession, SnapshotNamesAreSafeAndBounded) {
  const std::string long200(200, 'r');
  struct Row {
    std::string channel;
    std::string name;
  };
  // Letters, digits, '-' and '_' are kept, and every other byte becomes one underscore. So "a b\c"
  // gives "a_b_c" and the two trailing non-ASCII bytes give two more underscores. A 200-character
  // channel is cut to 128. The number 42 is written as given.
  for (const Row& row : {Row{"room1", "snapshot_room1_42.jpg"}, Row{"", "snapshot_channel_42.jpg"},
                         Row{"../x/y", "snapshot____x_y_42.jpg"}, Row{"a b\\c\xC3\xA9", "snapshot_a_b_c___42.jpg"},
                         Row{"A-z_9", "snapshot_A-z_9_42.jpg"},
                         Row{long200, "snapshot_" + std::string(128, 'r') + "_42.jpg"}}) {
    EXPECT_EQ(snapshotFileName(row.channel, 42), row.name) << row.channel;
  }
}

TEST_F(WhiteboardSession, SnapshotIntoNoDirectoryFailsWithoutReachingTheEngine) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wb_snapshot_bad_dir_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a-file").string();
  // The temporary stream writes and closes within this statement, so the path exists as a regular
  // file, not a directory.
  std::ofstream(file) << "x";
  const std::string missing = (dir / "missing").string();
  // A null directory, a missing one and a regular file all give -3 and never reach the engine. The
  // host is still told, with -3 and an empty path.
  for (const char* outputDir : {static_cast<const char*>(nullptr), missing.c_str(), file.c_str()}) {
    RecordingEngine::instance().clear();
    WhiteboardRig rig;
    EXPECT_EQ(rig.session.snapshot(1, outputDir), -3);
    rig.flush();
    EXPECT_TRUE(RecordingEngine::instance().callsOf("input.snapshot").empty());
    EXPECT_EQ(rig.host.texts(), (std::vector<std::string>{"onSnapshotComplete(-3,)"}));
  }
}

TEST_F(WhiteboardSession, BackgroundColourIsPassedOnForTheInputControllerToClamp) {
  WhiteboardRig rig;
  EXPECT_EQ(rig.session.setBackgroundColor(0, 0, 1, 1), 0);
  // NaN, 2 and -1 are passed on unchanged and the call still returns 0. Clamping is the input
  // controller's work.
  EXPECT_EQ(rig.session.setBackgroundColor(std::nanf(""), 2, -1, 1), 0);
  EXPECT_EQ(argsOf("input.setBgColor"), (std::vector<std::string>{"0,0,1,1", "nan,2,-1,1"}));
}

TEST_F(WhiteboardSession, InsertImageInBothForms) {
  WhiteboardRig rig;
  // In this form the number is the page, and the order is 0. A null URL is recorded as an empty
  // field.
  EXPECT_EQ(rig.session.insertImage("/p.png", 2, nullptr), 0);
  EXPECT_EQ(rig.session.insertImage("/p.png", 0, "http://x/p.png"), 0);
  // The two-argument form records order 2.
  EXPECT_EQ(rig.session.insertImage("/q.png", "http://x/q.png"), 0);
  // An empty or null path gives -3 and records nothing.
  EXPECT_EQ(rig.session.insertImage("", 1, "u"), -3);
  EXPECT_EQ(rig.session.insertImage(nullptr, "u"), -3);
  // Order, local path, url, page; the second form uses the session's current page.
  const auto pageText = std::to_string(static_cast<uint32_t>(rig.session.getCurrentPage()));
  EXPECT_EQ(argsOf("input.onImageDraw"),
            (std::vector<std::string>{"0,/p.png,,2", "0,/p.png,http://x/p.png,0", "2,/q.png,http://x/q.png," + pageText}));
}

// ---- documents ------------------------------------------------------------------------------

TEST_F(WhiteboardSession, CreateDocRecords) {
  // Empty and null entries are dropped, so four entries with a count of 4 record as "a|b". A null
  // name records the document id in its place, and the URL list appears twice in each record.
  const char* entries[] = {"a", "", nullptr, "b"};
  const char* pdf[] = {"/docs/x.pdf"};
  const char* none[] = {nullptr, ""};
  struct Row {
    const char* what;
    const char* docId;
    KelvoDocDesc desc;
    bool switchTo;
    int result;
    std::vector<std::string> added;
    std::vector<std::string> switched;
  };
  // A zero count, null URLs, a PDF with only null or empty paths, and a null or empty id all give
  // -3 with no add and no switch. switchTo false adds without switching.
  const std::vector<Row> rows = {
      {"image pages", "plan", {1, nullptr, entries, 4, nullptr}, true, 0, {"plan,plan,1,,a|b,a|b"}, {"plan"}},
      {"named, extra, no switch", "d1", {1, "Plan", entries, 4, "ex"}, false, 0, {"d1,Plan,1,ex,a|b,a|b"}, {}},
      {"pdf", "p", {3, nullptr, pdf, 1, nullptr}, true, 0, {"p,p,3,,/docs/x.pdf,/docs/x.pdf"}, {"p"}},
      {"count 0", "plan", {1, nullptr, entries, 0, nullptr}, true, -3, {}, {}},
      {"null urls", "plan", {1, nullptr, nullptr, 3, nullptr}, true, -3, {}, {}},
      {"pdf without path", "p", {3, nullptr, none, 2, nullptr}, true, -3, {}, {}},
      {"null id", nullptr, {1, nullptr, entries, 4, nullptr}, true, -3, {}, {}},
      {"empty id", "", {1, nullptr, entries, 4, nullptr}, true, -3, {}, {}},
  };
  for (const Row& row : rows) {
    RecordingEngine::instance().clear();
    WhiteboardRig rig;
    EXPECT_EQ(rig.session.createDoc(row.docId, row.desc, row.switchTo), row.result) << row.what;
    EXPECT_EQ(argsOf("addWhiteboardFile"), row.added) << row.what;
    EXPECT_EQ(argsOf("switchWhiteboardFile"), row.switched) << row.what;
  }
}

TEST_F(WhiteboardSession, AnEngineRefusalOfTheDocumentIsMinusOneAndNoSwitch) {
  const char* entries[] = {"a"};
  WhiteboardRig rig;
  RecordingEngine::instance().scriptResult("addWhiteboardFile", -5);
  // The engine's -5 becomes -1 for the caller, and no switch follows the refused add.
  EXPECT_EQ(rig.session.createDoc("d", KelvoDocDesc{1, nullptr, entries, 1, nullptr}, true), -1);
  RecordingEngine::instance().scriptResult("addWhiteboardFile", 0);
  EXPECT_TRUE(argsOf("switchWhiteboardFile").empty());
}

TEST_F(WhiteboardSession, PdfCompletionsReadSizesAsPairs) {
  const float five[] = {100, 200, 300, 400, 500};
  const float one[] = {100};
  const float odd[] = {std::nanf(""), 200, -1, 400};
  struct Row {
    const char* fileId;
    const float* sizes;
    size_t count;
    int result;
    std::vector<std::string> engine;
  };
  // Sizes are taken in width-height pairs, and an odd last value is dropped: five values give two
  // pairs, and one value gives a call with the file id alone. NaN and negative sizes pass
  // unchanged. Null sizes, a zero count, or an empty or null id give -3 with no engine call.
  for (const Row& row : {Row{"f", five, 5, 0, {"f,100,200,300,400"}}, Row{"f", one, 1, 0, {"f"}},
                         Row{"f", odd, 4, 0, {"f,nan,200,-1,400"}}, Row{"f", nullptr, 4, -3, {}},
                         Row{"f", five, 0, -3, {}}, Row{"", five, 2, -3, {}}, Row{nullptr, five, 2, -3, {}}}) {
    RecordingEngine::instance().clear();
    WhiteboardRig rig;
    EXPECT_EQ(rig.session.onPdfLoadComplete(row.fileId, row.sizes, row.count), row.result);
    EXPECT_EQ(argsOf("onPdfLoadComplete"), row.engine);
  }
  RecordingEngine::instance().clear();
  WhiteboardRig rig;
  EXPECT_EQ(rig.session.onPdfSnapshotComplete("f", "/p/2.png"), 0);
  // A null file id or a null image path gives -3 and is not recorded.
  EXPECT_EQ(rig.session.onPdfSnapshotComplete(nullptr, "/p"), -3);
  EXPECT_EQ(rig.session.onPdfSnapshotComplete("f", nullptr), -3);
  EXPECT_EQ(argsOf("onPdfSnapshotComplete"), (std::vector<std::string>{"f,/p/2.png"}));
}

// ---- join configuration -----------------------------------------------------------------------

TEST_F(WhiteboardSession, JoinConfigurationChangesTheAspectOfASizedBoardOnly) {
  struct Row {
    uint32_t width, height;
    int32_t joinWidth, joinHeight;
    std::vector<std::string> options;
    size_t whyLines;  // the info line saying why the size is not applied
  };
  // A board sized on both sides gets one setOption, option 7 with an 8-byte value, when the join
  // size differs, even with a zero join width. A board missing either side gets no option and one
  // info line saying why. An all-zero join gives neither.
  for (const Row& row : {Row{1920, 1080, 1920, 1080, {}, 0}, Row{1920, 1080, 1280, 720, {"7,8"}, 0},
                         Row{1920, 1080, 0, 1080, {"7,8"}, 0}, Row{0, 0, 1280, 720, {}, 1},
                         Row{1280, 0, 1280, 720, {}, 1}, Row{0, 0, 0, 0, {}, 0}}) {
    RecordingEngine::instance().clear();
    WhiteboardRig rig(row.width, row.height);
    // Cleared again after the rig is built, so options set while creating the board do not count
    // among the join's.
    RecordingEngine::instance().clear();
    SdkLogLines log;
    EXPECT_EQ(rig.session.onJoinConfig(row.joinWidth, row.joinHeight), 0);
    std::vector<std::string> options;
    for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption")) {
      // Option number and value size.
      options.push_back(call.args.at(0) + "," + call.args.at(2));
    }
    const std::string what = std::to_string(row.width) + "x" + std::to_string(row.height) + " <- " +
                             std::to_string(row.joinWidth) + "x" + std::to_string(row.joinHeight);
    EXPECT_EQ(options, row.options) << what;
    EXPECT_EQ(log.count("not applied: the whiteboard was created without a size"), row.whyLines) << what;
  }
}

// ---- signalling results -----------------------------------------------------------------------

TEST_F(WhiteboardSession, SignallingResultsReachTheHost) {
  SignallingWhiteboardRig rig;
  ASSERT_EQ(rig.session.join("room1", false), 0);
  // Answered true, which the host sees as onJoinResult(0). The second join answered false is seen
  // as onJoinResult(-1).
  rig.session.onJoinResult(rig.lastAnswer("join"), true, "p1");
  ASSERT_EQ(rig.session.leave(0), 0);
  rig.session.onLeaveResult(rig.lastAnswer("leave"), true, 0);
  ASSERT_EQ(rig.session.join("room1", false), 0);
  rig.session.onJoinResult(rig.lastAnswer("join"), false, "");
  // onClearResult returns 0 but adds no host text. onSendCmdResult returns -10 and adds none
  // either.
  EXPECT_EQ(rig.session.onClearResult(true, 0), 0);
  EXPECT_EQ(rig.session.onSendCmdResult("x", true), -10);
  std::string code = "E1";
  std::string reason = "denied";
  const SignalException exception{code.c_str(), reason.c_str()};
  rig.session.onException(&exception);
  code.assign(40, 'x');  // the host must see the texts as they were handed over
  reason.assign(40, 'y');
  // Built with an explicit length of 3, so the string keeps its NUL byte. The host must receive
  // all three bytes.
  EXPECT_EQ(rig.session.onCmdRecv("u2", std::string("c\0d", 3), "data"), 0);
  rig.flush();
  EXPECT_EQ(rig.host.texts(),
            (std::vector<std::string>{"onJoinResult(0)", "onLeaveResult(0)", "onJoinResult(-1)",
                                      "onException(E1,denied)", "onCmdRecv(u2," + std::string("c\0d", 3) + ",data)"}));
}

TEST_F(WhiteboardSession, UserInfoTextsAreTheSessionsOwnCopies) {
  WhiteboardRig rig;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Hold the notification thread so the hand-over is still queued when the sender's texts go.
  rig.host.whenWindowCreated = [&] {
    entered.set_value();
    released.wait();
  };
  // Stands in for the engine thread. It stays inside onWndCreated until released.
  std::thread blocker([&] { rig.session.onWndCreated(nullptr, nullptr); });
  entered.get_future().wait();
  // On the heap so that the delete below really frees the characters the items point at.
  std::vector<std::string>* texts = new std::vector<std::string>{std::string(40, 'a'), std::string(40, 'b')};
  int data = 0;
  std::vector<KelvoUserInfo> items{{(*texts)[0].c_str(), &data}, {(*texts)[1].c_str(), &data}};
  std::thread sender([&] {
    rig.session.onUserInfoUpdate(items);
    delete texts;  // the adaptor's own copies end when its delivery returns
  });
  sender.join();
  release.set_value();
  blocker.join();
  // The hook captures promises that end with this test, so it is cleared before the rig is flushed
  // and destroyed.
  rig.host.whenWindowCreated = nullptr;
  rig.flush();
  EXPECT_EQ(rig.host.texts(),
            (std::vector<std::string>{"onUserInfoUpdate(" + std::string(40, 'a') + "," + std::string(40, 'b') + ")"}));
}

TEST_F(WhiteboardSession, UserInfoPushesRacingJoinResultsStayIntact) {
  WhiteboardRig rig;
  constexpr int kRounds = 1000;
  std::thread joins([&] {
    for (int i = 0; i < kRounds; ++i) {
      // A default answer matches no request. Whatever it does must not disturb the user-info texts
      // being delivered at the same time.
      rig.session.onJoinResult(SignalAnswer{}, true, "p1");  // an answer nobody asked for
    }
  });
  std::thread pushes([&] {
    for (int i = 0; i < kRounds; ++i) {
      // id is destroyed at the end of each iteration, so every delivery must carry the session's
      // own copy of it.
      const std::string id = "user-" + std::to_string(i);
      rig.session.onUserInfoUpdate({KelvoUserInfo{id.c_str(), nullptr}});
    }
  });
  joins.join();
  pushes.join();
  rig.flush();
  int users = 0;
  // Join texts are skipped. The user-info texts must arrive complete and in push order, from
  // user-0 to user-999.
  for (const std::string& text : rig.host.texts()) {
    if (text.rfind("onUserInfoUpdate(", 0) == 0) {
      EXPECT_EQ(text, "onUserInfoUpdate(user-" + std::to_string(users) + ")");
      ++users;
    }
  }
  EXPECT_EQ(users, kRounds);
}

}  // namespace
}  // namespace kelvo::testing
