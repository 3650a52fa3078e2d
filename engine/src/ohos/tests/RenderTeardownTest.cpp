// Teardown of renders: a surface destroyed straight after it was reported, renders destroyed while
// passes are queued and notifications keep coming, many create-and-destroy cycles, and one render's
// end leaving the other renders and libFennoBeauty drawing. Run under ASan and TSan; a hang fails
// through the watchdog.
#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "HeadlessGlContext.h"
#include "controller/tests/Watchdog.h"
#include "fennobeauty/beauty_face.h"
#include "ohos/OrvaneRenderThread.h"
#include "ohos/tests/RenderTestKit.h"

namespace rendertest {
namespace {

constexpr Rgba kTeal{0, 128, 128, 255};
constexpr Rgba kPurple{128, 0, 128, 255};
constexpr int kCycles = 200;

// The set-up queued by a surface ready waits for the window under the surface mutex; a surface
// destroyed at once must not join the thread while holding it.
TEST_F(RenderTest, ASurfaceDestroyedRightAfterItWasReadyNeverHangs) {
    ctltest::Watchdog watchdog("surface destroyed right after ready");
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_EQ(render->onSurfaceReady(window), 0);
        ASSERT_EQ(render->onSurfaceDestroyed(), 0);
        ASSERT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
        watchdog.progressed();
    }
}

// Create, surface ready, a drawn frame or none (the surface destroyed at once), surface destroyed,
// destroy: 200 cycles, half of each kind, in batches of 50 so each test stays well inside the test
// time-out under ThreadSanitizer on a loaded machine.
struct CycleBatch {
    bool drawFirst;
    int batch;
};

class RenderCycles : public RenderTest, public ::testing::WithParamInterface<CycleBatch> {};

TEST_P(RenderCycles, CreateReadyDestroyedAndDestroyLeaveNothingBehind) {
    ctltest::Watchdog watchdog("render cycles");
    auto controller = std::make_shared<ColourController>(kTeal);
    for (int i = 0; i < kCycles / 4; ++i) {
        auto one = makeRender(controller, kWidth, kHeight);
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        controller->notifyChange();
        if (GetParam().drawFirst) {
            ASSERT_TRUE(waitForFrame(window, before + 1));
        }
        ASSERT_EQ(one->onSurfaceDestroyed(), 0);
        one.reset();
        ASSERT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
        ASSERT_EQ(zv::platform::eglShimContextCount(), 0);
        ASSERT_FALSE(controller->hasObserver());
        watchdog.progressed();
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, RenderCycles,
                         ::testing::Values(CycleBatch{true, 1}, CycleBatch{true, 2}, CycleBatch{false, 1},
                                           CycleBatch{false, 2}),
                         [](const ::testing::TestParamInfo<CycleBatch>& info) {
                             return std::string(info.param.drawFirst ? "Drawn" : "AtOnce") +
                                    std::to_string(info.param.batch);
                         });

// Notifications arrive from another thread, every pass asks for another from inside, and the render
// is destroyed with passes queued and one drawing (its surface lost first or not).
TEST_F(RenderTest, DestroyedWhileFramesAreInFlight) {
    ctltest::Watchdog watchdog("teardown with frames in flight");
    for (int round = 0; round < 20; ++round) {
        auto controller = std::make_shared<ColourController>(kTeal);
        controller->requestMorePasses(1000000);
        auto one = makeRender(controller, kWidth, kHeight);
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        std::atomic<bool> stop{false};
        std::thread notifier([&] {
            for (int i = 0; i < 2000 && !stop.load(); ++i) controller->notifyChange();
        });
        ASSERT_TRUE(waitForFrame(window, before + 1));
        if (round % 2 == 0) one->onSurfaceDestroyed();  // else the destructor finds the surface
        one.reset();
        stop = true;
        notifier.join();
        EXPECT_FALSE(controller->hasObserver());
        ASSERT_EQ(zv::platform::eglShimContextCount(), 0);
        if (round % 2 == 1) {
            // The destructor released the surface with the context.
            ASSERT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
        }
        watchdog.progressed();
    }
}

// A flat I420 frame through libFennoBeauty with its effects off: the luma of white is packed into
// TV range (235), which needs its own context on the shared default display.
int beautyLumaOfWhite(void* handle) {
    const int width = 16, height = 8;
    std::vector<uint8_t> y(width * height, 255), u(width * height / 4, 128), v(width * height / 4, 128);
    VideoFrame frame{};
    frame.type = I420;
    frame.width = width;
    frame.height = height;
    frame.data_y = y.data();
    frame.data_u = u.data();
    frame.data_v = v.data();
    frame.stride_y = width;
    frame.stride_u = width / 2;
    frame.stride_v = width / 2;
    if (beauty_face_process_skin_beauty(handle, &frame) != 1) return -1;
    return y[3 * width + 5];
}

TEST_F(RenderTest, DestroyingOneRenderLeavesTheOtherAndTheBeautyPipelineDrawing) {
    zvtest::HeadlessGlContext host;
    ASSERT_TRUE(host.ok()) << host.error();
    void* beauty = beauty_face_create();
    ASSERT_NE(beauty, nullptr);
    ASSERT_EQ(beauty_face_initialize(beauty, host.context()), 1);
    BeautyFaceConfig config{};
    config.res_path = "";
    config.lut_path = "";
    beauty_face_set_beauty_filter_config(beauty, true, &config);
    EXPECT_NEAR(beautyLumaOfWhite(beauty), 235, 1);

    OwnedWindow owned(kWidth, kHeight);
    OHNativeWindow* secondWindow = owned.window;
    auto firstController = std::make_shared<ColourController>(kTeal);
    auto secondController = std::make_shared<ColourController>(kPurple);
    render = makeRender(firstController, kWidth, kHeight);
    auto second = makeRender(secondController, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_EQ(second->onSurfaceReady(secondWindow), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    ASSERT_TRUE(waitForFrame(secondWindow, 1));

    render->onSurfaceDestroyed();
    render.reset();

    secondController->setColour(kTeal);
    secondController->notifyChange();
    ASSERT_TRUE(waitForFrame(secondWindow, 2));
    EXPECT_EQ(pixelAt(zv::platform::presentedFrame(secondWindow), 10, 10), kTeal);
    EXPECT_NEAR(beautyLumaOfWhite(beauty), 235, 1);

    second->onSurfaceDestroyed();
    second.reset();
    beauty_face_destroy(beauty);
}

// A controller that runs a step of the test inside its first drawing pass, on the render thread.
class FirstPassController : public ColourController {
public:
    using ColourController::ColourController;
    void draw(void* graphics) override {
        ColourController::draw(graphics);
        if (!ran_.exchange(true) && inside) inside();
    }
    std::function<void()> inside;  // set before the first pass

private:
    std::atomic<bool> ran_{false};
};

// A surface loss reported on the render thread itself (a host answering a report made inside a pass)
// cannot stop that thread: the render says so in its answer instead of answering 0, and the surface
// is still released once the pass is over.
TEST_F(RenderTest, ASurfaceLossReportedOnTheRenderThreadIsAnsweredAsRefused) {
    auto controller = std::make_shared<FirstPassController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    std::promise<int> answered;
    controller->inside = [&] { answered.set_value(render->onSurfaceDestroyed()); };
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    auto answer = answered.get_future();
    ASSERT_EQ(answer.wait_for(kHangLimit), std::future_status::ready);
    EXPECT_EQ(answer.get(), -2);
    EXPECT_EQ(logs.count(lineOf(render.get(), "stopWorkerThread refused on the render thread itself")), 1u);
    ASSERT_TRUE(logs.waitFor(lineOf(render.get(), "onSurfaceDestroyed cleanup end")));
    EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
}

// The render thread is never stopped or started from itself (a thread cannot join itself): both are
// refused there with an error line, and the thread goes on running until stopped from outside.
TEST(RenderThread, StopAndStartOnTheRenderThreadItselfAreRefused) {
    LogCapture logs;
    int tag = 0;
    OrvaneRenderThread thread(&tag);
    thread.start();
    ASSERT_EQ(thread.runAndWait([&] {
        thread.stop();
        thread.start();
    }), 0);
    EXPECT_TRUE(thread.running());
    EXPECT_EQ(logs.count(lineOf(&tag, "stopWorkerThread refused on the render thread itself")), 1u);
    EXPECT_EQ(logs.count(lineOf(&tag, "startWorkerThread refused on the render thread itself")), 1u);
    std::promise<void> ran;
    ASSERT_EQ(thread.runCleanup([&] { ran.set_value(); }), 0);
    EXPECT_EQ(ran.get_future().wait_for(kHangLimit), std::future_status::ready);
    thread.stop();
    EXPECT_FALSE(thread.running());
}

}  // namespace
}  // namespace rendertest
