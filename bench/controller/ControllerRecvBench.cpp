// Received messages through the controller's real receive path (onRecvMsg: parse, checks, read,
// apply to the page): the interim messages of one live stroke of 500 points on a page that holds
// 1,000 shapes, each newer than the one before and each checked to have been applied, against
// nlohmann-json's parse of the same text alone; and a join snapshot of 10,000 messages.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PenStroke.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "messages/MessageText.h"
#include "messages/OrvaneMessageWriter.h"

namespace {

using json = nlohmann::json;
using namespace orvane;

OrvaneWbCtrlConfig boardConfig() {
    OrvaneWbCtrlConfig c;
    c.id = "wb-bench";
    c.enableZoom = true;
    return c;
}

// The receiving participant: joined, with the default document "doc0" and its page "doc0-1".
std::unique_ptr<COrvaneWbControllerImpl> receiver() {
    auto c = std::make_unique<COrvaneWbControllerImpl>();
    c->initialize(boardConfig(), nullptr, nullptr);
    c->setJoinInfo("channel-1", "node-receiver");
    c->setUserInfo(UserID{"receiver", "app-1"}, "Receiver");
    return c;
}

// Message texts of `n` finished strokes of `points` points each, written by a peer's writer.
std::vector<std::string> peerStrokes(size_t n, size_t points, const std::string& prefix) {
    OrvaneMessageWriter peer;
    peer.setJoinInfo("channel-1", "node-peer");
    const UserID user{"peer", "app-1"};
    const std::string name = "Peer";
    std::vector<std::string> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const OvShapeObjInfo info = benchsupport::penStroke(user, points, static_cast<float>(i % 97) * 3.0f);
        out.push_back(peer.toDrawJson(OvShapeID{user, prefix + std::to_string(i)}, info, true, &name));
    }
    return out;
}

// The first `count` interim messages of one live stroke as its drawer sends them: the stroke's
// points, each message stamped with a newer operation time than the one before.
std::vector<std::string> interimStrokeTexts(size_t points, size_t count) {
    OrvaneMessageWriter peer;
    peer.setJoinInfo("channel-1", "node-drawer");
    const UserID user{"drawer", "app-1"};
    const std::string name = "Drawer";
    const OvShapeObjInfo info = benchsupport::penStroke(user, points);
    std::vector<std::string> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(peer.toDrawJson(OvShapeID{user, "live-1"}, info, false, &name));
    return out;
}

std::string interimStrokeText(size_t points) { return interimStrokeTexts(points, 1).front(); }

// Interim messages received per run: each timed call gets the next one of the stroke, so none is
// dropped as a message seen before.
constexpr int kInterimMessages = 2000;

void BM_ReceiveInterimStroke(benchmark::State& state) {
    const size_t points = static_cast<size_t>(state.range(0));
    auto c = receiver();
    for (const std::string& text : peerStrokes(1000, 20, "bg-")) c->onRecvMsg(text);
    const std::vector<std::string> texts = interimStrokeTexts(points, kInterimMessages + 1);
    if (c->onRecvMsg(texts[0]) != 0) state.SkipWithError("the stroke was not applied");
    size_t next = 1;
    for (auto _ : state) {
        if (next == texts.size() || c->onRecvMsg(texts[next++]) != 0) {
            state.SkipWithError("an interim message was not applied");
            break;
        }
    }
    state.counters["bytes_per_msg"] = static_cast<double>(texts[0].size());
}

void BM_NlohmannParseInterimStroke(benchmark::State& state) {
    const std::string text = interimStrokeText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        json parsed = json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["bytes_per_msg"] = static_cast<double>(text.size());
}

// The engine's checked parse (size and depth limits) of the same text: what the receive path pays
// for parsing before anything is read.
void BM_MessageTextParseInterimStroke(benchmark::State& state) {
    const std::string text = interimStrokeText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        json parsed;
        benchmark::DoNotOptimize(parseMessageText(text, parsed));
    }
}

// A join: the signalling service hands over the board so far as one snapshot batch.
void BM_ApplyJoinSnapshot(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    json snapshot{{"type", "snapshot"}, {"start", true}, {"end", true}, {"objects", json::array()}};
    for (const std::string& text : peerStrokes(n, 20, "s-")) snapshot["objects"].push_back(json::parse(text));
    const std::string text = compactText(snapshot);
    for (auto _ : state) {
        state.PauseTiming();
        auto c = receiver();
        state.ResumeTiming();
        benchmark::DoNotOptimize(c->onRecvMsg(text));
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
    state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_ReceiveInterimStroke)->Arg(500)->Iterations(kInterimMessages);
BENCHMARK(BM_NlohmannParseInterimStroke)->Arg(500);
BENCHMARK(BM_MessageTextParseInterimStroke)->Arg(500);
BENCHMARK(BM_ApplyJoinSnapshot)->Arg(10000)->Unit(benchmark::kMillisecond);


BENCHMARK_MAIN();
