// Cost of one interim stroke message (the text a drawing user sends every 100 ms) against the floor
// of nlohmann-json dumping the same point array alone, at the six significant digits the message
// carries.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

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

// The value a message carries for `value`: six significant digits, as a double, so that a JSON
// dump (shortest text that reads back the same) writes those digits and no more.
double sixDigits(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, static_cast<double>(value), std::chars_format::general, 6);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void BM_NlohmannDumpPointArray(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    nlohmann::json array = nlohmann::json::array();
    for (float value : benchsupport::strokePoints(count)) array.push_back(sixDigits(value));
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
