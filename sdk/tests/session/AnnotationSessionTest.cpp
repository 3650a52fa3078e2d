// The annotation session against the recording engine stand-in: its engine configuration and
// initial options, the engine options its placement and receive-mode operations send, opening and
// closing its window, its clears and snapshots, and the engine reports its host hears.
#include "session/KelvoSessionAnnotation.h"
#include "session/KelvoSnapshotFileName.h"

#include "RecordingEngine.h"
#include "session/StatsSummary.h"
#include "session/WhiteboardTestSupport.h"
#include "engine/IOrvaneWbEngineSink.h"
#include "gray/KelvoGrayConfig.h"
#include "signal/KelvoSignalHandler.h"
#include "session/KelvoSessionStates.h"
#include "session/SignalAnswers.h"
#include "signal/RecordingSignalChannel.h"
#include "signal/RecordingSignalObjects.h"
#include "signal/SignalTag.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvo::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Every host report this suite looks at, as text, in arrival order.
class AnnotationHost : public IKelvoAnnotationCallback {
 public:
  // Each override turns its arguments into one text line and appends it through add, so a test
  // compares the whole sequence of reports with a single vector equality.
  void onMoveWhiteboardView(int32_t x, int32_t y) override { add("move " + std::to_string(x) + "," + std::to_string(y)); }
  void onScaleWhiteboardView(float scale, int32_t x, int32_t y) override {
    // std::to_string prints a float with six decimals, so a scale of 1.5f is recorded as "scale
    // 1.500000 3,-2", as the save, move and scale test expects.
    add("scale " + std::to_string(scale) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void onErrorReport(const KelvoErrorInfo* info) override {
    // The code and description are joined with a space, e.g. "error
    // LOCAL_CLIENT_ERROR_INIT_D2D1_FAILED d" in the error test, where the description passed is
    // "d".
    add(std::string("error ") + info->code + " " + info->description);
  }
  void onClearResult(int32_t result, uint32_t clearType) override {
    add("clear " + std::to_string(result) + " " + std::to_string(clearType));
  }
  void onSaveWhiteboardFileComplete(int32_t result, const char* fileId, const char* path) override {
    add("saved " + std::to_string(result) + " " + fileId + " " + path);
  }
  void onSaveWhiteboardFileProgress(const char* fileId, uint32_t page, uint32_t total) override {
    add("progress " + std::string(fileId) + " " + std::to_string(page) + "/" + std::to_string(total));
  }
  // Each user gives one report holding only its userId; the copying test reads these ids after the
  // caller's own strings were overwritten.
  void onUserInfoUpdate(const KelvoUserInfo* items, size_t count) override {
    for (size_t i = 0; i < count; ++i) {
      add(std::string("user ") + items[i].userId);
    }
  }
  void onJoinResult(int32_t result) override { add("join " + std::to_string(result)); }
  void onLeaveResult(int32_t result) override { add("leave " + std::to_string(result)); }
  // SignallingResultsReachTheHost also passes a null exception to the session but expects exactly
  // one exception report, so only the non-null one reaches this override.
  void onException(const SignalException* e) override { add(std::string("exception ") + e->code + " " + e->reason); }
  // Both lengths are ignored; the sender, command and data are joined with spaces, e.g. "command
  // p-2 cmd data".
  void onCmdRecv(const char* from, const char* cmd, size_t, const char* data, size_t) override {
    add(std::string("command ") + from + " " + cmd + " " + data);
  }
  // A window report records nothing, so the flush helper's own report leaves no trace in
  // reports().
  void onWndCreated(void*, void*) override {}

  // Returns a copy taken under the lock, so the test thread can read while the notification thread
  // may still be adding.
  std::vector<std::string> reports() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

 private:
  // Reports come in on the session's notification thread while the test thread reads, so every
  // append takes the same mutex as reports().
  void add(std::string report) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back(std::move(report));
  }
  std::mutex mutex_;
  std::vector<std::string> reports_;
};

// The fixture for every test below; each test builds its own session through make and inspects the
// process-wide recording engine.
class AnnotationSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording engine is a singleton shared across tests, so its call log and scripted
    // results are reset before each test counts calls.
    RecordingEngine::instance().clear();
    // Both gray values are reset to empty so no draw-limit value set in an earlier test carries
    // over.
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawDuration, "");
    KelvoGrayConfig::instance().setStringValue(kGrayMaxDrawPointNum, "");
  }

  static std::unique_ptr<KelvoSessionAnnotation> make(bool recvMode, int32_t layoutMode = 1) {
    // The identity "anno-1" is what the request-tag test expects to find in the parsed tag.
    auto session = std::make_unique<KelvoSessionAnnotation>("anno-1", recvMode, layoutMode);
    // init already sends the mode's initial options, which is why tests clear the engine after
    // make whenever they want only later options.
    session->init(1, nullptr);
    return session;
  }

  // The options sent since the last clear, as "option=value/size".
  static std::vector<std::string> options() {
    std::vector<std::string> sent;
    // Only setOption calls are kept; the first three recorded arguments are the option, its value
    // and its size.
    for (const EngineCall& call : RecordingEngine::instance().callsOf("setOption")) {
      sent.push_back(call.args[0] + "=" + call.args[1] + "/" + call.args[2]);
    }
    return sent;
  }

  // A window report waits for the host, so every report queued before it has been delivered.
  static void flush(KelvoSessionAnnotation& session) { session.onWndCreated(nullptr, nullptr); }
};

