// Per-message latency between two SDK engines on the real whiteboard engine, with the fake
// signalling server between them: from A's engine handing an interim stroke message to its
// session's sink (the benchmark thread plays A's work thread) to B's engine having applied it (B's
// controller reports a remote object update on B's work thread). 2,000 interim messages of live
// strokes of 30 to 300 points, each sent once the previous one was applied, and again sent at a
// 10 ms pace. p50, p90, p99 and max, in microseconds.
//
// The floor, measured side by side in the same run: the same texts handed from the benchmark
// thread straight to the engine receive path of a third participant F (one thread hop, onto F's
// work thread), timed to F's remote object update the same way.
//
// B joins before A so that the server pushes to B before it echoes to A. The facade's latency is
// also given split at B's sink (split_*: the way there, the sink call, the sink call to applied).
#include "ForwardingSignalSink.h"
#include "SdkBenchParticipant.h"
#include "SinkWrappingChannel.h"
#include "StrokeTexts.h"
#include "session/KelvoMessageTypeMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kelvo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMessages = 2000;
constexpr auto kGiveUpAfter = std::chrono::seconds(60);

// When each remote object update of one controller happened, in order. Written on that
// participant's work thread only.
class ApplyTimes {
 public:
  explicit ApplyTimes(COrvaneWbControllerImpl& controller) : controller_(controller), at_(kMessages) {
    controller_.setObjUpdateObserver([this] { note(); });
  }
  ~ApplyTimes() { controller_.setObjUpdateObserver({}); }

  // False when fewer than n updates came before the give-up time.
  bool waitFor(size_t n) const {
    const auto giveUp = Clock::now() + kGiveUpAfter;
    while (count_.load(std::memory_order_acquire) < n) {
      if (Clock::now() > giveUp) return false;
      std::this_thread::yield();
    }
    return true;
  }
  size_t count() const { return count_.load(std::memory_order_acquire); }
  Clock::time_point at(size_t i) const { return at_[i]; }

 private:
  void note() {
    const size_t i = count_.load(std::memory_order_relaxed);
    if (i < at_.size()) at_[i] = Clock::now();
    count_.store(i + 1, std::memory_order_release);
  }

  COrvaneWbControllerImpl& controller_;
  std::vector<Clock::time_point> at_;
  std::atomic<size_t> count_{0};
};

// A host sink in front of B's own: notes when each push reaches it and when the sink call returns,
// so the latency splits into the way to B's sink (the server and its delivery thread) and B's own
// share. Written on the delivery thread only; read once every message was applied.
class PushClockSink final : public testing::ForwardingSignalSink {
 public:
  explicit PushClockSink(IKelvoSignalChannelSink* inner)
      : ForwardingSignalSink(inner), entered_(2 * kMessages), returned_(2 * kMessages) {}

  void onMessagePushRecv(const char* data) override {
    const size_t i = count_.load(std::memory_order_relaxed);
    if (i < entered_.size()) entered_[i] = Clock::now();
    ForwardingSignalSink::onMessagePushRecv(data);
    if (i < returned_.size()) returned_[i] = Clock::now();
    count_.store(i + 1, std::memory_order_release);
  }
  size_t count() const { return count_.load(std::memory_order_acquire); }
  Clock::time_point enteredAt(size_t i) const { return entered_[i]; }
  Clock::time_point returnedAt(size_t i) const { return returned_[i]; }

 private:
  std::vector<Clock::time_point> entered_;
  std::vector<Clock::time_point> returned_;
  std::atomic<size_t> count_{0};
};

// The host's channel for B: the endpoint, with B's sink wrapped by a PushClockSink. It outlives B.
using PushClockChannel = testing::SinkWrappingChannel<PushClockSink>;

struct Percentiles {
  double p50 = 0, p90 = 0, p99 = 0, max = 0;
};

Percentiles percentilesUs(std::vector<int64_t> ns) {
  std::sort(ns.begin(), ns.end());
  const auto at = [&](double fraction) {
    return static_cast<double>(ns[static_cast<size_t>(fraction * static_cast<double>(ns.size() - 1))]) / 1000.0;
  };
  return {at(0.50), at(0.90), at(0.99), static_cast<double>(ns.back()) / 1000.0};
}

int64_t nanosBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count();
}

// Sends every text with `send`, one once the previous one was applied (pace 0) or one per pace,
// and gives each one's latency in ns; empty when a message was not applied. `sent` gets the send
// times.
std::vector<int64_t> timeMessages(const std::vector<std::string>& texts, const ApplyTimes& applied,
                                  const std::function<void(const std::string&)>& send,
                                  std::chrono::milliseconds pace, std::vector<Clock::time_point>& sent) {
  const size_t before = applied.count();
  sent.assign(texts.size(), Clock::time_point{});
  auto next = Clock::now();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (pace.count() > 0) {
      std::this_thread::sleep_until(next);
      next += pace;
    }
    sent[i] = Clock::now();
    send(texts[i]);
    if (pace.count() == 0 && !applied.waitFor(before + i + 1)) return {};
  }
  if (!applied.waitFor(before + texts.size())) return {};
  std::vector<int64_t> latencies(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    latencies[i] = nanosBetween(sent[i], applied.at(before + i));
  }
  return latencies;
}

