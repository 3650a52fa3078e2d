// One overlay pass at 1920 x 1080 with 0, 10 and 50 remote cursors, with and without a full laser
// trail (30 points that never age), and what the pass is made of:
//   BM_OverlayPass         the whole pass as the render runs it (drawCanvas into a stand-in window)
//   BM_OverlayBufferTrip   request the window buffer, map it, unmap it and flush it, nothing painted
//                          (the flush is the stand-in's copy of the frame into its presented picture)
//   BM_OverlayBufferAbort  the same round trip handed back unpresented (no stand-in copy)
//   BM_OverlayBindClear    a canvas bound to a bitmap over the buffer and cleared to transparent; the
//                          stand-in canvas converts the whole bitmap to Cairo's premultiplied form on
//                          bind and back after the clear, which a platform canvas does not do
//   BM_OverlayPaint        the painter's four routines on an already bound, cleared canvas
// Each iteration is checked: a pass presents a new frame, painting leaves visible pixels.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_canvas.h"
#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbLabelRenderOhos.h"

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

// The overlay with its steps reachable for measuring them one by one; its trail never ages.
class BenchOverlay : public COrvaneWbLabelRenderOhos {
public:
    BenchOverlay() : COrvaneWbLabelRenderOhos([] { return int64_t{1000}; }) {}
    void paintRoutines() {
        drawShapeBorder();
        drawTracker();
        drawCursor();
        drawLaser();
    }
};

OrvaneCursor remoteCursor(int i) {
    OrvaneCursor cursor;
    cursor.user = orvane::UserID{"peer-" + std::to_string(i), "app"};
    cursor.name = "Participant " + std::to_string(i);
    cursor.x = 80.0f + static_cast<float>((i * 173) % (kWidth - 160));
    cursor.y = 80.0f + static_cast<float>((i * 97) % (kHeight - 160));
    cursor.type = static_cast<OrvaneCursorType>(kOrvaneCursorDraw + i % 5);
    cursor.color = {0.1f, 0.3f + 0.01f * static_cast<float>(i % 50), 0.8f, 1.0f};
    return cursor;
}

void fill(BenchOverlay& overlay, int cursors, bool laser) {
    for (int i = 0; i < cursors; ++i) overlay.onCursorAdded(remoteCursor(i));
    if (!laser) return;
    overlay.enableLaserTrail(true);
    overlay.showLaser(true);
    for (int i = 0; i < 30; ++i)
        overlay.onUpdateLaser({300.0f + 40.0f * static_cast<float>(i), 500.0f + 10.0f * static_cast<float>(i % 7)});
}

// A stand-in window of the benchmark's size, released at the end.
struct Window {
    Window() : window(zv::platform::createNativeWindow(kWidth, kHeight)) {}
    ~Window() { zv::platform::destroyNativeWindow(window); }
    OHNativeWindow* window;
};

void BM_OverlayPass(benchmark::State& state) {
    const int cursors = static_cast<int>(state.range(0));
    const bool laser = state.range(1) != 0;
    Window w;
    BenchOverlay overlay;
    overlay.setRenderSize(kWidth, kHeight);
    overlay.onSurfaceReady(w.window);
    fill(overlay, cursors, laser);
    uint64_t frame = zv::platform::presentedFrame(w.window).number;
    for (auto _ : state) {
        overlay.drawCanvas();
        state.PauseTiming();
        const uint64_t now = zv::platform::presentedFrame(w.window).number;
        if (now != frame + 1) state.SkipWithError("a pass presented no frame");
        frame = now;
        state.ResumeTiming();
    }
    overlay.stopLaserTimer();
    overlay.onSurfaceDestroyed();
}

// One buffer of the window, mapped, for the steps that need one.
struct MappedBuffer {
    explicit MappedBuffer(OHNativeWindow* window) : window(window) {
        int fence = -1;
        if (OH_NativeWindow_NativeWindowRequestBuffer(window, &buffer, &fence) != 0) throw std::runtime_error("request");
        handle = OH_NativeWindow_GetBufferHandleFromNative(buffer);
        address = mmap(handle->virAddr, static_cast<size_t>(handle->size), PROT_READ | PROT_WRITE, MAP_SHARED,
                       handle->fd, 0);
        if (address == MAP_FAILED) throw std::runtime_error("mmap");
    }
    ~MappedBuffer() {
        munmap(address, static_cast<size_t>(handle->size));
        OH_NativeWindow_NativeWindowAbortBuffer(window, buffer);
    }
    OHNativeWindow* window;
    OHNativeWindowBuffer* buffer = nullptr;
    BufferHandle* handle = nullptr;
    void* address = MAP_FAILED;
};

