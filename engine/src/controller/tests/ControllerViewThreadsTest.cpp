// The render thread draws while the work thread moves and zooms. The work thread only ever sets one
// of two views (A and B, each a pair of offset and scale), so every copy a drawing pass takes, and
// the view the page is drawn with, must be A or B, never a mix of both. Under ThreadSanitizer this
// also finds any read of the live view fields outside the document lock.
#include <atomic>
#include <latch>
#include <memory>
#include <thread>

#include "controller/tests/GlRenderThread.h"
#include "controller/tests/ViewTestKit.h"
#include "drawing/IOvGraphicsDraw.h"

using namespace viewtest;
using ctltest::GlRenderThread;

namespace {

constexpr OvPoint kOffsetA{10, 5};
constexpr OvPoint kScaleA{1.5f, 1.5f};
constexpr OvPoint kOffsetB{120, 80};
constexpr OvPoint kScaleB{2.5f, 2.5f};
constexpr int kSwitches = 2000;

bool isA(OvPoint o, OvPoint s) { return o.x == kOffsetA.x && o.y == kOffsetA.y && s.x == kScaleA.x && s.y == kScaleA.y; }
bool isB(OvPoint o, OvPoint s) { return o.x == kOffsetB.x && o.y == kOffsetB.y && s.x == kScaleB.x && s.y == kScaleB.y; }

TEST(ControllerViewThreads, EachDrawingPassSeesOneWholeView) {
    ViewController c;
    ViewCallback cb;
    ASSERT_EQ(c.initialize(ctltest::config(), nullptr, &cb), 0);
    ASSERT_EQ(c.setWhiteboardViewSize({160, 120}), 0);
    ASSERT_EQ(c.setWhiteboardSeenArea(kOffsetA, kScaleA), 0);

    std::latch start(2);
    std::atomic<bool> workDone{false};
    std::atomic<int> passes{0};
    std::atomic<int> mixed{0};
    GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        for (int i = 0; i < 50 || !workDone; ++i) {
            c.draw(backend);
            const auto& pass = c.passView();
            if (!isA(pass.vision.offset, pass.vision.scale) && !isB(pass.vision.offset, pass.vision.scale)) ++mixed;
            if (!isA(pass.render.viewOffset, pass.render.scale) && !isB(pass.render.viewOffset, pass.render.scale)) {
                ++mixed;
            }
            passes.fetch_add(1, std::memory_order_relaxed);
        }
        c.clearDraw(backend);
    });

    start.arrive_and_wait();
    for (int i = 0; i < kSwitches; ++i) {
        // Each view is set in two steps (scale, then offset) inside one operation.
        // EXPECT, not ASSERT: returning early would leave the render thread drawing forever.
        if (i % 2 == 0) {
            EXPECT_EQ(c.setWhiteboardSeenArea(kOffsetB, kScaleB), 0);
        } else {
            EXPECT_EQ(c.setWhiteboardSeenArea(kOffsetA, kScaleA), 0);
        }
        if (i % 100 == 0) {
            float lo = 0, hi = 0;
            c.getWhiteboardScaleRange(lo, hi);
            std::string text;
            c.getVisionMsg(text);
        }
    }
    workDone = true;
    render.join();

    ASSERT_TRUE(render.glOk()) << "no headless GL context";
    EXPECT_GE(passes.load(), 50);
    EXPECT_EQ(mixed.load(), 0);
    // The page shows the last view set.
    OvPoint offset, scale;
    c.getCurrentCanvas()->getWhiteboardViewInfo(offset, scale);
    EXPECT_TRUE(isA(offset, scale));
}

// Zooms and moves from the work thread while another thread draws and a host thread reads the view.
TEST(ControllerViewThreads, ZoomsAndMovesRaceNoReader) {
    ViewController c;
    ViewCallback cb;
    ASSERT_EQ(c.initialize(ctltest::config(1, 1280, 720), nullptr, &cb), 0);
    ASSERT_EQ(c.setWhiteboardViewSize({160, 120}), 0);
    std::atomic<bool> done{false};
    std::latch start(3);
    GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        while (!done) {
            c.drawTex(backend);
            c.draw(backend);
        }
        c.clearDraw(backend);
    });
    std::thread host([&] {
        start.arrive_and_wait();
        while (!done) {
            OvPoint offset, scale;
            OvSize size;
            c.getWhiteboardViewInfo(offset, size, scale);
            uint32_t s = 10;
            c.scaleSizeFromView(s);
            c.getActiveWbMode();
        }
    });
    start.arrive_and_wait();
    for (int i = 0; i < 1500; ++i) {
        c.scaleWhiteboardView(i % 2 ? 1.3f : 0.8f, {40, 30});
        c.moveWhiteboardView(i % 7 - 3, i % 5 - 2);
        if (i % 50 == 0) c.setWhiteboardViewSize({160.0f + i % 3, 120});
    }
    done = true;
    render.join();
    host.join();
    ASSERT_TRUE(render.glOk()) << "no headless GL context";
    EXPECT_TRUE(allFinite(c.storedNumbers()));
}

}  // namespace
