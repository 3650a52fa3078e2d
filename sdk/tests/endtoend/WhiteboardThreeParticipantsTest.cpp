// Three participants on one board, end to end, written like a host: public headers, the
// stand-ins' test controls and the fake signalling server. A shows its board in a stand-in
// XComponent, B in a NodeContent (node mode), C in an XComponent and joins late. A draws with
// touches forwarded through onKelvoTouchEvent; every participant is checked in its presented
// frames and snapshots, then in the server's statistics records and the log files. The gray
// values and the log directory are process-wide, so this scenario is the only test of its process.
#include "HostLogFiles.h"
#include "HostNodeWindow.h"
#include "HostParticipant.h"
#include "HostPicture.h"
#include "HostServerRecords.h"
#include "HostUiThread.h"
#include "HostXComponentWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

namespace kelvo::host {
namespace {

namespace fs = std::filesystem;
using fakeserver::FakeSignalServer;
using fakeserver::PushAction;
using fakeserver::PushRule;
using fakeserver::RequestKind;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr Rgb kRed{255, 0, 0};
constexpr int kFrameTolerance = 60;
constexpr int kJpegTolerance = 64;
// Roles of setRoleType: 0 administrator (may clear everyone's drawings), 1 participant (the default).
constexpr int32_t kRoleAdministrator = 0;

// A straight stroke and the probes that show it.
struct Stroke {
  Point from;
  Point to;
  std::vector<Point> on() const { return pointsOnPath(from, to, 9); }
  std::vector<Point> off() const { return pointsOffPath(from, to, 8, 24); }
};

const Stroke kFirst{{200, 200}, {600, 400}};
const Stroke kSecond{{300, 600}, {1000, 500}};

// One participant's view of the board: the window it presents in and where its snapshots go.
struct Seat {
  std::string name;
  HostParticipant* participant;
  OHNativeWindow* window;
  fs::path snapshots;
};

// The first frame after `after` whose probes all show `colour`; empty when none comes.
Picture frameShowing(const Seat& seat, uint64_t after, const std::vector<Point>& probes, Rgb colour) {
  return waitForFrame(seat.window, after, [&](const Picture& picture) {
    return probeFailures(picture, probes, colour, kFrameTolerance).empty();
  });
}

uint64_t lastFrame(const Seat& seat) { return presentedPicture(seat.window).frameNumber; }

// snapshot(1, dir), its completion, and the JPEG it wrote.
Picture snapshotOf(const Seat& seat) {
  CallbackLog& log = seat.participant->callbacks();
  const size_t before = log.record().snapshots.size();
  fs::create_directories(seat.snapshots);
  EXPECT_EQ(seat.participant->whiteboard()->snapshot(1, seat.snapshots.c_str()), 0) << seat.name;
  if (!log.waitUntil([&](const CallbackRecord& r) { return r.snapshots.size() > before; })) {
    ADD_FAILURE() << seat.name << ": no snapshot completion";
    return {};
  }
  const auto [result, path] = log.record().snapshots[before];
  EXPECT_EQ(result, 0) << seat.name;
  return readPictureFile(path);
}

// The stroke's probes in a picture: on the path red, beside it the background.
void expectStroke(const Seat& seat, const Picture& picture, const Stroke& stroke, Rgb background, int tolerance,
                  const char* what) {
  EXPECT_EQ(probeFailures(picture, stroke.on(), kRed, tolerance, kWidth, kHeight), "") << seat.name << " " << what;
  EXPECT_EQ(probeFailures(picture, stroke.off(), background, tolerance, kWidth, kHeight), "")
      << seat.name << " " << what;
}

// Waits until each seat presents a frame (after the given numbers) with every stroke's path in
// the colour.
void expectFramesShowing(const std::vector<Seat>& seats, const std::vector<uint64_t>& after,
                         const std::vector<Stroke>& strokes, Rgb colour, const char* what) {
  std::vector<Point> probes;
  for (const Stroke& stroke : strokes) {
    const std::vector<Point> on = stroke.on();
    probes.insert(probes.end(), on.begin(), on.end());
  }
  for (size_t i = 0; i < seats.size(); ++i) {
    EXPECT_FALSE(frameShowing(seats[i], after[i], probes, colour).empty()) << seats[i].name << ": " << what;
  }
}

std::vector<uint64_t> lastFrames(const std::vector<Seat>& seats) {
  std::vector<uint64_t> numbers;
  for (const Seat& seat : seats) {
    numbers.push_back(lastFrame(seat));
  }
  return numbers;
}

// The golden key sets of the statistics records every participant sends.
const std::set<std::string> kRecordKeys{"cid", "code", "date", "desc", "event", "formatDate", "module", "ver"};

std::set<std::string> withAttributes() {
  std::set<std::string> keys = kRecordKeys;
  keys.insert("kelvo_attr");
  return keys;
}

void expectRecord(const std::string& who, const std::vector<nlohmann::json>& records, const std::string& event,
                  const std::set<std::string>& keys, const std::set<std::string>& attributes) {
  const std::vector<nlohmann::json> named = recordsNamed(records, event);
  ASSERT_EQ(named.size(), 1u) << who << " " << event;
  EXPECT_EQ(keysOf(named[0]), keys) << who << " " << named[0].dump();
  EXPECT_EQ(attributeKeysOf(named[0]), attributes) << who << " " << named[0].dump();
  EXPECT_EQ(named[0].value("module", ""), "whiteboard") << who << " " << event;
}

class WhiteboardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("wb_end_to_end_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "logs");
    // The host's first calls, before any engine exists.
    configKelvoLog(kLogDebug, (root / "logs").c_str(), 1 << 20);
    ASSERT_EQ(updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "200"), 0);
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
};

TEST_F(WhiteboardEndToEnd, ThreeParticipantsDrawUndoRecoverAndClear) {
  HostUiThread ui;
  FakeSignalServer server;
  auto a = std::make_unique<HostParticipant>(server, "user_a", root / "cache_a");
  auto b = std::make_unique<HostParticipant>(server, "user_b", root / "cache_b");
  std::unique_ptr<HostParticipant> c;
  ASSERT_NE(a->makeWhiteboard("board-a"), nullptr);
  ASSERT_NE(b->makeWhiteboard("board-b"), nullptr);
  // A leads the meeting: its clear of everyone's drawings is allowed.
  ASSERT_EQ(a->whiteboard()->setRoleType(kRoleAdministrator), 0);
  HostXComponentWindow windowA("wbA", kWidth, kHeight);
  HostNodeWindow windowB(kWidth, kHeight);
  HostXComponentWindow windowC("wbC", kWidth, kHeight);
  windowA.show();
  ASSERT_EQ(windowA.openOn(*a->whiteboard()), 0);
  ASSERT_TRUE(windowB.createView());
  ASSERT_EQ(windowB.openOn(*b->whiteboard()), 0);
  ui.runPending();
  const Seat seatA{"A", a.get(), windowA.window(), root / "snap_a"};
  const Seat seatB{"B", b.get(), windowB.window(), root / "snap_b"};
  std::vector<Seat> seats{seatA, seatB};

  // 1. A and B join "room1".
  ASSERT_EQ(a->join("room1"), 0);
  ASSERT_EQ(b->join("room1"), 0);
  const Picture firstA = waitForFrame(seatA.window, 0, [](const Picture&) { return true; });
  const Picture firstB = waitForFrame(seatB.window, 0, [](const Picture&) { return true; });
  ASSERT_FALSE(firstA.empty());
  ASSERT_FALSE(firstB.empty());
  const Rgb background = firstA.at(kWidth - 8, kHeight - 8);
  EXPECT_TRUE(near(firstB.at(kWidth - 8, kHeight - 8), background, 8));

  // 2. A takes the red pen of width 8 (the tool last: it waits for the setters before it) and
  // draws with its finger.
  IKelvoWhiteboard& boardA = *a->whiteboard();
  ASSERT_EQ(boardA.setColor(1, 0, 0, 1), 0);
  ASSERT_EQ(boardA.setLineWidth(8), 0);
  ASSERT_EQ(boardA.setToolType(kToolPen), 0);
  const int updatesOfB = b->callbacks().record().contentUpdates;
  const uint64_t frameOfB = lastFrame(seatB);
  EXPECT_EQ(windowA.play(strokeScript(kFirst.from.x, kFirst.from.y, kFirst.to.x, kFirst.to.y, 30)), 32);

  // 3. B shows the stroke: a content update, a frame, a snapshot that agrees with A's.
  EXPECT_TRUE(b->whiteboardCallbacks().waitForContentUpdateAfter(updatesOfB));
  const Picture shownB = frameShowing(seatB, frameOfB, kFirst.on(), kRed);
  ASSERT_FALSE(shownB.empty()) << "B never showed A's stroke";
  expectStroke(seatB, shownB, kFirst, background, kFrameTolerance, "frame");
  ASSERT_FALSE(frameShowing(seatA, 0, kFirst.on(), kRed).empty());
  const Picture snapshotB = snapshotOf(seatB);
  const Picture snapshotA = snapshotOf(seatA);
  expectStroke(seatB, snapshotB, kFirst, background, kJpegTolerance, "snapshot");
  expectStroke(seatA, snapshotA, kFirst, background, kJpegTolerance, "snapshot");
  ASSERT_FALSE(snapshotA.empty());
  const float scale = static_cast<float>(snapshotA.width) / kWidth;
  EXPECT_LE(differingShare(snapshotA, snapshotB, static_cast<int>(180 * scale), static_cast<int>(180 * scale),
                           static_cast<int>(620 * scale), static_cast<int>(420 * scale), kJpegTolerance),
            0.01);

  // 4. C joins late: the join snapshot brings the stroke.
  c = std::make_unique<HostParticipant>(server, "user_c", root / "cache_c");
  ASSERT_NE(c->makeWhiteboard("board-c"), nullptr);
  windowC.show();
  ASSERT_EQ(windowC.openOn(*c->whiteboard()), 0);
  const Seat seatC{"C", c.get(), windowC.window(), root / "snap_c"};
  seats.push_back(seatC);
  ASSERT_EQ(c->join("room1"), 0);
  const Picture shownC = frameShowing(seatC, 0, kFirst.on(), kRed);
  ASSERT_FALSE(shownC.empty()) << "C never showed the history";
  expectStroke(seatC, shownC, kFirst, background, kFrameTolerance, "frame");
  expectStroke(seatC, snapshotOf(seatC), kFirst, background, kJpegTolerance, "snapshot");

  // 5. Undo on A removes the stroke everywhere; redo brings it back.
  std::vector<uint64_t> frames = lastFrames(seats);
  ASSERT_EQ(boardA.undo(), 0);
  expectFramesShowing(seats, frames, {kFirst}, background, "undo");
  frames = lastFrames(seats);
  ASSERT_EQ(boardA.redo(), 0);
  expectFramesShowing(seats, frames, {kFirst}, kRed, "redo");

  // 6. The next push to C (the second stroke's first) is dropped: C finds the gap at its sequence
  // check and catches up through the refresh.
  ASSERT_TRUE(server.drain());
  const size_t pushesToB = pushesDeliveredTo(server, b->endpoint());
  const size_t pushesToC = pushesDeliveredTo(server, c->endpoint());
  const size_t refreshesOfC = requestsFrom(server, c->endpoint(), RequestKind::Refresh);
  server.addPushRule(PushRule::nthPush(PushAction::Drop, c->pid(), static_cast<int>(pushesToC) + 1));
  frames = lastFrames(seats);
  EXPECT_EQ(windowA.play(strokeScript(kSecond.from.x, kSecond.from.y, kSecond.to.x, kSecond.to.y, 30)), 32);
  expectFramesShowing(seats, frames, {kFirst, kSecond}, kRed, "second stroke");
  EXPECT_GT(requestsFrom(server, c->endpoint(), RequestKind::Refresh), refreshesOfC);
  ASSERT_TRUE(server.drain());
  EXPECT_EQ(pushesDeliveredTo(server, b->endpoint()) - pushesToB,
            pushesDeliveredTo(server, c->endpoint()) - pushesToC + 1)
      << "exactly one push to C was dropped";

  // 7. A clears the board: background only everywhere, and A hears the clear result.
  frames = lastFrames(seats);
  ASSERT_EQ(boardA.clearContents(false, 0), 0);
  expectFramesShowing(seats, frames, {kFirst, kSecond}, background, "clear");
  EXPECT_TRUE(a->callbacks().waitUntil([](const CallbackRecord& r) { return !r.clearResults.empty(); }));

  // 8. Everyone closes its window and leaves; then the endpoints are drained and detached and the
  // engines destroyed.
  EXPECT_EQ(a->whiteboard()->close(), 0);
  windowA.hide();
  EXPECT_EQ(b->whiteboard()->close(), 0);
  ui.runPending();
  windowB.destroyView();
  EXPECT_EQ(c->whiteboard()->close(), 0);
  windowC.hide();
  for (HostParticipant* p : {a.get(), b.get(), c.get()}) {
    EXPECT_EQ(p->leave(), 0) << p->userId();
  }
  ASSERT_TRUE(server.drain());

  // The server's event log, per participant.
  std::multiset<std::string> eventLog;
  for (const fakeserver::TrackedEvent& event : server.events()) {
    eventLog.insert(event.log);
  }
  std::vector<std::string> messages;
  for (HostParticipant* p : {a.get(), b.get(), c.get()}) {
    const std::vector<nlohmann::json> records = statsRecordsFrom(server, p->endpoint());
    for (const nlohmann::json& record : records) {
      EXPECT_EQ(eventLog.count(record.dump()), 1u) << record.dump();
    }
    const std::string& who = p->userId();
    expectRecord(who, records, "kelvo_join", kRecordKeys, {});
    expectRecord(who, records, "kelvo_join_result", withAttributes(), {"join_costtime"});
    expectRecord(who, records, "kelvo_open", kRecordKeys, {});
    expectRecord(who, records, "kelvo_leave", withAttributes(), {"session_duraiton"});
    expectRecord(who, records, "kelvo_close", kRecordKeys, {});
    const std::vector<nlohmann::json> drawing = recordsNamed(records, "kelvo_orvane_stats");
    const std::set<std::string> drawn = drawing.empty() ? std::set<std::string>{} : attributeKeysOf(drawing[0]);
    const bool drew = drawn.count("shape_obj_draw") == 1 && drawn.count("path_draw") == 1;
    EXPECT_EQ(drew, p == a.get()) << who << " " << (drawing.empty() ? "no drawing record" : drawing[0].dump());
    const std::vector<std::string> sent = messagesSentBy(server, p->endpoint());
    messages.insert(messages.end(), sent.begin(), sent.end());
  }
  EXPECT_FALSE(messages.empty());
  for (HostParticipant* p : {a.get(), b.get(), c.get()}) {
    p->finish();
  }

  // The log files: private, lines of all three sessions, no message text, user id or URL.
  const std::vector<LogFile> logs = readLogFiles(root / "logs");
  ASSERT_FALSE(logs.empty());
  std::set<std::string> sessionsSeen;
  for (const LogFile& file : logs) {
    EXPECT_EQ(file.mode, 0600u) << file.path;
    for (const std::string& line : file.lines) {
      for (const char* session : {"[board-a]", "[board-b]", "[board-c]"}) {
        if (line.find(session) != std::string::npos) {
          sessionsSeen.insert(session);
        }
      }
      for (const char* secret : {"user_a", "user_b", "user_c", "://"}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << file.path << ": " << line;
      }
      for (const std::string& message : messages) {
        EXPECT_EQ(line.find(message), std::string::npos) << file.path << ": " << line;
      }
    }
  }
  EXPECT_EQ(sessionsSeen, (std::set<std::string>{"[board-a]", "[board-b]", "[board-c]"}));
}

}  // namespace
}  // namespace kelvo::host