void bufferTrip(benchmark::State& state, bool present) {
    Window w;
    for (auto _ : state) {
        OHNativeWindowBuffer* buffer = nullptr;
        int fence = -1;
        if (OH_NativeWindow_NativeWindowRequestBuffer(w.window, &buffer, &fence) != 0) {
            state.SkipWithError("no buffer");
            break;
        }
        BufferHandle* handle = OH_NativeWindow_GetBufferHandleFromNative(buffer);
        void* address = mmap(handle->virAddr, static_cast<size_t>(handle->size), PROT_READ | PROT_WRITE, MAP_SHARED,
                             handle->fd, 0);
        if (address == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        static_cast<uint8_t*>(address)[0] ^= 1;  // touch the mapping, as a pass would
        munmap(address, static_cast<size_t>(handle->size));
        const int result = present ? OH_NativeWindow_NativeWindowFlushBuffer(w.window, buffer, -1, Region{nullptr, 0})
                                   : OH_NativeWindow_NativeWindowAbortBuffer(w.window, buffer);
        if (result != 0) state.SkipWithError("buffer not handed back");
    }
}
void BM_OverlayBufferTrip(benchmark::State& state) { bufferTrip(state, true); }
void BM_OverlayBufferAbort(benchmark::State& state) { bufferTrip(state, false); }

// A canvas bound to a bitmap over the mapped buffer, as a pass makes it.
struct BoundCanvas {
    explicit BoundCanvas(MappedBuffer& mapped) {
        OH_Drawing_Image_Info info{static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight),
                                   COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_PREMUL};
        bitmap = OH_Drawing_BitmapCreateFromPixels(&info, mapped.address, static_cast<uint32_t>(mapped.handle->stride));
        canvas = OH_Drawing_CanvasCreate();
        OH_Drawing_CanvasBind(canvas, bitmap);
        OH_Drawing_CanvasClear(canvas, 0);
    }
    ~BoundCanvas() {
        OH_Drawing_CanvasDestroy(canvas);
        OH_Drawing_BitmapDestroy(bitmap);
    }
    OH_Drawing_Bitmap* bitmap = nullptr;
    OH_Drawing_Canvas* canvas = nullptr;
};

void BM_OverlayBindClear(benchmark::State& state) {
    Window w;
    MappedBuffer mapped(w.window);
    for (auto _ : state) {
        BoundCanvas bound(mapped);
        if (bound.canvas == nullptr) state.SkipWithError("no canvas");
    }
}

// Whether any pixel within 48 px of the first cursor's point is not fully transparent (its picture
// and its label lie there).
bool paintedNearFirstCursor(const MappedBuffer& mapped) {
    const OrvaneCursor first = remoteCursor(0);
    const auto* rows = static_cast<const uint8_t*>(mapped.address);
    for (int y = static_cast<int>(first.y) - 48; y <= static_cast<int>(first.y) + 48; ++y)
        for (int x = static_cast<int>(first.x) - 48; x <= static_cast<int>(first.x) + 48; ++x)
            if (rows[static_cast<size_t>(y) * mapped.handle->stride + static_cast<size_t>(x) * 4 + 3] != 0) return true;
    return false;
}

void BM_OverlayPaint(benchmark::State& state) {
    const int cursors = static_cast<int>(state.range(0));
    const bool laser = state.range(1) != 0;
    Window w;
    MappedBuffer mapped(w.window);
    BenchOverlay overlay;
    fill(overlay, cursors, laser);
    BoundCanvas bound(mapped);
    overlay.setCanvas(bound.canvas);
    for (auto _ : state) {
        overlay.paintRoutines();
        state.PauseTiming();
        if (paintedNearFirstCursor(mapped) != (cursors > 0)) state.SkipWithError("painting left the wrong picture");
        OH_Drawing_CanvasClear(bound.canvas, 0);
        state.ResumeTiming();
    }
    overlay.setCanvas(nullptr);
    overlay.stopLaserTimer();
}

void cursorsAndLaser(benchmark::internal::Benchmark* b) {
    b->ArgNames({"cursors", "laser"});
    for (int cursors : {0, 10, 50}) b->Args({cursors, 0});
    b->Args({50, 1});
    b->Unit(benchmark::kMillisecond);
    // Each iteration costs a whole clear of the picture besides what is timed: keep the runs short.
    b->Iterations(40);
}

BENCHMARK(BM_OverlayPass)->Apply(cursorsAndLaser);
BENCHMARK(BM_OverlayBufferTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayBufferAbort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayBindClear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayPaint)->Apply(cursorsAndLaser);

}  // namespace

BENCHMARK_MAIN();
