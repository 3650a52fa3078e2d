// Throughput of a join snapshot between SDK engines on the real whiteboard engine: A has sent
// 10,000 finished strokes of 100 points through the fake signalling server; B then joins, and the
// time runs from the server calling B's sink with the join result (the snapshot inside it) to B's
// board holding all 10,000 shapes (B's work thread has run everything the delivery queued).
//
// The floor, measured side by side in the same run: the same 10,000 texts handed from a queue to
// the engine receive path of a fresh participant F as one object list, to F's board holding them.
#include "ForwardingSignalSink.h"
#include "SdkBenchParticipant.h"
#include "SinkWrappingChannel.h"
#include "StrokeTexts.h"
#include "session/KelvoMessageTypeMaps.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <unistd.h>
#include <vector>

namespace kelvo::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kShapes = 10000;
constexpr size_t kPoints = 100;

// A host sink in front of the SDK engine's own: notes when the join result starts and returns,
// passes on every call unchanged.
class JoinClockSink final : public testing::ForwardingSignalSink {
 public:
  explicit JoinClockSink(IKelvoSignalChannelSink* inner) : ForwardingSignalSink(inner) {}
  Clock::time_point joinResultAt() const { return at_.load(); }
  Clock::time_point joinResultReturnedAt() const { return returnedAt_.load(); }

  void onJoinResult(bool ok, const char* tag, const char* resp) override {
    at_.store(Clock::now());
    ForwardingSignalSink::onJoinResult(ok, tag, resp);
    returnedAt_.store(Clock::now());
  }

 private:
  std::atomic<Clock::time_point> at_{};
  std::atomic<Clock::time_point> returnedAt_{};
};

// The host's channel for B: the endpoint, with B's sink wrapped by a JoinClockSink.
using JoinClockChannel = testing::SinkWrappingChannel<JoinClockSink>;

double millisBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_JoinSnapshot(benchmark::State& state) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("zv_join_snapshot_bench_" + std::to_string(::getpid()));
  const int32_t objectKind = messageKindFromType("object").value_or(0);
  for (auto _ : state) {
    fakeserver::FakeSignalServer server;
    SdkBenchParticipant a(server, "user_a", root / "a");
    SdkBenchParticipant f(server, "user_f", root / "f");
    if (!a.join("room1") || !f.join("room-floor")) {
      state.SkipWithError("a participant did not join");
      break;
    }
    const std::vector<std::string> texts =
        finishedStrokeTexts({a.user(), a.pid(), "room1", a.controller().getCurrentPageId()}, kShapes, kPoints);
    for (const std::string& text : texts) a.session().onSendData(text, 0, true);
    server.drain();
    a.drainEngine();
    if (server.history("room1", "object").size() != kShapes) {
      state.SkipWithError("the server does not hold every stroke");
      break;
    }

    // Floor: the texts from a queue into F's receive path.
    std::deque<std::vector<std::string>> queue{texts};
    const Clock::time_point floorStart = Clock::now();
    f.engine().onDataListReceived(objectKind, std::move(queue.front()));
    queue.pop_front();
    f.drainEngine();
    const double floorMs = millisBetween(floorStart, Clock::now());

    // Facade: B joins; the server delivers the snapshot.
    std::unique_ptr<JoinClockChannel> channel;
    SdkBenchParticipant b(server, "user_b", root / "b", [&](IKelvoSignalChannel* endpoint) {
      channel = std::make_unique<JoinClockChannel>(endpoint);
      return channel.get();
    });
    const bool joined = b.join("room1");
    const Clock::time_point end = Clock::now();
    const double facadeMs = millisBetween(channel->watch()->joinResultAt(), end);
    // Where the facade's time goes: inside the sink call (parsing, hand-over to the engine,
    // sequences), and after it (the engine applying the messages).
    state.counters["in_sink_ms"] = millisBetween(channel->watch()->joinResultAt(), channel->watch()->joinResultReturnedAt());
    state.counters["after_sink_ms"] = millisBetween(channel->watch()->joinResultReturnedAt(), end);
    if (!joined || b.shapeCount() != kShapes || f.shapeCount() != kShapes) {
      state.SkipWithError("a board does not hold every stroke");
      break;
    }
    state.counters["facade_ms"] = facadeMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor"] = facadeMs / floorMs;
    state.counters["facade_msgs_per_s"] = static_cast<double>(kShapes) / (facadeMs / 1000.0);
    state.counters["floor_msgs_per_s"] = static_cast<double>(kShapes) / (floorMs / 1000.0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

BENCHMARK(BM_JoinSnapshot)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvo::bench

BENCHMARK_MAIN();
