// A local pen stroke on the engine's real path (the input controller's call on the host thread,
// the work thread, the controller, the engine's outgoing gate, the sink), on a manual clock:
//  - MoveCost: work-thread time of one move at 100, 1,000 and 3,000 points, moves that send and
//    moves that do not counted apart;
//  - StrokeBytes: bytes per interim message, per stroke, and per second of one drawing user at
//    the 100 ms cadence (a move every 10 ms);
//  - PenDownStall: time in onShapeDrawStart with an idle work thread, with 1,000 received
//    messages queued, and with a dump being replayed; p50 and p99 in ms (one frame at 60 Hz is
//    16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PenStroke.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/EmptyEngineSink.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/InputClock.h"
#include "messages/OrvaneMessageWriter.h"

namespace {

using namespace std::chrono;

class BenchClock : public InputClock {
public:
    TimePoint now() const override { return TimePoint(nanoseconds(ns_.load())); }
    void advance(nanoseconds step) { ns_ += step.count(); }

private:
    std::atomic<int64_t> ns_{1'000'000'000'000};
};

// Counts what the engine sends; every other report is dropped.
class CountingSink : public EmptyEngineSink {
public:
    void onSendData(const std::string& message, OrvaneMsgSendType, bool) override {
        bytes += message.size();
        ++messages;
        last = message.size();
    }

    // Written on the work thread, read on the bench thread after a drain.
    std::atomic<size_t> bytes{0};
    std::atomic<size_t> messages{0};
    std::atomic<size_t> last{0};
};

// One joined engine with a manual clock; its input controller as the session gets it.
struct Board {
    Board() : engine(3'600'000, COrvaneWbEngineImpl::ControllerFactory{}, clock) {
        OrvaneWbEngineConfig config;
        config.id = "wb-bench";
        config.opaque = true;
        config.enableZoom = true;
        config.renderLocal = true;
        engine.initialize(config, nullptr, nullptr, &sink);
        engine.setUserName({"drawer", "app-1"}, "Drawer");
        engine.onWhiteboardJoined("channel-1", "node-drawer");
        engine.controller()->setWhiteboardViewSize({1920, 1080});
        engine.getWbExternalController(&input);
        input->setMaxPathPointNum(1'000'000);
        input->setMaxDrawDuration(UINT32_MAX);
        drain();
    }
    void drain() { engine.loop().sync([] {}); }
    // A move on the work thread, timed there.
    double timedMove(OvPoint p) {
        double seconds = 0;
        engine.loop().sync([&] {
            const auto start = steady_clock::now();
            input->onShapeDrawInProgress(p, false);
            seconds = duration<double>(steady_clock::now() - start).count();
        });
        return seconds;
    }

    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    CountingSink sink;
    COrvaneWbEngineImpl engine;
    IOrvaneWbExternalController* input = nullptr;
};

OvPoint strokePoint(size_t i) {
    return {100.0f + static_cast<float>(i) * 0.37f, 300.0f + 50.0f * std::sin(static_cast<float>(i) * 0.05f)};
}

// Arguments: points before the measured moves, and 1 for moves that send (the clock moves past
// the 100 ms interval before each), 0 for moves that do not.
void MoveCost(benchmark::State& state) {
    const auto points = static_cast<size_t>(state.range(0));
    const bool sending = state.range(1) != 0;
    Board board;
    board.input->onShapeDrawStart(kOvDrawPen, strokePoint(0));
    for (size_t i = 1; i < points; ++i) board.input->onShapeDrawInProgress(strokePoint(i), false);
    board.drain();
    size_t i = points;
    for (auto _ : state) {
        board.clock->advance(sending ? 101ms : 0ms);
        state.SetIterationTime(board.timedMove(strokePoint(i++)));
    }
    board.input->onShapeDrawEnd(strokePoint(i));
    board.drain();
}
BENCHMARK(MoveCost)
    ->ArgsProduct({{100, 1000, 3000}, {0, 1}})
    ->ArgNames({"points", "sends"})
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// One stroke of `points` points, a move every 10 ms.
void StrokeBytes(benchmark::State& state) {
    const auto points = static_cast<size_t>(state.range(0));
    double interim = 0, stroke = 0, perSecond = 0;
    for (auto _ : state) {
        Board board;
        const size_t before = board.sink.bytes;
        board.input->onShapeDrawStart(kOvDrawPen, strokePoint(0));
        board.drain();
        const size_t afterStart = board.sink.bytes;
        const size_t startMessages = board.sink.messages;
        for (size_t i = 1; i < points; ++i) {
            board.clock->advance(10ms);
            board.input->onShapeDrawInProgress(strokePoint(i), false);
            board.drain();
        }
        const size_t interimBytes = board.sink.bytes - afterStart;
        const size_t interimMessages = board.sink.messages - startMessages;
        board.input->onShapeDrawEnd(strokePoint(points));
        board.drain();
        interim = interimMessages ? static_cast<double>(interimBytes) / interimMessages : 0;
        stroke = static_cast<double>(board.sink.bytes - before);
        perSecond = static_cast<double>(interimBytes) / (static_cast<double>(points - 1) * 0.010);
    }
    state.counters["bytes_per_interim"] = interim;
    state.counters["bytes_per_stroke"] = stroke;
    state.counters["bytes_per_s"] = perSecond;
}
BENCHMARK(StrokeBytes)->Arg(100)->Arg(1000)->Arg(3000)->ArgName("points")->Iterations(1)->Unit(benchmark::kMillisecond);

std::vector<std::string> peerStrokes(size_t n, size_t points) {
    orvane::OrvaneMessageWriter peer;
    peer.setJoinInfo("channel-1", "node-peer");
    const orvane::UserID user{"peer", "app-1"};
    const std::string name = "Peer";
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i) {
        const OvShapeObjInfo info = benchsupport::penStroke(user, points, static_cast<float>(i % 97) * 3.0f);
        out.push_back(peer.toDrawJson(OvShapeID{user, "s" + std::to_string(i)}, info, true, &name));
    }
    return out;
}

