#include "SessionDemo.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <string>
#include <vector>

#include "DemoConsole.h"
#include "DemoLimits.h"
#include "DemoPictures.h"
#include "DemoSession.h"
#include "HostPicture.h"

namespace {

using kelvo::host::HostParticipant;
using kelvo::host::HostUiThread;
using kelvo::host::HostXComponentWindow;
using kelvo::host::Picture;
using kelvo::host::Point;
using zv::platform::TouchScript;

// Where A draws, in view pixels: a red stroke of 30 moves and a blue rectangle dragged open.
constexpr float kStrokeFrom[2] = {200, 200};
constexpr float kStrokeTo[2] = {600, 400};
constexpr float kRectFrom[2] = {800, 150};
constexpr float kRectTo[2] = {1100, 450};

// Points of one ink: on the stroke's line, on the rectangle's edges, and off both (inside the
// rectangle, below and above the stroke).
struct Probes {
  const char* what;
  std::vector<Point> points;
  kelvo::host::Rgb ink;
};

const std::vector<Probes>& drawnProbes() {
  static const std::vector<Probes> probes{
      {"stroke", {{300, 250}, {400, 300}, {500, 350}}, kDemoRed},
      {"rectangle", {{950, 150}, {950, 450}, {800, 300}, {1100, 300}}, kDemoBlue},
      {"paper", {{950, 300}, {200, 400}, {600, 200}}, kDemoPaper},
  };
  return probes;
}

// The probes the picture fails, one line each ("" when all pass).
std::string failedProbes(const Picture& picture) {
  if (picture.empty()) return "no picture\n";
  std::string failed;
  for (const Probes& probes : drawnProbes()) {
    const std::string f = kelvo::host::probeFailures(picture, probes.points, probes.ink, kDemoInkTolerance);
    if (!f.empty()) failed += std::string(probes.what) + ":\n" + f;
  }
  return failed;
}

int fail(const std::string& what) {
  demoErr("kelvo_session_demo: %s\n", what.c_str());
  return 1;
}

void wrote(const std::filesystem::path& path) {
  demoOut("kelvo_session_demo: wrote %s\n", std::filesystem::absolute(path).string().c_str());
}

// The first frame the window presents that passes every probe; the last frame presented when none
// does before the frames stop coming.
Picture waitForDrawing(OHNativeWindow* window) {
  Picture current = kelvo::host::presentedPicture(window);
  if (failedProbes(current).empty()) return current;
  Picture drawn = kelvo::host::waitForFrame(window, current.frameNumber,
                                            [](const Picture& picture) { return failedProbes(picture).empty(); });
  return drawn.empty() ? kelvo::host::presentedPicture(window) : drawn;
}

// A's drawing as a host makes it: style first, then the tool (which waits until the styles are
// applied), then the finger on the board.
bool drawOnA(HostParticipant& a, HostUiThread& ui, HostXComponentWindow& board) {
  kelvo::IKelvoWhiteboard& wb = *a.whiteboard();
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
std::string snapshotOfB(HostParticipant& b, const std::filesystem::path& out) {
  const std::filesystem::path dir = out / "snapshot-b";
  std::filesystem::create_directories(dir);
  if (b.whiteboard()->snapshot(1, dir.c_str()) != 0) return "";
  kelvo::host::WhiteboardCallbacks& callbacks = b.whiteboardCallbacks();
  if (!callbacks.waitUntil([](const kelvo::host::CallbackRecord& r) { return !r.snapshots.empty(); })) return "";
  const auto [result, path] = callbacks.record().snapshots.front();
  if (result != 0) return "";
  const std::filesystem::path target = out / "participant_b_snapshot.jpg";
  std::filesystem::rename(path, target);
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
  if (std::string f = failedProbes(outcome.b); !f.empty()) failed += "B's frame:\n" + f;
  if (std::string f = failedProbes(outcome.a); !f.empty()) failed += "A's frame:\n" + f;
  if (outcome.snapshotB.empty()) {
    failed += "B's snapshot was not written\n";
  } else if (std::string f = failedProbes(kelvo::host::readPictureFile(outcome.snapshotB)); !f.empty()) {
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
  // What the library prints goes to this file (its own log files hold its log lines as well); the
  // console keeps the demo's lines.
  const std::filesystem::path output = out / "kelvo_session_demo.log";
  const std::filesystem::path traffic = out / "session_traffic.jsonl";
  Outcome outcome;
  std::string trouble;
  bool trafficWritten = false;
  {
    DemoConsole console(output);
    // Gray values are read when engines and sessions are made: set before any.
    updateKelvoGrayConfigStringValue("kelvo_push_sequence_check_interval", "200");
    configKelvoLog(kelvo::kLogDebug, logs.c_str(), 1u << 20);
    DemoSession session(out / "cache");
    trouble = session.trouble();
    if (trouble.empty() && !drawOnA(session.a(), session.ui(), session.boardA())) trouble = "A's drawing did not go through";
    if (trouble.empty()) {
      outcome.b = waitForDrawing(session.viewB().window());
      outcome.a = waitForDrawing(session.boardA().window());
      outcome.snapshotB = snapshotOfB(session.b(), out);
      outcome.contentUpdatesOfB = session.b().whiteboardCallbacks().record().contentUpdates;
    }
    session.end();
    trafficWritten = session.server().traffic().writeJsonLines(traffic.string());
  }

  if (trafficWritten) wrote(traffic);
  listLogs(logs);
  wrote(output);
  if (!trouble.empty()) return fail(trouble);
  if (!writeOutcome(outcome, out)) return fail("a participant presented no frame");
  if (std::string failed = verdict(outcome); !failed.empty()) return fail("what A drew is not shown:\n" + failed);
  demoOut("kelvo_session_demo: B shows A's stroke and rectangle\n");
  return 0;
}
