#include "SessionDemo.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DemoLimits.h"
#include "DemoParticipant.h"
#include "DemoPictures.h"
#include "FakeSignalServer.h"
#include "HostNodeView.h"
#include "HostUiThread.h"
#include "HostXComponent.h"
#include "native_window/native_window_control.h"

namespace {

using kelvo::fakeserver::FakeSignalServer;
using zv::platform::TouchScript;

// Where A draws, in view pixels: a red stroke of 30 moves and a blue rectangle dragged open.
constexpr float kStrokeFrom[2] = {200, 200};
constexpr float kStrokeTo[2] = {600, 400};
constexpr float kRectFrom[2] = {800, 150};
constexpr float kRectTo[2] = {1100, 450};

// Points on the stroke's and the rectangle's lines, and points off both.
const std::vector<Probe>& drawnProbes() {
  static const std::vector<Probe> probes{
      {300, 250, Ink::Red, "stroke, first quarter"},
      {400, 300, Ink::Red, "stroke, middle"},
      {500, 350, Ink::Red, "stroke, last quarter"},
      {950, 150, Ink::Blue, "rectangle, top edge"},
      {950, 450, Ink::Blue, "rectangle, bottom edge"},
      {800, 300, Ink::Blue, "rectangle, left edge"},
      {1100, 300, Ink::Blue, "rectangle, right edge"},
      {950, 300, Ink::NotInk, "inside the rectangle"},
      {200, 400, Ink::NotInk, "below the stroke"},
      {600, 200, Ink::NotInk, "above the stroke"},
  };
  return probes;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "kelvo_session_demo: %s\n", what.c_str());
  return 1;
}

void wrote(const std::filesystem::path& path) {
  std::printf("kelvo_session_demo: wrote %s\n", std::filesystem::absolute(path).string().c_str());
}

Picture toPicture(const zv::platform::PresentedFrame& frame) {
  if (frame.number == 0) return {};
  return Picture{frame.width, frame.height, frame.rgba};
}

// The first frame the window presents that passes every probe; the last frame presented when none
// does before the frames stop coming.
Picture waitForDrawing(OHNativeWindow* window) {
  zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
  while (failedProbes(toPicture(frame), drawnProbes()) != "") {
    if (!zv::platform::waitForPresentedFrame(window, frame.number + 1, kDemoHangLimit)) break;
    frame = zv::platform::presentedFrame(window);
  }
  return toPicture(frame);
}

// A's drawing as a host makes it: style first, then the tool (which waits until the styles are
// applied), then the finger on the board.
bool drawOnA(DemoParticipant& a, HostUiThread& ui, HostXComponent& board) {
  kelvo::IKelvoWhiteboard& wb = a.board();
  if (wb.setBackgroundColor(1.0f, 0.96f, 0.82f, 1.0f) != 0) return false;
  wb.setColor(1, 0, 0, 1);
  wb.setLineWidth(8);
  if (wb.setToolType(kelvo::kToolPen) != 0) return false;
  int played = 0;
  ui.call([&] {
    played += board.play(TouchScript()
                             .down(0, kStrokeFrom[0], kStrokeFrom[1])
                             .moveTo(0, kStrokeTo[0], kStrokeTo[1], 30)
                             .up(0));
  });
  wb.setColor(0, 0, 1, 1);
  if (wb.setToolType(kelvo::kToolRectangle) != 0) return false;
  ui.call([&] {
    played += board.play(
        TouchScript().down(0, kRectFrom[0], kRectFrom[1]).moveTo(0, kRectTo[0], kRectTo[1], 12).up(0));
  });
  return played == 32 + 14;
}

// B's snapshot (JPEG), moved to its place in the output directory.
std::string snapshotOfB(DemoParticipant& b, const std::filesystem::path& out) {
  const std::filesystem::path dir = out / "snapshot-b";
  std::filesystem::create_directories(dir);
  if (b.board().snapshot(1, dir.c_str()) != 0) return "";
  const auto done = b.callback().waitForSnapshot(kDemoHangLimit);
  if (!done || done->result != 0) return "";
  const std::filesystem::path target = out / "participant_b_snapshot.jpg";
  std::filesystem::rename(done->path, target);
  std::filesystem::remove_all(dir);
  return target.string();
}

void listLogs(const std::filesystem::path& logs) {
  for (const auto& entry : std::filesystem::directory_iterator(logs)) {
    if (entry.is_regular_file()) wrote(entry.path());
  }
}