std::string dumpOfStrokes(size_t n) {
    const std::string path = (std::filesystem::temp_directory_path() / "zv_stroke_bench_dump").string();
    auto peer = std::make_unique<COrvaneWbControllerImpl>();
    OrvaneWbCtrlConfig config;
    config.id = "wb-bench";
    config.enableZoom = true;
    peer->initialize(config, nullptr, nullptr);
    peer->setJoinInfo("channel-1", "node-dumper");
    for (const auto& text : peerStrokes(n, 200)) peer->onRecvMsg(text);
    peer->dumpAll(path);
    return path;
}

double percentile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<size_t>(q * static_cast<double>(samples.size() - 1))];
}

// Argument: 0 idle work thread, 1 with 1,000 received messages queued, 2 with a dump of 1,000
// strokes being replayed.
void PenDownStall(benchmark::State& state) {
    const int load = static_cast<int>(state.range(0));
    Board board;
    const auto received = peerStrokes(1000, 100);
    const std::string dump = load == 2 ? dumpOfStrokes(1000) : std::string();
    std::vector<double> samples;
    size_t n = 0;
    for (auto _ : state) {
        if (load == 1) {
            for (const auto& text : received) {
                std::string copy = text;
                board.engine.onDataReceived(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()));
            }
        } else if (load == 2) {
            board.engine.loadWhiteBoard(dump.c_str());
        }
        const auto start = steady_clock::now();
        board.input->onShapeDrawStart(kOvDrawPen, strokePoint(n));
        const double seconds = duration<double>(steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
        board.input->onShapeDrawEnd(strokePoint(n + 50));
        board.drain();
        ++n;
    }
    state.counters["p50_ms"] = percentile(samples, 0.5);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    if (!dump.empty()) std::filesystem::remove_all(dump);
}
BENCHMARK(PenDownStall)->Arg(0)->Arg(1)->Arg(2)->ArgName("load")->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
