// The window comes and goes while another thread sends view commands, a third sets the options that
// reach the render and relays the PDF viewer's completions, and a render thread draws the engine's
// page and makes the controller's reports that reach the render. Run under ASan and TSan: no render
// is used after its release, none is destroyed while a call is in it, nothing hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "controller/tests/GlRenderThread.h"
#include "controller/tests/Watchdog.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/tests/EngineTestKit.h"
#include "engine/tests/RecordingRender.h"

namespace {

constexpr int kCycles = 200;

TEST(EngineViewsStress, TheWindowComesAndGoesWhileViewsAndReportsReachTheRender) {
    ctltest::Watchdog watchdog("EngineViewsStress");
    RecordingEngineSink sink;
    COrvaneWbEngineImpl engine(1'000'000);  // the real controller
    auto renders = std::make_shared<enginetest::RenderRecorder>();
    engine.setRenderFactory(renders->factory());
    ASSERT_EQ(engine.initialize({}, nullptr, nullptr, &sink), 0);
    IOrvaneWbController& controller = *engine.controller();

    std::latch start(4);
    std::atomic<bool> done{false};
    ctltest::GlRenderThread render(start, 160, 120, [&](IOvGraphicsDraw* backend) {
        for (int i = 0; i < 50 || !done; ++i) {
            controller.draw(backend);
            // What the controller reports to the render from a drawing pass.
            engine.onVisionLimited(i % 2 ? 800 : 640, i % 2 ? 600 : 480);
            engine.onPdfShow("f1");
        }
        controller.clearDraw(backend);
    });
    std::thread viewer([&] {
        start.arrive_and_wait();
        for (int i = 0; i < 50 || !done; ++i) {
            EXPECT_EQ(engine.setWhiteboardViewSize({float(300 + i % 7), 200}), 0);
            EXPECT_EQ(engine.updateWhiteboardViewWithOffset(i % 2 ? 1.5f : -1.5f, 0), 0);
            OvPoint offset;
            OvSize size;
            float scale = 0;
            EXPECT_EQ(engine.getWhiteboardViewInfo(offset, size, scale), 0);
        }
    });

    std::thread host([&] {
        start.arrive_and_wait();
        OrvanePalmEraserConfig palm;
        for (int i = 0; i < 50 || !done; ++i) {
            uint8_t flag = i % 2;
            EXPECT_EQ(engine.setOption(kOptionUIResponse, &flag, 1), 0);
            EXPECT_EQ(engine.setOption(kOptionEnableLaserTrail, &flag, 1), 0);
            EXPECT_EQ(engine.setOption(kOptionEnableEraseTrail, &flag, 1), 0);
            OvRect position{0, 0, float(100 + i % 3), 80};
            EXPECT_EQ(engine.setOption(kOptionWindowPos, &position, sizeof position), 0);
            palm.enable = flag != 0;
            EXPECT_EQ(engine.setOption(kOptionPalmEraserConfig, &palm, sizeof palm), 0);
            EXPECT_EQ(engine.onPdfLoadComplete("f1", {{100, 200}}), 0);
            EXPECT_EQ(engine.onPdfSnapshotComplete("f1", "/tmp/f1.png"), 0);
        }
    });

    start.arrive_and_wait();
    int surface = 0;
    for (int i = 0; i < kCycles; ++i) {
        EXPECT_EQ(engine.addWhiteBoardView("xc-1"), 0);
        EXPECT_EQ(engine.onRenderSurfaceReady(&surface), 0);
        // Every other window stays until its render is made; the others go before (no render is
        // made for a window removed before its turn came).
        if (i % 2 == 0) {
            ASSERT_EQ(engine.loop().sync([] {}), 0);
        }
        EXPECT_EQ(engine.removeWhiteBoardView("xc-1"), 0);
    }
    ASSERT_EQ(engine.loop().sync([] {}), 0);
    done = true;
    viewer.join();
    host.join();
    ASSERT_EQ(engine.loop().sync([] {}), 0);  // the completions the host thread handed over
    render.join();
    ASSERT_TRUE(render.glOk()) << "no headless GL context";

    EXPECT_GE(renders->created(), kCycles / 2);
    EXPECT_EQ(renders->destroyed(), renders->created());
    for (int inProgress : renders->callsInProgressAtDestroy()) EXPECT_EQ(inProgress, 0);
    EXPECT_EQ(renders->callsAfterDestroy(), 0);
    EXPECT_FALSE(engine.isRenderExist());
}

}  // namespace