// What the two participants show once A has drawn; the demo's verdict.
struct Outcome {
  Picture a;
  Picture b;
  std::string snapshotB;
  int contentUpdatesOfB = 0;
};

std::string verdict(const Outcome& outcome) {
  std::string failed;
  if (outcome.contentUpdatesOfB == 0) failed += "B's host heard of no content update\n";
  if (std::string f = failedProbes(outcome.b, drawnProbes()); !f.empty()) failed += "B's frame:\n" + f;
  if (std::string f = failedProbes(outcome.a, drawnProbes()); !f.empty()) failed += "A's frame:\n" + f;
  if (outcome.snapshotB.empty()) {
    failed += "B's snapshot was not written\n";
  } else if (std::string f = failedProbes(readPicture(outcome.snapshotB), drawnProbes()); !f.empty()) {
    failed += "B's snapshot:\n" + f;
  }
  return failed;
}

bool writeOutcome(const Outcome& outcome, const std::filesystem::path& out) {
  bool ok = true;
  for (const auto& [picture, name] : {std::pair{&outcome.a, "participant_a.png"}, {&outcome.b, "participant_b.png"}}) {
    if (writePng((out / name).string(), *picture)) {
      wrote(out / name);
    } else {
      ok = false;
    }
  }
  if (!outcome.snapshotB.empty()) wrote(outcome.snapshotB);
  return ok;
}

}  // namespace

int runSessionDemo(const std::filesystem::path& out) {
  const std::filesystem::path logs = out / "logs";
  std::filesystem::create_directories(logs);
  // Gray values are read when engines and sessions are made: set before any.
  updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "200");
  configKelvoLog(kelvo::kLogDebug, logs.c_str(), 1u << 20);

  HostUiThread ui;
  ui.call([&] { setKelvoUiTaskRunner(&HostUiThread::runLibraryTask, &ui); });
  FakeSignalServer server;
  Outcome outcome;
  std::string trouble;
  std::unique_ptr<HostXComponent> boardA, overlayA;
  std::unique_ptr<HostNodeView> viewB;
  auto a = std::make_unique<DemoParticipant>(server, "user_a", "Participant A", out / "cache" / "a");
  auto b = std::make_unique<DemoParticipant>(server, "user_b", "Participant B", out / "cache" / "b");
  ui.call([&] {
    boardA = std::make_unique<HostXComponent>("wbA", kDemoWidth, kDemoHeight);
    overlayA = std::make_unique<HostXComponent>("wbA-kelvo-label", kDemoWidth, kDemoHeight);
    boardA->show();
    overlayA->show();
    if (a->board().open("wbA") != 0) trouble = "A could not open its window";
    viewB = std::make_unique<HostNodeView>();
    kelvo::KelvoView* view = viewB->createView();
    if (view == nullptr || b->board().open(view->container) != 0) trouble = "B could not open its view";
    if (!viewB->showSurface(kDemoWidth, kDemoHeight)) trouble = "B's view has no board surface";
  });
  if (trouble.empty() && !(a->join(kDemoChannel) && b->join(kDemoChannel))) trouble = "a join failed";
  if (trouble.empty() && !drawOnA(*a, ui, *boardA)) trouble = "A's drawing did not go through";
  if (trouble.empty()) {
    outcome.b = waitForDrawing(viewB->window());
    outcome.a = waitForDrawing(boardA->window());
    outcome.snapshotB = snapshotOfB(*b, out);
    outcome.contentUpdatesOfB = b->callback().contentUpdates();
  }
  // Teardown as a host does it: windows closed and channel left (the records still reach the
  // server), the server drained and the endpoints detached, the engines destroyed, then the host's
  // own windows and views on its UI thread.
  a->closeAndLeave();
  b->closeAndLeave();
  server.drain();
  a->detachFrom(server);
  b->detachFrom(server);
  a.reset();
  b.reset();
  ui.call([&] {
    boardA.reset();
    overlayA.reset();
    viewB.reset();
    setKelvoUiTaskRunner(nullptr, nullptr);
  });

  const std::filesystem::path traffic = out / "session_traffic.jsonl";
  if (server.traffic().writeJsonLines(traffic.string())) wrote(traffic);
  listLogs(logs);
  if (!trouble.empty()) return fail(trouble);
  if (!writeOutcome(outcome, out)) return fail("a participant presented no frame");
  if (std::string failed = verdict(outcome); !failed.empty()) return fail("what A drew is not shown:\n" + failed);
  std::printf("kelvo_session_demo: B shows A's stroke and rectangle\n");
  return 0;
}