TEST_F(AnnotationSession, TheRatioModeFollowsTheLayoutAndTheReceiveMode) {
  struct Row {
    bool recvMode;
    int32_t layoutMode;
    uint32_t ratioMode;
  };
  // Layout 0 gives ratio 3 when receiving and 2 when sending, layout 1 gives 0 and 1, and layout
  // 7, outside both, gives 0 in either mode.
  const Row rows[] = {{true, 0, 3}, {false, 0, 2}, {true, 1, 0}, {false, 1, 1}, {true, 7, 0}, {false, 7, 0}};
  for (const Row& row : rows) {
    const OrvaneWbEngineConfig config = KelvoSessionAnnotation::engineConfigFor("a", row.recvMode, row.layoutMode, false);
    EXPECT_EQ(config.ratioMode, row.ratioMode) << "recv " << row.recvMode << ", layout " << row.layoutMode;
    // With the last argument false, local rendering is on only when sending and zoom only when
    // receiving; mode and the 1280 by 720 size hold in every row.
    EXPECT_EQ(config.renderLocal, !row.recvMode) << "recv " << row.recvMode;
    EXPECT_EQ(config.enableZoom, row.recvMode) << "recv " << row.recvMode;
    EXPECT_EQ(config.mode, 1u);
    EXPECT_EQ(config.width, 1280.0f);
    EXPECT_EQ(config.height, 720.0f);
  }
  // Passing true as the last argument forces local rendering even in receive mode, where the rows
  // above expect it off.
  EXPECT_TRUE(KelvoSessionAnnotation::engineConfigFor("a", true, 1, true).renderLocal);
}

TEST_F(AnnotationSession, ANewEngineGetsTheInitialOptionsOfItsMode) {
  // A receiving session gets two extra options before option 35, while a sending one gets option
  // 35 alone.
  const std::pair<bool, std::vector<std::string>> rows[] = {
      {true, {"27=1/1", "28=1/1", "35=0/1"}},
      {false, {"35=0/1"}},
  };
  for (const auto& [recvMode, expected] : rows) {
    // SetUp runs once per test, so each row clears the engine itself before building its session.
    RecordingEngine::instance().clear();
    auto session = make(recvMode);
    EXPECT_EQ(options(), expected) << "recv " << recvMode;
  }
}

TEST_F(AnnotationSession, SwitchingReceiveModeSendsItsSequence) {
  // Turning receive mode on sends five options in this order; turning it off sends one.
  const std::pair<bool, std::vector<std::string>> rows[] = {
      {true, {"10=0/1", "13=3/4", "11=1/1", "27=1/1", "28=1/1"}},
      {false, {"15=1/1"}},
  };
  for (const auto& [enable, expected] : rows) {
    // Each row starts in the opposite mode so the call is a real switch; the clear after make
    // drops the initial options.
    auto session = make(!enable);
    RecordingEngine::instance().clear();
    EXPECT_EQ(session->setRecvMode(enable), 0);
    EXPECT_EQ(options(), expected) << "enable " << enable;
    EXPECT_EQ(session->recvMode(), enable);
  }
}