// Where the facade's time goes, p50 of each hop in microseconds: from A's send to B's sink being
// called with the push (A's adaptor, the server, its delivery thread), B's sink call, and from
// that call to B having applied the message (B's adaptor and session, B's engine).
// `applied` counts from the first facade message.
void reportSplits(benchmark::State& state, const std::vector<Clock::time_point>& sent, const ApplyTimes& applied,
                  const PushClockSink& pushes, size_t firstPush) {
  std::vector<int64_t> toSink, sinkCall, sinkToApplied;
  for (size_t i = 0; i < sent.size() && firstPush + i < pushes.count(); ++i) {
    toSink.push_back(nanosBetween(sent[i], pushes.enteredAt(firstPush + i)));
    sinkCall.push_back(nanosBetween(pushes.enteredAt(firstPush + i), pushes.returnedAt(firstPush + i)));
    sinkToApplied.push_back(nanosBetween(pushes.enteredAt(firstPush + i), applied.at(i)));
  }
  if (toSink.empty()) return;
  state.counters["split_to_sink_p50_us"] = percentilesUs(toSink).p50;
  state.counters["split_sink_call_p50_us"] = percentilesUs(sinkCall).p50;
  state.counters["split_sink_to_applied_p50_us"] = percentilesUs(sinkToApplied).p50;
}

void report(benchmark::State& state, const Percentiles& facade, const Percentiles& floor) {
  state.counters["p50_us"] = facade.p50;
  state.counters["p90_us"] = facade.p90;
  state.counters["p99_us"] = facade.p99;
  state.counters["max_us"] = facade.max;
  state.counters["floor_p50_us"] = floor.p50;
  state.counters["floor_p90_us"] = floor.p90;
  state.counters["floor_p99_us"] = floor.p99;
  state.counters["floor_max_us"] = floor.max;
  state.counters["p50_x_floor"] = facade.p50 / floor.p50;
  state.counters["p99_x_floor"] = facade.p99 / floor.p99;
}

void BM_InterimStrokeLatency(benchmark::State& state) {
  const std::chrono::milliseconds pace(state.range(0));
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zv_message_latency_bench_" + std::to_string(::getpid()));
  const int32_t objectKind = messageKindFromType("object").value_or(0);
  for (auto _ : state) {
    fakeserver::FakeSignalServer server;
    std::unique_ptr<PushClockChannel> channelOfB;
    SdkBenchParticipant b(server, "user_b", root / "b", [&](IKelvoSignalChannel* endpoint) {
      channelOfB = std::make_unique<PushClockChannel>(endpoint);
      return channelOfB.get();
    });
    SdkBenchParticipant a(server, "user_a", root / "a");
    SdkBenchParticipant f(server, "user_f", root / "f");
    if (!b.join("room1") || !a.join("room1") || !f.join("room-floor")) {
      state.SkipWithError("a participant did not join");
      break;
    }
    const std::string pageOfB = b.controller().getCurrentPageId();
    if (pageOfB != f.controller().getCurrentPageId()) {
      state.SkipWithError("B and F show different pages");
      break;
    }
    const std::vector<std::string> texts = interimStrokeTexts({a.user(), a.pid(), "room1", pageOfB}, kMessages);
    // What the joins set off (capabilities, echoes) has been applied before the clocks start.
    for (int round = 0; round < 3; ++round) {
      server.drain();
      for (SdkBenchParticipant* p : {&a, &b, &f}) p->drainEngine();
    }
    ApplyTimes appliedOnF(f.controller());
    ApplyTimes appliedOnB(b.controller());

    std::vector<Clock::time_point> sentToF, sentToB;
    const std::vector<int64_t> floor = timeMessages(
        texts, appliedOnF, [&](const std::string& text) { f.engine().onDataListReceived(objectKind, {text}); }, pace,
        sentToF);
    const size_t firstPush = channelOfB->watch()->count();
    const std::vector<int64_t> facade = timeMessages(
        texts, appliedOnB, [&](const std::string& text) { a.session().onSendData(text, 0, false); }, pace, sentToB);
    if (floor.empty() || facade.empty()) {
      state.SkipWithError("a message was not applied");
      break;
    }
    server.drain();
    b.drainEngine();
    f.drainEngine();
    if (b.shapeCount() != kMessages || f.shapeCount() != kMessages || appliedOnB.count() != kMessages) {
      state.SkipWithError("the boards do not hold one shape per message");
      break;
    }
    report(state, percentilesUs(facade), percentilesUs(floor));
    reportSplits(state, sentToB, appliedOnB, *channelOfB->watch(), firstPush);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

BENCHMARK(BM_InterimStrokeLatency)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::bench

BENCHMARK_MAIN();
