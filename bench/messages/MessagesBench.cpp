// Cost of one interim stroke message (the text a drawing user sends every 100 ms) against the floor
// of nlohmann-json dumping the same point array alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "PenStroke.h"
#include "messages/OrvaneMessageWriter.h"

namespace {

using namespace orvane;

void BM_InterimStrokeMessage(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    OrvaneMessageWriter writer;
    writer.setJoinInfo("channel-1", "node-12");
    const OvShapeObjInfo info = benchsupport::penStroke(UserID{"user-4711", "app-1"}, count);
    const OvShapeID id{info.user, "1234567"};
    const std::string name = "Participant";
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = writer.toDrawJson(id, info, false, &name);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes_per_msg"] = static_cast<double>(bytes);
    // One interim message per 100 ms while the stroke goes on.
    state.counters["bytes_per_s_at_100ms"] = static_cast<double>(bytes) * 10.0;
}

void BM_NlohmannDumpPointArray(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<float> points = benchsupport::strokePoints(count);
    const nlohmann::json array(points);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = array.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes_per_msg"] = static_cast<double>(bytes);
}

BENCHMARK(BM_InterimStrokeMessage)->Arg(50)->Arg(500)->Arg(1000)->Arg(2000)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NlohmannDumpPointArray)->Arg(50)->Arg(500)->Arg(1000)->Arg(2000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