TEST_F(AnnotationSession, SwitchingReceiveModeOnGoesOnAfterARefusalAndGivesTheLastCode) {
  auto session = make(false);
  RecordingEngine::instance().clear();
  // Every setOption call now returns -4, yet all five options are still sent, and the last code
  // comes back as kKelvoInvalidParam.
  RecordingEngine::instance().scriptResult("setOption", -4);
  EXPECT_EQ(session->setRecvMode(true), kKelvoInvalidParam);
  EXPECT_EQ(options().size(), 5u);
}

TEST_F(AnnotationSession, AWindowPositionSendsThePositionThenTheAspectAndAnUnchangedOneNothing) {
  auto session = make(false);
  RecordingEngine::instance().clear();
  // {0, 0, 0, 0} equals the stored starting rectangle, so it sends nothing.
  EXPECT_EQ(session->setWindowPos(0, 0, 0, 0), 0);
  EXPECT_TRUE(options().empty());
  EXPECT_EQ(session->setWindowPos(0, 0, 1280, 720), 0);
  // A changed rectangle sends option 12 with its four edges, then option 7 with width 1280 and
  // height 720 derived from those edges.
  EXPECT_EQ(options(), (std::vector<std::string>{"12=0,0,1280,720/16", "7=1280,720/8"}));
  RecordingEngine::instance().clear();
  // Repeating the stored rectangle is recognised as unchanged and sends nothing.
  EXPECT_EQ(session->setWindowPos(0, 0, 1280, 720), 0);
  EXPECT_TRUE(options().empty());
}

TEST_F(AnnotationSession, AnUnusableWindowPositionIsRefusedAndNothingIsStored) {
  struct Row {
    float left, top, right, bottom;
  };
  // Rows cover spans 0.005 wide or high, reversed edges, NaN in each coordinate, infinities, and
  // finite edges whose difference overflows float.
  const Row rows[] = {
      {10, 10, 10.005f, 200},           // a hundredth is too narrow
      {10, 10, 200, 10.005f},           // and too low
      {200, 10, 10, 200},               // right of left
      {kNaN, 0, 100, 100},  {0, kNaN, 100, 100},  {0, 0, kNaN, 100},  {0, 0, 100, kNaN},
      {-kInf, 0, 100, 100}, {0, -kInf, 100, 100}, {0, 0, kInf, 100},  {0, 0, 100, kInf},
      {-FLT_MAX, 0, FLT_MAX, 100},      // a width past the largest float
      {0, -FLT_MAX, 100, FLT_MAX},
  };
  // One session serves all rows, so none of the refused rectangles may replace the stored one.
  auto session = make(false);
  RecordingEngine::instance().clear();
  for (const Row& row : rows) {
    EXPECT_EQ(session->setWindowPos(row.left, row.top, row.right, row.bottom), kKelvoInvalidParam)
        << row.left << "," << row.top << "," << row.right << "," << row.bottom;
  }
  EXPECT_TRUE(options().empty());
  // The stored rectangle is still the first one: {0, 0, 0, 0} is unchanged and sends nothing.
  EXPECT_EQ(session->setWindowPos(0, 0, 0, 0), 0);
  EXPECT_TRUE(options().empty());
}

TEST_F(AnnotationSession, AnAspectSizeBelowOneIsRefused) {
  struct Row {
    int32_t width, height;
    int result;
    std::vector<std::string> sent;
  };
  // Any width or height below 1 is refused with nothing sent, INT_MIN included; 1 by 1 is the
  // smallest accepted size.
  const Row rows[] = {
      {0, 720, kKelvoInvalidParam, {}},
      {-1, -1, kKelvoInvalidParam, {}},
      {INT_MIN, 1, kKelvoInvalidParam, {}},
      {1, INT_MIN, kKelvoInvalidParam, {}},
      {1, 1, 0, {"7=1,1/8"}},
      {1920, 1080, 0, {"7=1920,1080/8"}},
  };
  auto session = make(false);
  for (const Row& row : rows) {
    // The clear comes before each call, so a row's expected list holds only that row's options.
    RecordingEngine::instance().clear();
    EXPECT_EQ(session->setAspectSize(row.width, row.height), row.result) << row.width << "x" << row.height;
    EXPECT_EQ(options(), row.sent) << row.width << "x" << row.height;
  }
}

