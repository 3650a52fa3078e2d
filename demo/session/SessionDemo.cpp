#include "SessionDemo.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DemoLimits.h"
#include "DemoParticipant.h"
#include "DemoSession.h"
#include "DemoPictures.h"
#include "HostXComponent.h"
#include "native_window/native_window_control.h"

namespace {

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

  Outcome outcome;
  DemoSession session(out / "cache");
  std::string trouble = session.trouble();
  if (trouble.empty() && !drawOnA(session.a(), session.ui(), session.boardA())) trouble = "A's drawing did not go through";
  if (trouble.empty()) {
    outcome.b = waitForDrawing(session.viewB().window());
    outcome.a = waitForDrawing(session.boardA().window());
    outcome.snapshotB = snapshotOfB(session.b(), out);
    outcome.contentUpdatesOfB = session.b().callback().contentUpdates();
  }
  session.end();

  const std::filesystem::path traffic = out / "session_traffic.jsonl";
  if (session.server().traffic().writeJsonLines(traffic.string())) wrote(traffic);
  listLogs(logs);
  if (!trouble.empty()) return fail(trouble);
  if (!writeOutcome(outcome, out)) return fail("a participant presented no frame");
  if (std::string failed = verdict(outcome); !failed.empty()) return fail("what A drew is not shown:\n" + failed);
  std::printf("kelvo_session_demo: B shows A's stroke and rectangle\n");
  return 0;
}
