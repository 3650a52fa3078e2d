// Time from a change report (onDrawUpdate) to the presented frame (the stand-in window's frame
// counter) of an unchanged page (its strokes in the page layer), with 0, 1,000 and 10,000 pen
// strokes of 50 points on the page at 1280 x 720 and
// 1920 x 1080, against one frame at 60 Hz (16.7 ms); the EGL window shim's read-back of each frame
// (a real window has none) is measured apart on a context of the same size. And how many passes are
// drawn for a burst of 1,000 reports.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessGlContext.h"
#include "PenStroke.h"
#include "XComponentRender.h"
#include "controller/COrvaneWbControllerImpl.h"
#include "foundation/LogMessage.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbRenderOhos.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrameLimit = std::chrono::minutes(10);
constexpr double kFrameAt60HzMs = 1000.0 / 60.0;
const orvane::UserID kPeer{"peer", "app-1"};

// The controller with a count of its drawing passes and the time the last one took.
class CountingController : public COrvaneWbControllerImpl {
public:
    void draw(void* frame) override {
        const auto start = Clock::now();
        COrvaneWbControllerImpl::draw(frame);
        glFinish();  // the rasteriser works lazily: the pass is done once its pixels are
        lastDrawSeconds.store(std::chrono::duration<double>(Clock::now() - start).count());
        passes.fetch_add(1);
    }
    std::atomic<int> passes{0};
    std::atomic<double> lastDrawSeconds{0};
};

// A page of `strokes` pen strokes shown by a render in a stand-in window of the given size, with
// its first frame presented.
class RenderedPage {
public:
    RenderedPage(int width, int height, int strokes) : window_(zv::platform::createNativeWindow(width, height)) {
        OrvaneWbCtrlConfig config;
        config.id = "wb-bench";
        config.enableZoom = true;
        controller_ = std::make_shared<CountingController>();
        controller_->initialize(config, nullptr, nullptr);
        for (int i = 0; i < strokes; ++i) {
            const OvShapeObjInfo info = benchsupport::penStroke(kPeer, 50, static_cast<float>(i % 97) * 3.0f);
            controller_->drawShapeObj(OvShapeID{kPeer, "s" + std::to_string(i)}, info);
        }
        render_ = benchsupport::makeXComponentRender("wb-bench", controller_, width, height);
        render_->onSurfaceReady(window_);
        ready_ = zv::platform::waitForPresentedFrame(window_, 1, kFrameLimit);
        frames_ = 1;
        // The first frame shows the strokes as just received (drawn live); the second puts them
        // into the page layer, as any page at rest has them. Timing starts after both.
        if (ready_) ready_ = reportToFrame() >= 0;
    }
    ~RenderedPage() {
        render_->onSurfaceDestroyed();
        render_.reset();
        zv::platform::destroyNativeWindow(window_);
    }
    bool ready() const { return ready_; }
    // One report and the wait for the frame it brings; the time between, in seconds.
    double reportToFrame() {
        const auto start = Clock::now();
        render_->onDrawUpdate();
        if (!zv::platform::waitForPresentedFrame(window_, ++frames_, kFrameLimit)) return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    COrvaneWbRenderOhos& render() { return *render_; }
    CountingController& controller() { return *controller_; }

private:
    OHNativeWindow* window_;
    std::shared_ptr<CountingController> controller_;
    std::unique_ptr<COrvaneWbRenderOhos> render_;
    uint64_t frames_ = 0;
    bool ready_ = false;
};

void BM_ReportToPresentedFrame(benchmark::State& state) {
    RenderedPage page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)));
    if (!page.ready()) {
        state.SkipWithError("no first frame");
        return;
    }
    double drawSeconds = 0, totalSeconds = 0;
    for (auto _ : state) {
        const double seconds = page.reportToFrame();
        if (seconds < 0) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(seconds);
        totalSeconds += seconds;
        drawSeconds += page.controller().lastDrawSeconds.load();
    }
    // The controller's pass alone, rasterised (the rest is the hand-off, making the context
    // current and the present with the shim's read-back).
    const double iterations = static_cast<double>(state.iterations());
    state.counters["controller_draw_ms"] = 1000.0 * drawSeconds / iterations;
    // Everything else: mostly the present, that is the shim's read-back of the (multisampled)
    // surface into the stand-in window, which a real window does not have.
    state.counters["handoff_and_present_ms"] = 1000.0 * (totalSeconds - drawSeconds) / iterations;
    state.counters["frame_at_60Hz_ms"] = kFrameAt60HzMs;
}

// What the shim adds to each present: reading the frame back and turning it top row first.
void BM_ShimReadBack(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    zvtest::HeadlessGlContext gl(zvtest::HeadlessGlContext::Options{width, height, 3, EGL_NO_CONTEXT});
    if (!gl.ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(rowBytes * height), topDown(pixels.size());
    for (auto _ : state) {
        glClearColor(0.2f, 0.4f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < height; ++y) {
            std::memcpy(topDown.data() + rowBytes * y, pixels.data() + rowBytes * (height - 1 - y), rowBytes);
        }
        benchmark::DoNotOptimize(topDown.data());
    }
}

// Log lines of one text, counted; the render's collapsed passes say "drawProc update false".
class LineCounter : public LogSink {
public:
    explicit LineCounter(std::string text) : text_(std::move(text)) { LogMessage::AddLogToStream(this, LS_INFO); }
    ~LineCounter() override { LogMessage::RemoveLogToStream(this); }
    void WriteText(const std::string&) override {}
    void WriteLine(const std::string& line, LoggingSeverity, const char*) override {
        if (line.find(text_) != std::string::npos) count.fetch_add(1);
    }
    std::atomic<int> count{0};

private:
    std::string text_;
};

// A burst of 1,000 reports from one thread: how many passes draw (the rest collapse).
void BM_PassesPer1000Reports(benchmark::State& state) {
    RenderedPage page(1280, 720, static_cast<int>(state.range(0)));
    if (!page.ready()) {
        state.SkipWithError("no first frame");
        return;
    }
    double drawn = 0;
    for (auto _ : state) {
        LineCounter collapsed("drawProc update false");
        const int before = page.controller().passes.load();
        for (int i = 0; i < 1000; ++i) page.render().onDrawUpdate();
        // Every report's pass either draws or collapses.
        const auto limit = Clock::now() + kFrameLimit;
        while (page.controller().passes.load() - before + collapsed.count.load() < 1000 && Clock::now() < limit) {
            std::this_thread::yield();
        }
        drawn += page.controller().passes.load() - before;
    }
    state.counters["drawn_passes_per_1000"] = drawn / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_ReportToPresentedFrame)
    ->ArgNames({"width", "height", "strokes"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1000})
    ->Args({1280, 720, 10000})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1000})
    ->Args({1920, 1080, 10000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_ShimReadBack)->ArgNames({"width", "height"})->Args({1280, 720})->Args({1920, 1080})->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_PassesPer1000Reports)->ArgNames({"strokes"})->Arg(0)->Arg(1000)->Iterations(3)->Unit(
    benchmark::kMillisecond);

BENCHMARK_MAIN();