TEST_F(AnnotationSession, TheFirstOpenRemovesNoWindowAndALaterOneRemovesTheStoredWindow) {
  auto session = make(true);
  int first = 0;
  int second = 0;
  RecordingEngine::instance().clear();
  // The first open has no stored window, so nothing is removed before the window is added.
  EXPECT_EQ(session->open(&first), 0);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").empty());
  // Opening the same window again returns kKelvoAlreadyDone and adds nothing, leaving one add in
  // the log.
  EXPECT_EQ(session->open(&first), kKelvoAlreadyDone);
  EXPECT_EQ(RecordingEngine::instance().callsOf("addWhiteBoardView.form").size(), 1u);
  EXPECT_EQ(session->open(&second), 0);
  const std::vector<EngineCall> removed = RecordingEngine::instance().callsOf("removeWhiteBoardView.form");
  ASSERT_EQ(removed.size(), 1u);
  // A different window first removes the stored one, recorded as the form "window" with the
  // pointer's text, then adds the new one.
  EXPECT_EQ(removed[0].args, (std::vector<std::string>{"window", pointerText(&first)}));
  // close removes the window stored last, which is the second.
  EXPECT_EQ(session->close(), 0);
  EXPECT_EQ(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").back().args,
            (std::vector<std::string>{"window", pointerText(&second)}));
}

TEST_F(AnnotationSession, AnOpenTheEngineRefusesGivesTheEnginesCodeAndStoresNothing) {
  auto session = make(true);
  int window = 0;
  RecordingEngine::instance().clear();
  // The engine refuses every add with -6, which the session reports as kKelvoMissing, for a
  // pointer and for an id alike.
  RecordingEngine::instance().scriptResult("addWhiteBoardView", -6);
  EXPECT_EQ(session->open(&window), kKelvoMissing);
  EXPECT_EQ(session->open("win-1"), kKelvoMissing);
  // Nothing was stored, so the same window goes to the engine again.
  EXPECT_EQ(session->open(&window), kKelvoMissing);
  // Three adds and no removes show that a refused open leaves no stored window behind.
  EXPECT_EQ(RecordingEngine::instance().callsOf("addWhiteBoardView.form").size(), 3u);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").empty());
}

TEST_F(AnnotationSession, AnOpenInRatioModeTwoSendsTheWindowExtras) {
  const std::pair<bool, std::vector<std::string>> rows[] = {
      {false, {"7=1280,720/8", "12=0,0,0,0/16", "15=1/1"}},  // layout 0, sending: ratio mode 2
      {true, {}},                                           // layout 0, receiving: ratio mode 3
  };
  for (const auto& [recvMode, expected] : rows) {
    // Layout 0 selects ratio mode 2 when sending and 3 when receiving, per the first test; only
    // mode 2 sends the aspect, a zero rectangle and option 15 on open.
    auto session = make(recvMode, 0);
    RecordingEngine::instance().clear();
    EXPECT_EQ(session->open("win-1"), 0);
    EXPECT_EQ(options(), expected) << "recv " << recvMode;
  }
}

// The clear requests a channel received, as their fields after the tag.
std::vector<std::vector<std::string>> clearRequests(RecordingSignalChannel& channel) {
  // Field 0 of a clear call is the request tag, examined in the next test, so it is dropped here.
  std::vector<std::vector<std::string>> out;
  for (const ChannelCall& call : channel.calls()) {
    if (call.kind == "clear") {
      out.emplace_back(call.fields.begin() + 1, call.fields.end());
    }
  }
  return out;
}

