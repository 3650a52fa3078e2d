// Parsing one received text (parseMessageText: one linear scan for depth, NUL bytes and the tree's
// size, then nlohmann-json's plain parse) against nlohmann-json's plain parse of the same text, for
// texts of many small objects, a join snapshot and a text of one long string. Each row also
// reports the heap the parse held at its peak above the text itself, per byte of text.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "HeapPeak.h"
#include "messages/MessageText.h"
#include "messages/OrvaneMessageWriter.h"

namespace {

using json = nlohmann::json;
using namespace orvane;

std::string repeated(const std::string& item, size_t count) {
    std::string text = "[";
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) text += ',';
        text += item;
    }
    return text + "]";
}

// A join snapshot of `count` line messages of one peer.
std::string joinSnapshot(size_t count) {
    OrvaneMessageWriter peer;
    peer.setJoinInfo("channel-1", "node-peer");
    std::string text = "{\"type\":\"snapshot\",\"objects\":[";
    for (size_t i = 0; i < count; ++i) {
        OvShapeObjInfo info;
        info.type = kOvDrawLine;
        info.user = UserID{"peer", "app-1"};
        info.pageId = "doc0-1";
        info.flags = kOvInfoPoints;
        info.points = {1.5f * i, 2.0f, 300.25f, 400.0f};
        if (i != 0) text += ',';
        text += peer.toDrawJson(OvShapeID{info.user, std::to_string(i)}, info, true, nullptr);
    }
    return text + "]}";
}

std::string textOf(int64_t which) {
    switch (which) {
        case 0: return repeated("{\"a\":\"" + std::string(60, 'v') + "\"}", 200000);  // 13.8 MB, parsed
        case 1: return repeated("{}", 200000);                                    // 600 KB, refused
        case 2: return repeated("{}", 4000000);                                   // 12 MB, refused
        case 3: return joinSnapshot(20000);
        default: return "{\"data\":\"" + std::string((16u << 20) - 64, 'A') + "\"}";  // a stamp's size
    }
}

const char* const kNames[] = {"200k objects of 60-byte text", "200k empty objects", "4M empty objects",
                              "join snapshot of 20k lines", "one 16 MiB string"};

void report(benchmark::State& state, const std::string& text, size_t peakAbove) {
    state.SetLabel(kNames[state.range(0)]);
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["peak_per_text_byte"] = static_cast<double>(peakAbove) / static_cast<double>(text.size());
}

void BM_ParseMessageText(benchmark::State& state) {
    const std::string text = textOf(state.range(0));
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = benchsupport::heapNow();
        benchsupport::resetHeapPeak();
        json out;
        const OvParseResult result = parseMessageText(text, out);
        peak = benchsupport::heapPeak() - before;
        benchmark::DoNotOptimize(result);
    }
    report(state, text, peak);
}

void BM_NlohmannPlainParse(benchmark::State& state) {
    const std::string text = textOf(state.range(0));
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = benchsupport::heapNow();
        benchsupport::resetHeapPeak();
        json out = json::parse(text, nullptr, false);
        peak = benchsupport::heapPeak() - before;
        benchmark::DoNotOptimize(out);
    }
    report(state, text, peak);
}

BENCHMARK(BM_ParseMessageText)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannPlainParse)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
