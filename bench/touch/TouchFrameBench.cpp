// Our own delay from a move's touch event to the presented frame that shows the point: the event
// goes to the render's touch entry (dispatchTouchEvent, as the XComponent view hands it on), the
// pen tool extends the stroke through the input controller and the controller, and the render
// thread draws and presents the frame into a stand-in window. Reported as p50 and p99 against one
// frame at 60 Hz (16.7 ms). The EGL window shim's read-back of each frame (a real window has none)
// is part of the present here; bench/render measures it apart (BM_ShimReadBack).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "XComponentRender.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "evloop/EventLoop.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameLimit = std::chrono::seconds(30);
const orvane::UserID kSelf{"me", "app-1"};
constexpr double kFrameAt60HzMs = 1000.0 / 60.0;
constexpr int kMovesPerStroke = 200;

OH_NativeXComponent_TouchEvent oneFinger(OH_NativeXComponent_TouchEventType type, float x, float y) {
    OH_NativeXComponent_TouchEvent event{};
    event.numPoints = 1;
    event.touchPoints[0].type = event.type = type;
    event.touchPoints[0].x = event.x = x;
    event.touchPoints[0].y = event.y = y;
    return event;
}

// A render with the real controller and input controller in a stand-in window, pen tool chosen.
class TouchedBoard {
public:
    TouchedBoard(int width, int height) : window_(zv::platform::createNativeWindow(width, height)) {
        OrvaneWbCtrlConfig config;
        config.id = "wb-touch-bench";
        controller_ = std::make_shared<COrvaneWbControllerImpl>();
        controller_->initialize(config, nullptr, nullptr);
        controller_->setUserInfo(kSelf, "me");
        // The work loop is bound to this thread and never run: the input runs on the touching thread.
        loop_.init();
        input_ = std::make_shared<COrvaneWbExternalControllerImpl>();
        input_->initialize(&loop_, controller_);
        input_->setUserInfo(kSelf, "me");
        render_ = benchsupport::makeXComponentRender("wb-touch-bench", controller_, width, height);
        render_->setExternalController(input_);
        render_->onShapeDrawTypeChanged(kOvDrawPen);  // stands in for the host's tool choice
        render_->onSurfaceReady(window_);
        ready_ = zv::platform::waitForPresentedFrame(window_, 1, kFrameLimit);
    }
    ~TouchedBoard() {
        render_->onSurfaceDestroyed();
        render_.reset();
        input_->setCallback(nullptr);
        input_->cleanup();
        zv::platform::destroyNativeWindow(window_);
    }
    bool ready() const { return ready_; }

    void startStroke() {
        x_ = 20;
        render_->dispatchTouchEvent(oneFinger(OH_NATIVEXCOMPONENT_DOWN, x_, y()));
        settle();
    }
    void endStroke() {
        render_->dispatchTouchEvent(oneFinger(OH_NATIVEXCOMPONENT_UP, x_, y()));
        ++strokes_;
        settle();
    }
    // One move and the wait for the next presented frame; seconds, or -1 when none came.
    double moveToFrame() {
        x_ += 3;
        const uint64_t next = zv::platform::presentedFrame(window_).number + 1;
        const auto start = Clock::now();
        render_->dispatchTouchEvent(oneFinger(OH_NATIVEXCOMPONENT_MOVE, x_, y()));
        if (!zv::platform::waitForPresentedFrame(window_, next, kFrameLimit)) return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    float y() const { return 40.0f + static_cast<float>((strokes_ * 7) % 600); }
    // Waits for the frame of whatever the last event changed.
    void settle() {
        const uint64_t next = zv::platform::presentedFrame(window_).number + 1;
        zv::platform::waitForPresentedFrame(window_, next, std::chrono::milliseconds(500));
    }

    OHNativeWindow* window_;
    evloop::EventLoop loop_;
    std::shared_ptr<COrvaneWbControllerImpl> controller_;
    std::shared_ptr<COrvaneWbExternalControllerImpl> input_;
    std::unique_ptr<COrvaneWbRenderOhos> render_;
    float x_ = 20;
    int strokes_ = 0;
    bool ready_ = false;
};

double percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t index = std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())));
    return samples[index];
}

void BM_TouchMoveToPresentedFrame(benchmark::State& state) {
    TouchedBoard board(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!board.ready()) {
        state.SkipWithError("no first frame");
        return;
    }
    std::vector<double> samples;
    int moves = 0;
    board.startStroke();
    for (auto _ : state) {
        if (++moves % kMovesPerStroke == 0) {
            state.PauseTiming();
            board.endStroke();
            board.startStroke();
            state.ResumeTiming();
        }
        const double seconds = board.moveToFrame();
        if (seconds < 0) {
            state.SkipWithError("no frame after a move");
            return;
        }
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000.0);
    }
    board.endStroke();
    state.counters["p50_ms"] = percentile(samples, 0.50);
    state.counters["p99_ms"] = percentile(samples, 0.99);
    state.counters["frame_at_60Hz_ms"] = kFrameAt60HzMs;
}

}  // namespace

BENCHMARK(BM_TouchMoveToPresentedFrame)
    ->ArgNames({"width", "height"})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK_MAIN();