TEST_F(AnnotationSession, AWholeClearGoesToTheServerOnlyAndGivesTheAdaptorsResult) {
  auto session = make(false);
  // A whole clear (type 0) fails without a signal handler and again when the handler has no
  // channel.
  EXPECT_EQ(session->clearContents(0u), kKelvoFailed);  // no signalling adaptor
  auto objects = std::make_shared<RecordingSignalObjects>();
  KelvoSignalHandler handler(objects, false, false);
  session->setSignalHandler(&handler);
  EXPECT_EQ(session->clearContents(0u), kKelvoFailed);  // an adaptor without channel

  RecordingSignalChannel channel;
  handler.setSignalChannel(&channel);
  ASSERT_EQ(session->join("room-1", false), 0);
  // Feeding the join answer back with pid "p-7" completes the join; the clear request carries that
  // room.
  ASSERT_EQ(session->onJoinResult(lastAnswerOf(channel, "join"), true, "p-7"), 0);
  RecordingEngine::instance().clear();
  channel.setResult(-5);
  // The channel's -5 comes back unchanged, and the engine is never asked to clear.
  EXPECT_EQ(session->clearContents(0u), -5);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("clearWhiteBoard").empty());
  for (uint32_t type : {4u, UINT32_MAX}) {
    // Types 4 and UINT32_MAX also go to the server, but with an empty clear-type field where type
    // 0 gives "all".
    EXPECT_EQ(session->clearContents(type), -5) << type;
  }
  const std::vector<std::vector<std::string>> clears = clearRequests(channel);
  ASSERT_EQ(clears.size(), 3u);
  // channel, clear type, message type, messages, sub type, id
  EXPECT_EQ(clears[0], (std::vector<std::string>{"room-1", "all", "object", "", "all", ""}));
  EXPECT_EQ(clears[1][1], "");
  EXPECT_EQ(clears[2][1], "");
  // The channel is declared after the handler and is destroyed first, so it is detached before the
  // test ends.
  handler.setSignalChannel(nullptr);
}

TEST_F(AnnotationSession, AWholeClearCarriesTheSessionsRequestTag) {
  auto session = make(false);
  auto objects = std::make_shared<RecordingSignalObjects>();
  KelvoSignalHandler handler(objects, false, false);
  RecordingSignalChannel channel;
  handler.setSignalChannel(&channel);
  session->setSignalHandler(&handler);
  ASSERT_EQ(session->join("room-1", false), 0);
  ASSERT_EQ(session->onJoinResult(lastAnswerOf(channel, "join"), true, "p-7"), 0);
  ASSERT_EQ(session->clearContents(0u), 0);
  std::vector<ChannelCall> calls = channel.calls();
  // Only clear requests are kept, because join traffic goes through the same channel.
  std::erase_if(calls, [](const ChannelCall& call) { return call.kind != "clear"; });
  ASSERT_EQ(calls.size(), 1u);
  SignalTag tag;
  // The tag is parsed back from the first field; it must name the annotation type, the session's
  // identity, the joined room and the pid from the join answer.
  ASSERT_TRUE(parseSignalTag(calls[0].fields[0].c_str(), tag)) << calls[0].fields[0];
  const SignalTag expected = session->requestTag();
  EXPECT_EQ(tag.type, kSignalTagAnnotation);
  EXPECT_EQ(tag.identity, "anno-1");
  EXPECT_EQ(tag.channel, "room-1");
  EXPECT_EQ(tag.pid, "p-7");
  // The pid in the sent tag matches the session's own requestTag.
  EXPECT_EQ(tag.pid, expected.pid);
  handler.setSignalChannel(nullptr);
}

TEST_F(AnnotationSession, APageClearGoesThroughTheEngineAndReachesTheHost) {
  auto session = make(false);
  AnnotationHost host;
  session->setCallback(&host);
  RecordingEngine::instance().scriptResult("clearWhiteBoard", -4);
  // A page clear goes through the engine; the engine's -4 is returned as kKelvoInvalidParam.
  EXPECT_EQ(session->clearContents(true, 2u), kKelvoInvalidParam);
  flush(*session);
  // The host hears -3 with the clear type 2; the report is queued, so flush runs first.
  EXPECT_EQ(host.reports(), (std::vector<std::string>{"clear -3 2"}));
  EXPECT_EQ(RecordingEngine::instance().callsOf("clearWhiteBoard").size(), 1u);
}

TEST_F(AnnotationSession, ASnapshotIsNamedAfterTheSanitisedChannel) {
  auto session = make(true);
  const std::pair<std::string, std::string> rows[] = {
      {"room2", "/out/snapshot_room2.png"},
      {"../etc/x y", "/out/snapshot____etc_x_y.png"},
      {"", "/out/snapshot_channel.png"},
  };
  for (const auto& [channel, path] : rows) {
    RecordingEngine::instance().clear();
    // The channel id is set straight through its slot, without any join.
    session->channelIdSlot().set(channel);
    EXPECT_EQ(session->snapshot("/out"), 0) << channel;
    const std::vector<EngineCall> calls = RecordingEngine::instance().callsOf("input.snapshot");
    ASSERT_EQ(calls.size(), 1u) << channel;
    // The engine gets "1" and the directory joined with "snapshot_" plus the sanitised channel and
    // ".png"; an empty channel becomes "channel".
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"1", path})) << channel;
  }
  EXPECT_EQ(session->snapshot(nullptr), kKelvoInvalidParam);
  RecordingEngine::instance().scriptResult("getWbExternalController", -1);
  // When the engine's external controller cannot be had, the snapshot fails with kKelvoFailed.
  EXPECT_EQ(session->snapshot("/out"), kKelvoFailed);
}

