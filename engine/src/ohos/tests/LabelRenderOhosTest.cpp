#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "native_window/native_window_control.h"
#include "ohos/COrvaneWbLabelRenderOhos.h"
#include "OverlayTestKit.h"

namespace {

using namespace zv::platform;
using overlaytest::cursor;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Pixel {
    uint8_t r, g, b, a;
};

Pixel pixelAt(const PresentedFrame& frame, int x, int y) {
    const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Whether any pixel of the box has some coverage.
bool paintedIn(const PresentedFrame& frame, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixelAt(frame, x, y).a != 0) return true;
    return false;
}

class LabelRenderOhos : public ::testing::Test {
protected:
    void SetUp() override {
        window = createNativeWindow(kWidth, kHeight);
        overlay = std::make_unique<COrvaneWbLabelRenderOhos>();
        overlay->initialize("wb-kelvo-label");
        overlay->setRenderSize(kWidth, kHeight);
    }
    void TearDown() override {
        overlay->onSurfaceDestroyed();
        overlay.reset();
        destroyNativeWindow(window);
    }

    OHNativeWindow* window = nullptr;
    std::unique_ptr<COrvaneWbLabelRenderOhos> overlay;
};

TEST_F(LabelRenderOhos, WithoutASurfaceAPassTakesNoBuffer) {
    overlay->drawCanvas();
    EXPECT_EQ(presentedFrame(window).number, 0u);
    EXPECT_EQ(overlay->onSurfaceReady(nullptr), -4);
    EXPECT_EQ(overlay->onSurfaceReady(window), 0);
    EXPECT_EQ(overlay->onSurfaceReady(window), 1);
    overlay->onSurfaceDestroyed();
    overlay->drawCanvas();
    EXPECT_EQ(presentedFrame(window).number, 0u);
    EXPECT_EQ(requestedBufferCount(window), 0);
}

struct FenceCase {
    const char* name;
    FenceMode mode;
};

// Each pass returns its buffer; the cursor shows and what the painter leaves clear stays
// transparent (so the whiteboard below shows through), whatever fence the window hands out.
TEST_F(LabelRenderOhos, APassPresentsTheCursorOverTransparencyWithEveryFenceMode) {
    const FenceCase cases[] = {
        {"no fence", FenceMode::None}, {"signalled", FenceMode::Signalled}, {"signalled later", FenceMode::SignalledLater}};
    ASSERT_EQ(overlay->onSurfaceReady(window), 0);
    overlay->onCursorAdded(cursor("peer", "Ann", 40, 40, kOrvaneCursorDraw, kOrvaneAlignLeft));
    uint64_t frames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNativeWindowFenceMode(window, c.mode);
        std::thread renderThread([&] { overlay->drawCanvas(); });
        if (c.mode == FenceMode::SignalledLater) {
            // The pass waits on the fence of the buffer it holds until the window signals it.
            while (requestedBufferCount(window) == 0) std::this_thread::yield();
            EXPECT_EQ(signalNativeWindowFences(window), 1);
        }
        renderThread.join();
        EXPECT_EQ(requestedBufferCount(window), 0);
        const PresentedFrame frame = presentedFrame(window);
        EXPECT_EQ(frame.number, ++frames);
        EXPECT_TRUE(paintedIn(frame, 30, 30, 90, 80));
        for (auto [x, y] : {std::pair{150, 110}, std::pair{5, 110}, std::pair{150, 5}}) {
            const Pixel p = pixelAt(frame, x, y);
            EXPECT_EQ(p.a, 0) << x << "," << y;
            EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y;
        }
    }
}

// A buffer comes back with the previous pass's pixels: a cursor that left must not stay behind.
TEST_F(LabelRenderOhos, ACursorThatLeftLeavesNoGhost) {
    auto oneBufferWindow = createNativeWindow(kWidth, kHeight, 1);
    ASSERT_EQ(overlay->onSurfaceReady(oneBufferWindow), 0);
    overlay->onCursorAdded(cursor("peer", "Ann", 40, 40, kOrvaneCursorDraw, kOrvaneAlignLeft));
    overlay->drawCanvas();
    ASSERT_TRUE(paintedIn(presentedFrame(oneBufferWindow), 30, 30, 90, 80));
    overlay->onCursorRemoved({"peer", "app"});
    overlay->drawCanvas();
    const PresentedFrame frame = presentedFrame(oneBufferWindow);
    EXPECT_EQ(frame.number, 2u);
    EXPECT_FALSE(paintedIn(frame, 0, 0, kWidth, kHeight));
    overlay->onSurfaceDestroyed();
    destroyNativeWindow(oneBufferWindow);
}

// Passes that fail half-way return the buffer every time, so the overlay goes on once the cause
// is gone; a pass with no buffer to take does nothing.
TEST_F(LabelRenderOhos, FailedPassesReturnTheirBuffersAndTheOverlayRecovers) {
    ASSERT_EQ(overlay->onSurfaceReady(window), 0);
    overlay->onCursorAdded(cursor("peer", "Ann", 40, 40, kOrvaneCursorDraw, kOrvaneAlignLeft));
    overlay->setRenderSize(kWidth * 4, kHeight);  // wider than the buffer's rows
    for (int i = 0; i < 5; ++i) {
        overlay->drawCanvas();
        EXPECT_EQ(requestedBufferCount(window), 0) << i;
    }
    EXPECT_EQ(presentedFrame(window).number, 0u);
    overlay->setRenderSize(kWidth, kHeight * 4);  // more rows than the buffer holds
    overlay->drawCanvas();
    EXPECT_EQ(requestedBufferCount(window), 0);
    EXPECT_EQ(presentedFrame(window).number, 0u);

    // A zero side leaves the previous size in place.
    overlay->setRenderSize(kWidth, kHeight);
    overlay->setRenderSize(0, 600);
    overlay->drawCanvas();
    EXPECT_EQ(presentedFrame(window).number, 1u);

    // Every buffer out elsewhere: the pass gets none and takes none.
    OHNativeWindowBuffer* held[3] = {};
    for (auto*& buffer : held) {
        int fence = -1;
        ASSERT_EQ(OH_NativeWindow_NativeWindowRequestBuffer(window, &buffer, &fence), 0);
    }
    overlay->drawCanvas();
    EXPECT_EQ(requestedBufferCount(window), 3);
    for (auto* buffer : held) OH_NativeWindow_NativeWindowAbortBuffer(window, buffer);
    overlay->drawCanvas();
    EXPECT_EQ(presentedFrame(window).number, 2u);
}

// The laser trail fades by itself: each trail tick asks the bound render for an overlay pass.
class LabelRenderRefresh : public overlaytest::ManualTrailTime {
protected:
    void release() override { overlay.reset(); }
    std::unique_ptr<COrvaneWbLabelRenderOhos> overlay = std::make_unique<COrvaneWbLabelRenderOhos>(clockSource());
};

TEST_F(LabelRenderRefresh, TrailTicksAskForPasses) {
    std::atomic<int> requests{0};
    overlay->setPassRequester([&] { requests.fetch_add(1); });
    overlay->showLaser(true);
    overlay->enableLaserTrail(true);
    overlay->onUpdateLaser({10, 10});
    advance(100);
    EXPECT_GE(requests.load(), 1);
    const int seen = requests.load();
    overlay->setPassRequester(nullptr);
    overlay->onUpdateLaser({20, 20});
    advance(100);
    EXPECT_EQ(requests.load(), seen);
}

}  // namespace
