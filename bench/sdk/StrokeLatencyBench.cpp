// Stroke latency end to end, the way two hosts see it: a touch move on A's stand-in XComponent
// until the first frame B presents that shows the new piece of the stroke. A shows its board in an
// XComponent, B in a node view; they share "room1" through the in-process signalling server (the
// session the demo runs). Each iteration moves A's finger once to a fresh place and waits for B's
// frame; the time is split at A's sync request reaching the server, the push reaching B's sink and
// B's content-update notification:
//   cadence  touch move -> A's sync request (A's engine sends interim messages at its cadence)
//   hop      A's request -> the push on B's sink (server and its delivery thread)
//   apply    push on B's sink -> B's host hears of the content update (session, engine apply,
//            notification thread)
//   render   content update -> B's presented frame shows the point (render pass, swap, and the
//            EGL shim's read-back of the frame; render_bench ShimReadBack/width:1280 times that alone)
// Reported as p50/p99 counters beside the reference of one send cadence plus one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DemoLimits.h"
#include "DemoSession.h"
#include "HostCallbacks.h"
#include "HostPicture.h"
#include "hilog/log_control.h"
#include "native_window/native_window_control.h"

namespace {

using Clock = std::chrono::steady_clock;
using kelvo::fakeserver::RequestKind;
using kelvo::fakeserver::SinkSlot;

constexpr auto kHangLimit = std::chrono::duration_cast<std::chrono::milliseconds>(kelvo::host::kHangLimit);
constexpr double kSendCadenceMs = 100.0;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kStrokes = 12;
constexpr int kMovesPerStroke = 60;
constexpr auto kTouchInterval = std::chrono::microseconds(16'667);  // a 60 Hz touch report rate
constexpr float kStartX = 100.0f;
constexpr float kStepX = 18.0f;
constexpr float kFirstRowY = 80.0f;
constexpr float kRowStep = 50.0f;

struct Sample {
  double total, cadence, hop, apply, render;
};

double msBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the server and B's host saw after a move made at `moved`: the first sync request of A, the
// first push to B after it, and the first content update of B after that (each `to` when missing).
struct Hops {
  Clock::time_point request, push, update;
};

Hops hopsAfter(DemoSession& session, Clock::time_point moved, Clock::time_point shown) {
  auto& server = session.server();
  const Clock::time_point start = server.traffic().startTime();
  const auto endpointA = server.endpointId(session.a().endpoint());
  const auto endpointB = server.endpointId(session.b().endpoint());
  Hops hops{shown, shown, shown};
  for (const auto& r : server.traffic().requests()) {
    const Clock::time_point at = start + std::chrono::nanoseconds(r.timeNs);
    if (r.endpoint == endpointA && r.kind == RequestKind::Sync && at >= moved) {
      hops.request = at;
      break;
    }
  }
  for (const auto& d : server.traffic().deliveries()) {
    const Clock::time_point at = start + std::chrono::nanoseconds(d.timeNs);
    if (d.endpoint == endpointB && d.slot == SinkSlot::MessagePushRecv && at >= hops.request) {
      hops.push = at;
      break;
    }
  }
  for (const Clock::time_point at : session.b().whiteboardCallbacks().record().contentUpdateTimes) {
    if (at >= hops.push) {
      hops.update = std::min(at, shown);
      break;
    }
  }
  return hops;
}

// Whether the picture shows red ink at (x, y).
bool shows(const kelvo::host::Picture& picture, int x, int y) {
  return picture.contains(x, y) && kelvo::host::near(picture.at(x, y), kDemoRed, kDemoInkTolerance);
}

// One stroke's points in the order A's finger reaches them, each with the time of its move and
// of the first frame of B that showed it.
struct StrokePoint {
  int x, y;
  Clock::time_point moved, shown;
};

// Watches B's frames on a thread of its own while A's finger moves: each newly presented frame is
// checked for the points not yet seen (they appear in order, the stroke only grows).
class FrameWatcher {
 public:
  FrameWatcher(OHNativeWindow* window, std::vector<StrokePoint>& points)
      : window_(window), points_(points), thread_([this] { run(); }) {}
  // True when every point was seen before B's frames stopped coming.
  bool join() {
    thread_.join();
    return seen_ == points_.size();
  }

 private:
  void run() {
    uint64_t number = kelvo::host::presentedPicture(window_).frameNumber;
    while (seen_ < points_.size()) {
      if (!zv::platform::waitForPresentedFrame(window_, number + 1, kHangLimit)) return;
      const kelvo::host::Picture frame = kelvo::host::presentedPicture(window_);
      const Clock::time_point now = Clock::now();
      number = frame.frameNumber;
      while (seen_ < points_.size() && shows(frame, points_[seen_].x, points_[seen_].y)) {
        points_[seen_++].shown = now;
      }
    }
  }

  OHNativeWindow* window_;
  std::vector<StrokePoint>& points_;
  size_t seen_ = 0;  // read by join() after the thread has ended
  std::thread thread_;
};

// One stroke drawn on A and shown on B.
struct Stroke {
  std::vector<StrokePoint> points;
  Clock::time_point up;     // when the finger went up
  bool shownWhole = false;  // B showed every point
};

// A finger moving along row `row` at the touch rate.
Stroke strokeOnRow(DemoSession& session, int row) {
  const float y = kFirstRowY + kRowStep * static_cast<float>(row);
  std::vector<StrokePoint> points;
  for (int i = 1; i <= kMovesPerStroke; ++i) {
    const float x = kStartX + kStepX * static_cast<float>(i);
    points.push_back({static_cast<int>(x) - 4, static_cast<int>(y), {}, {}});  // behind the new point
  }
  zv::platform::TouchScript script;
  script.down(0, kStartX, y);
  session.ui().call([&] { session.boardA().touch(script.events().back()); });
  FrameWatcher watcher(session.viewB().window(), points);
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kMovesPerStroke; ++i) {
    // The finger's pace: one move per touch report, as a device delivers them.
    std::this_thread::sleep_until(start + kTouchInterval * i);
    script.move(0, kStartX + kStepX * static_cast<float>(i + 1), y);
    points[static_cast<size_t>(i)].moved = Clock::now();
    session.ui().call([&] { session.boardA().touch(script.events().back()); });
  }
  script.up(0);
  const Clock::time_point up = Clock::now();
  session.ui().call([&] { session.boardA().touch(script.events().back()); });
  const bool shownWhole = watcher.join();
  return {std::move(points), up, shownWhole};
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

void report(benchmark::State& state, const std::vector<Sample>& samples) {
  auto column = [&](double Sample::*field) {
    std::vector<double> values;
    for (const Sample& s : samples) values.push_back(s.*field);
    return values;
  };
  const std::pair<const char*, double Sample::*> parts[] = {
      {"total", &Sample::total}, {"cadence", &Sample::cadence}, {"hop", &Sample::hop},
      {"apply", &Sample::apply}, {"render", &Sample::render}};
  for (const auto& [name, field] : parts) {
    state.counters[std::string(name) + "_p50_ms"] = percentile(column(field), 0.5);
    state.counters[std::string(name) + "_p99_ms"] = percentile(column(field), 0.99);
  }
  state.counters["reference_ms"] = kSendCadenceMs + kFrameMs;
  state.counters["p50_over_reference"] = percentile(column(&Sample::total), 0.5) / (kSendCadenceMs + kFrameMs);
}

void BM_StrokeMoveToPeerFrame(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("stroke_latency_bench_" + std::to_string(::getpid()));
  std::vector<Sample> samples;
  {
    DemoSession session(root);
    if (!session.trouble().empty()) {
      state.SkipWithError(session.trouble().c_str());
      return;
    }
    kelvo::IKelvoWhiteboard& board = *session.a().whiteboard();
    board.setColor(1, 0, 0, 1);
    board.setLineWidth(8);
    board.setToolType(kelvo::kToolPen);  // waits until the style setters before it are applied
    // Warm-up: one stroke that is not counted (B's first frame makes its context and programs).
    int row = 0;
    if (!strokeOnRow(session, row++).shownWhole) {
      state.SkipWithError("the warm-up stroke did not reach B");
      return;
    }
    for (auto _ : state) {
      const Stroke stroke = strokeOnRow(session, row++);
      if (!stroke.shownWhole) {
        state.SkipWithError("B stopped presenting frames before the stroke showed");
        break;
      }
      double sum = 0;
      int counted = 0;
      for (const StrokePoint& p : stroke.points) {
        const Hops hops = hopsAfter(session, p.moved, p.shown);
        // A move that comes before the cadence is due goes out with a later move, or with the
        // finger's up: the points that left with the finished stroke are not counted.
        if (hops.request >= stroke.up) continue;
        samples.push_back({msBetween(p.moved, p.shown), msBetween(p.moved, hops.request),
                           msBetween(hops.request, hops.push), msBetween(hops.push, hops.update),
                           msBetween(hops.update, p.shown)});
        sum += samples.back().total;
        ++counted;
      }
      state.SetIterationTime(counted > 0 ? sum / counted / 1000.0 : 0);  // the stroke's mean
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  report(state, samples);
}

// The library's log stays quiet on the console; the platform log is not echoed.
const bool gQuietLogs = [] {
  ZvHilogSetStderrEcho(0);
  configKelvoLog(kelvo::kLogWarning, nullptr, 0);
  return true;
}();

}  // namespace

BENCHMARK(BM_StrokeMoveToPeerFrame)->Iterations(kStrokes)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