TEST_F(AnnotationSession, TheSnapshotNameKeepsOnlySafeBytesAndIsCut) {
  const std::pair<std::string, std::string> rows[] = {
      {"Room_9-a", "Room_9-a"},
      {"a/b\\c.d", "a_b_c_d"},
      {"\xc3\xa9", "__"},
      {"", "channel"},
      {std::string(200, 'x'), std::string(128, 'x')},
      {std::string(127, 'x') + "/y", std::string(127, 'x') + "_"},
  };
  for (const auto& [id, name] : rows) {
    EXPECT_EQ(snapshotChannelPart(id), name) << id;
  }
}

TEST_F(AnnotationSession, ErrorReportsReachTheHostAndTheStatisticsByType) {
  struct Row {
    int type;
    std::vector<std::string> host;
    std::vector<std::string> stats;
  };
  const Row rows[] = {
      {1, {"error CLIENT_ERROR_MESSAGE_EXCEEDS_SINGLE_SYNC_MAX_SIZE d"}, {"kelvo_draw_overlimit/annotation/-7"}},
      {2, {"error LOCAL_CLIENT_ERROR_CREATE_RENDER_WINDOW_FAILED d"}, {"kelvo_renderwin_create_failed/annotation/-7"}},
      {3, {"error LOCAL_CLIENT_ERROR_INIT_D2D1_FAILED d"}, {"kelvo_renderwin_init_d2d1_failed/annotation/-7"}},
      {4, {}, {"kelvo_rendermac_opengl_fbo_failed/annotation/-7"}},
      {5, {}, {}},
      {0, {}, {}},
  };
  for (const Row& row : rows) {
    RecordingStatsSender stats;  // outlives the session, whose teardown may still report
    auto session = make(false);
    session->setStatsSender(&stats);
    AnnotationHost host;
    session->setCallback(&host);
    // The report comes from another thread, as it would from the engine; joining before flush
    // ensures it has been queued.
    std::thread engineThread([&] { session->onErrorReport(row.type, "d", -7, ""); });
    engineThread.join();
    flush(*session);
    EXPECT_EQ(host.reports(), row.host) << "type " << row.type;
    EXPECT_EQ(statsSummary(stats), row.stats) << "type " << row.type;
    // The host is declared after the session and is destroyed first, so it is detached before the
    // row ends.
    session->setCallback(nullptr);
  }
}

TEST_F(AnnotationSession, ADrawLimitRecordCarriesTheStrokeAlsoWithoutHost) {
  RecordingStatsSender stats;
  auto session = make(false);
  session->setStatsSender(&stats);
  // No host is set, yet the statistics still record the stroke's JSON, escaped inside the record's
  // JSON.
  session->onErrorReport(1, "limit", 3, R"({"duration":900,"pointnum":40})");
  flush(*session);
  const std::vector<std::string> records = stats.records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find(R"("module":"annotation")"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(R"(\"duration\":900)"), std::string::npos) << records[0];
  EXPECT_NE(records[0].find(R"(\"pointnum\":40)"), std::string::npos) << records[0];
}

TEST_F(AnnotationSession, OpeningAndClosingAreCountedWithTheEnginesCode) {
  // The row lambdas capture window by reference, so it is declared before them.
  int window = 0;
  struct Row {
    const char* what;
    int engineResult;
    std::function<std::vector<int>(KelvoSessionAnnotation&)> steps;
    std::vector<int> results;
    std::vector<std::string> stats;
  };
  const Row rows[] = {
      {"open and close by pointer", 0, [&](auto& s) { return std::vector<int>{s.open(&window), s.close(), s.close()}; },
       {0, 0, 0}, {"kelvo_open/annotation/0", "kelvo_close/annotation/0"}},
      {"open by id twice", 0, [&](auto& s) { return std::vector<int>{s.open("a"), s.open("a")}; }, {0, kKelvoAlreadyDone},
       {"kelvo_open/annotation/0"}},
      {"a refused open", -6, [&](auto& s) { return std::vector<int>{s.open("a"), s.close()}; }, {kKelvoMissing, 0},
       {"kelvo_open/annotation/-6"}},
      {"close without window", 0, [&](auto& s) { return std::vector<int>{s.close()}; }, {0}, {}},
  };
  for (const Row& row : rows) {
    RecordingStatsSender stats;  // outlives the session, whose teardown closes an open window
    auto session = make(true);
    session->setStatsSender(&stats);
    // The engine's add result is scripted before the row's steps run, so a refused row's opens are
    // refused.
    RecordingEngine::instance().scriptResult("addWhiteBoardView", row.engineResult);
    EXPECT_EQ(row.steps(*session), row.results) << row.what;
    EXPECT_EQ(statsSummary(stats), row.stats) << row.what;
    RecordingEngine::instance().clear();
  }
}

TEST_F(AnnotationSession, SignallingResultsReachTheHost) {
  auto session = make(false);
  AnnotationHost host;
  session->setCallback(&host);
  RecordingSignalChannel channel;
  // The handler gets no signal objects; join and leave answers go through the channel alone.
  KelvoSignalHandler handler(nullptr, false, false);
  handler.setSignalChannel(&channel);
  session->setSignalHandler(&handler);
  ASSERT_EQ(session->join("room", false), 0);
  // A refused join reaches the host as "join -1"; the accepted one that follows gives "join 0".
  session->onJoinResult(lastAnswerOf(channel, "join"), false, "");
  ASSERT_EQ(session->join("room", false), 0);
  session->onJoinResult(lastAnswerOf(channel, "join"), true, "p-1");
  ASSERT_EQ(session->leave(0), 0);
  session->onLeaveResult(lastAnswerOf(channel, "leave"), true, 0);
  // Answers nobody waits for any more reach no one.
  session->onJoinResult(lastAnswerOf(channel, "join"), true, "p-1");
  session->onLeaveResult(lastAnswerOf(channel, "leave"), true, 0);
  const SignalException exception{"E1", "gone"};
  session->onException(&exception);
  // A null exception gives no report; the expected list holds only "exception E1 gone".
  session->onException(nullptr);
  EXPECT_EQ(session->onCmdRecv("p-2", "cmd", "data"), 0);
  // Command send results are not handled and give kKelvoNotImplemented; a clear result returns 0
  // and adds no host report.
  EXPECT_EQ(session->onSendCmdResult("data", true), kKelvoNotImplemented);
  EXPECT_EQ(session->onClearResult(true, 0), 0);
  flush(*session);
  EXPECT_EQ(host.reports(), (std::vector<std::string>{"join -1", "join 0", "leave 0", "exception E1 gone",
                                                      "command p-2 cmd data"}));
  session->setCallback(nullptr);
  session->setSignalHandler(nullptr);
}

TEST_F(AnnotationSession, AStopResultClosesTheWindowWithoutTellingTheHost) {
  auto session = make(false);
  AnnotationHost host;
  session->setCallback(&host);
  RecordingSignalChannel channel;
  KelvoSignalHandler handler(nullptr, false, false);
  handler.setSignalChannel(&channel);
  session->setSignalHandler(&handler);
  int window = 0;
  ASSERT_EQ(session->open(&window), 0);
  RecordingEngine::instance().clear();
  // Answering no stop request of the annotation: dropped, the window stays.
  EXPECT_EQ(session->onStopResult(SignalAnswer{1, ""}, true), std::nullopt);
  flush(*session);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").empty());
  ASSERT_EQ(session->stop(), 0);
  EXPECT_EQ(session->sessionState(), kSessionStopped);
  // A refused stop closes nothing.
  EXPECT_EQ(session->onStopResult(lastAnswerOf(channel, "stop"), false), -1);
  flush(*session);
  EXPECT_TRUE(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").empty());
  EXPECT_EQ(session->sessionState(), kSessionIdle);
  ASSERT_EQ(session->stop(), 0);
  // An accepted stop removes the window once; across all three answers the host hears nothing.
  EXPECT_EQ(session->onStopResult(lastAnswerOf(channel, "stop"), true), 0);
  flush(*session);
  EXPECT_EQ(RecordingEngine::instance().callsOf("removeWhiteBoardView.form").size(), 1u);
  EXPECT_EQ(host.reports(), std::vector<std::string>{});
  session->setCallback(nullptr);
  session->setSignalHandler(nullptr);
}

TEST_F(AnnotationSession, SavesMovesAndScalesReachTheHost) {
  auto session = make(false);
  AnnotationHost host;
  session->setCallback(&host);
  // The engine's -4 reaches the host as -3; the final flag changes nothing in these reports, and
  // the order of arrival is kept.
  session->onSaveWhiteboardFileComplete(-4, "doc", "/p/1.png", false);
  session->onSaveWhiteboardFileComplete(0, "doc", "/p/t.png", true);
  session->onSaveWhiteboardFileProgress("doc", 1, 3, false);
  session->onSaveWhiteboardFileProgress("doc", 2, 3, true);
  session->onMoveWhiteboardView(-4, 9);
  session->onScaleWhiteboardView(1.5f, 3, -2);
  flush(*session);
  EXPECT_EQ(host.reports(), (std::vector<std::string>{
                                "saved -3 doc /p/1.png",
                                "saved 0 doc /p/t.png",
                                "progress doc 1/3",
                                "progress doc 2/3",
                                "move -4,9",
                                "scale 1.500000 3,-2",
                            }));
}

TEST_F(AnnotationSession, UserInformationIsCopiedForTheHost) {
  auto session = make(false);
  // The notification thread is held in a move report, so the texts are gone before the host hears
  // of the users.
  class HeldHost : public AnnotationHost {
   public:
    // This move report records nothing and blocks the notification thread until release, so later
    // reports wait behind it.
    void onMoveWhiteboardView(int32_t, int32_t) override { released.wait(); }
    std::shared_future<void> released;
  };
  HeldHost host;
  std::promise<void> release;
  host.released = release.get_future().share();
  session->setCallback(&host);
  session->onMoveWhiteboardView(0, 0);
  {
    std::vector<std::string> ids = {"user-one", "user-two"};
    // The user ids point into strings that are overwritten and then destroyed before release; the
    // host still sees the original ids, so the session copied them.
    session->onUserInfoUpdate({{ids[0].c_str(), nullptr}, {ids[1].c_str(), nullptr}});
    ids[0].assign(ids[0].size(), '?');
  }
  release.set_value();
  flush(*session);
  EXPECT_EQ(host.reports(), (std::vector<std::string>{"user user-one", "user user-two"}));
}

// The engine's work thread reports while the host toggles receive mode on its own thread; the
// host's callback calls back into the session. Every report arrives, none after teardown.
TEST_F(AnnotationSession, ReceiveModeTogglesWhileReportsArrive) {
  class CallingBackHost : public AnnotationHost {
   public:
    explicit CallingBackHost(KelvoSessionAnnotation& session) : session_(session) {}
    // This callback calls back into the session on the notification thread while the test thread
    // keeps switching receive mode.
    void onMoveWhiteboardView(int32_t x, int32_t y) override {
      session_.getChannelId();
      AnnotationHost::onMoveWhiteboardView(x, y);
    }

   private:
    KelvoSessionAnnotation& session_;
  };
  auto session = make(false);
  CallingBackHost host(*session);
  session->setCallback(&host);
  constexpr int kReports = 1000;
  std::thread engineThread([&] {
    for (int i = 0; i < kReports; ++i) {
      session->onMoveWhiteboardView(i, 0);
    }
  });
  for (int i = 0; i < kReports; ++i) {
    // Alternating true and false makes every call a real switch that sends options.
    EXPECT_EQ(session->setRecvMode(i % 2 == 0), 0);
  }
  engineThread.join();
  flush(*session);
  // All 1000 move reports are delivered despite the concurrent switches; flush ensures none is
  // still queued.
  EXPECT_EQ(host.reports().size(), static_cast<size_t>(kReports));
  session->onMoveWhiteboardView(-1, -1);  // in flight while the session goes
  // The reset ends the session while the last report may still be queued, and before the host
  // declared after it is destroyed.
  session.reset();
}

}  // namespace
}  // namespace kelvo::testing
