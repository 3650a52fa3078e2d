// Drawing passes of the render with a controller that clears the frame to a colour: the first
// frame, bursts collapsing into one pass, passes asked for from inside a pass, surface loss and
// return, sizes, and the overlay delegate.
#include <atomic>
#include <future>
#include <thread>

#include "ohos/OrvaneWbLabelRenderDelegate.h"
#include "input/tests/NullExternalController.h"
#include "ohos/tests/RenderTestKit.h"

namespace rendertest {
namespace {

constexpr Rgba kTeal{0, 128, 128, 255};
constexpr Rgba kOrange{255, 128, 0, 255};
constexpr Rgba kCleared{0, 0, 0, 0};

TEST_F(RenderTest, SurfaceReadyStartsTheRenderThreadAndPresentsTheControllersColour) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    EXPECT_TRUE(controller->hasObserver());
    EXPECT_EQ(controller->viewSize().width, kWidth);
    EXPECT_EQ(controller->viewSize().height, kHeight);
    EXPECT_EQ(render->userRole(), kOrvaneRoleViewer);

    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    EXPECT_EQ(centre(), kTeal);
    EXPECT_EQ(controller->passes(), 1);
    // The kernel keeps the first 15 bytes of the thread's name.
    EXPECT_EQ(controller->threadName(), "COrvaneWbRender");
    EXPECT_EQ(logs.count(lineOf(render.get(), "createSurface success")), 1u);
}

// Reports made while a pass draws queue one more pass, however many there are: a fast sender
// cannot grow the render thread's queue.
TEST_F(RenderTest, ReportsDuringAPassQueueOneMorePass) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    controller->gate.arm();
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(controller->gate.waitUntilHeld());  // the first pass is drawing

    for (int i = 0; i < 2000; ++i) controller->notifyChange();
    controller->setColour(kOrange);
    controller->gate.open();
    ASSERT_TRUE(waitForFrame(window, 2));
    EXPECT_EQ(centre(), kOrange);
    // A later report's pass runs behind anything still queued.
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(window, 3));
    EXPECT_EQ(controller->passes(), 3);
    EXPECT_EQ(logs.count(lineOf(render.get(), "drawProc update false")), 0u);
}

// The controller asks for the next pass from inside a pass while an off-screen picture is pending;
// each such request brings one more pass.
TEST_F(RenderTest, APassAskedForWhileDrawingIsDrawn) {
    auto controller = std::make_shared<ColourController>(kTeal);
    controller->requestMorePasses(3);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 4));
    EXPECT_EQ(controller->passes(), 4);
    EXPECT_EQ(logs.count(lineOf(render.get(), "drawProc update false")), 0u);
}

TEST_F(RenderTest, AReturnedSurfaceIsRedrawnOnlyAfterANewNotification) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));

    ASSERT_EQ(render->onSurfaceDestroyed(), 0);
    // The clean-up cleared the window and released every surface before returning.
    EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
    EXPECT_EQ(centre(), kCleared);
    EXPECT_EQ(controller->clears(), 1);
    const uint64_t afterLoss = frameNumber();

    // Nothing changed meanwhile: the pass after the new set-up draws nothing.
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(logs.waitFor(lineOf(render.get(), "drawProc update false")));
    EXPECT_EQ(frameNumber(), afterLoss);
    EXPECT_EQ(controller->passes(), 1);
    EXPECT_EQ(logs.count(lineOf(render.get(), "startWorkerThread, work thread start")), 2u);

    controller->setColour(kOrange);
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(window, afterLoss + 1));
    EXPECT_EQ(centre(), kOrange);
    EXPECT_EQ(controller->passes(), 2);
}

TEST_F(RenderTest, ANotificationWhileTheSurfaceIsGoneIsDrawnOnItsReturn) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    ASSERT_EQ(render->onSurfaceDestroyed(), 0);
    const uint64_t afterLoss = frameNumber();

    controller->setColour(kOrange);
    controller->notifyChange();  // no thread runs: only the dirty flag is left
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, afterLoss + 1));
    EXPECT_EQ(centre(), kOrange);
    EXPECT_EQ(controller->passes(), 2);
}

TEST_F(RenderTest, ThePassDrawsAtTheRenderSizeAndIgnoresAZeroSide) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, 40, 30);
    render->setRenderSize(0, 720);
    render->setRenderSize(720, 0);
    EXPECT_EQ(render->renderWidth(), 40);
    EXPECT_EQ(render->renderHeight(), 30);
    EXPECT_EQ(controller->viewSize().width, 40);
    EXPECT_EQ(logs.count(lineOf(render.get(), "setRenderSize ")), 1u);

    render->setRenderSize(32, 24);
    EXPECT_EQ(controller->viewSize().width, 32);
    EXPECT_EQ(controller->viewSize().height, 24);
    EXPECT_EQ(logs.count(lineOf(render.get(), "setRenderSize 32,24")), 1u);
    render->setLimitSize(1280, 720);
    EXPECT_EQ(logs.count(lineOf(render.get(), "setLiimitSize 1280,720")), 1u);
}

// An overlay painter whose first paint holds the render thread until the test lets it go.
class HeldOverlay : public OrvaneWbLabelRenderDelegate {
public:
    ~HeldOverlay() override { stopLaserTimer(); }
    void onDrawUpdate() override {}
    void drawCanvas() override {
        if (painted_.exchange(true)) return;
        entered.set_value();
        release.get_future().wait();
    }
    std::promise<void> entered;
    std::promise<void> release;

private:
    std::atomic<bool> painted_{false};
};

TEST_F(RenderTest, AControllerBoundLaterGetsTheSizeAndTheOldOneLosesTheObserver) {
    auto first = std::make_shared<ColourController>(kTeal);
    auto second = std::make_shared<ColourController>(kOrange);
    render = makeRender(first, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));

    render->setController(second);
    EXPECT_FALSE(first->hasObserver());
    EXPECT_TRUE(second->hasObserver());
    EXPECT_EQ(second->viewSize().width, kWidth);
    second->notifyChange();
    ASSERT_TRUE(waitForFrame(window, 2));
    EXPECT_EQ(centre(), kOrange);

    // A pass with no controller clears the flag and presents nothing: the set-up pass of the
    // surface's return, with the controller bound again, then finds nothing to draw.
    render->setController(nullptr);
    EXPECT_FALSE(second->hasObserver());
    HeldOverlay held;
    ASSERT_EQ(render->setLabelRender(&held), 0);
    render->onLabelUpdate();
    held.entered.get_future().wait();
    render->onDrawUpdate();
    held.release.set_value();
    // The render thread runs its tasks in order: once an overlay paint queued behind the pass has
    // begun, the pass has run (a surface loss drops passes still queued).
    HeldOverlay after;
    after.release.set_value();
    ASSERT_EQ(render->setLabelRender(&after), 0);
    render->onLabelUpdate();
    after.entered.get_future().wait();
    render->setLabelRender(nullptr);
    ASSERT_EQ(render->onSurfaceDestroyed(), 0);
    render->setController(second);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(logs.waitFor(lineOf(render.get(), "drawProc update false")));
    EXPECT_EQ(second->passes(), 1);
}

// An overlay painter that counts its passes and the thread they ran on.
class CountingOverlay : public OrvaneWbLabelRenderDelegate {
public:
    ~CountingOverlay() override {
        stopLaserTimer();
        alive = false;
    }
    void onDrawUpdate() override {}
    void drawCanvas() override {
        EXPECT_TRUE(alive) << "a painter that is gone was called";
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex);
        threadName = name;
        ++passes;
    }
    void showLaser(bool flag) override {
        laserShown = flag;
        OrvaneWbLabelRenderDelegate::showLaser(flag);
    }
    void enableLaserTrail(bool flag) override {
        trailEnabled = flag;
        OrvaneWbLabelRenderDelegate::enableLaserTrail(flag);
    }
    std::atomic<bool> alive{true};
    std::atomic<bool> laserShown{true};
    std::atomic<bool> trailEnabled{false};
    std::mutex mutex;
    std::string threadName;
    int passes = 0;
};

TEST_F(RenderTest, TheOverlayPaintsOnTheRenderThreadAndGetsTheSwitches) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    render->enableLaserTrail(true);
    CountingOverlay overlay;
    ASSERT_EQ(render->setLabelRender(&overlay), 0);
    EXPECT_FALSE(overlay.laserShown);  // the tool is not the laser
    EXPECT_TRUE(overlay.trailEnabled);
    render->enableLaserTrail(false);
    EXPECT_FALSE(overlay.trailEnabled);

    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    render->onLabelUpdate();
    controller->notifyChange();  // queued behind the overlay's pass
    ASSERT_TRUE(waitForFrame(window, 2));
    {
        std::lock_guard<std::mutex> lock(overlay.mutex);
        EXPECT_EQ(overlay.passes, 1);
        EXPECT_EQ(overlay.threadName, "COrvaneWbRender");
    }
    render->setLabelRender(nullptr);
}

// The owner unbinds its painter and destroys it while an overlay pass is queued behind a held
// drawing pass: the queued pass finds no painter.
TEST_F(RenderTest, AnOverlayPassQueuedBeforeThePainterWasUnboundDoesNotReachIt) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    auto overlay = std::make_unique<CountingOverlay>();
    render->setLabelRender(overlay.get());
    controller->gate.arm();
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(controller->gate.waitUntilHeld());

    render->onLabelUpdate();
    render->setLabelRender(nullptr);
    overlay.reset();
    controller->notifyChange();
    controller->gate.open();
    ASSERT_TRUE(waitForFrame(window, 2));  // every task queued before this pass has run
}

// A counting painter whose passes wait at a gate.
class GatedOverlay : public CountingOverlay {
public:
    explicit GatedOverlay(Gate& gate) : gate_(gate) {}
    void drawCanvas() override {
        gate_.pass();
        CountingOverlay::drawCanvas();
    }

private:
    Gate& gate_;
};

// Overlay refreshes (a peer's cursor updates, laser steps, trail ticks) made while an overlay pass
// paints queue one more overlay pass, however many there are.
TEST_F(RenderTest, OverlayRefreshesDuringAnOverlayPassQueueOneMore) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    Gate gate;
    GatedOverlay overlay(gate);
    render->setLabelRender(&overlay);
    gate.arm();
    render->onLabelUpdate();
    ASSERT_TRUE(gate.waitUntilHeld());
    for (int i = 0; i < 2000; ++i) render->onLabelUpdate();
    gate.open();
    controller->notifyChange();            // queued behind every overlay pass
    ASSERT_TRUE(waitForFrame(window, 2));
    render->setLabelRender(nullptr);
    std::lock_guard<std::mutex> lock(overlay.mutex);
    EXPECT_EQ(overlay.passes, 2);
}

// Unbinding waits for a pass that is painting on the render thread.
TEST_F(RenderTest, UnbindingThePainterWaitsForItsPassInFlight) {
    using HeldOverlay = GatedOverlay;
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    Gate gate;
    auto overlay = std::make_unique<HeldOverlay>(gate);
    render->setLabelRender(overlay.get());
    gate.arm();
    render->onLabelUpdate();
    ASSERT_TRUE(gate.waitUntilHeld());

    int passesWhenUnbound = -1;
    std::thread owner([&] {
        render->setLabelRender(nullptr);
        {
            std::lock_guard<std::mutex> lock(overlay->mutex);
            passesWhenUnbound = overlay->passes;
        }
        overlay.reset();
    });
    gate.open();
    owner.join();
    EXPECT_EQ(passesWhenUnbound, 1);
}

// An input controller that records the callback it is given.
class CallbackRecordingInput : public inputtest::NullExternalController {
public:
    void setCallback(Callback* callback) override {
        std::lock_guard<std::mutex> lock(mutex);
        callbacks.push_back(callback);
    }

    std::vector<Callback*> given() {
        std::lock_guard<std::mutex> lock(mutex);
        return callbacks;
    }

private:
    std::mutex mutex;
    std::vector<Callback*> callbacks;
};

TEST_F(RenderTest, TheInputControllerGetsTheRenderAsItsCallbackUntilUninitAndTheOldOneLosesIt) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    auto first = std::make_shared<CallbackRecordingInput>();
    auto second = std::make_shared<CallbackRecordingInput>();
    render->setExternalController(first);
    render->setExternalController(second);
    IOrvaneWbExternalController::Callback* self = render.get();
    EXPECT_EQ(first->given(), (std::vector<IOrvaneWbExternalController::Callback*>{self, nullptr}));
    EXPECT_EQ(second->given(), (std::vector<IOrvaneWbExternalController::Callback*>{self}));

    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    // Uninit clears the GL state on the render thread (three cleared frames) and detaches the input
    // controller; the thread keeps running and the next report draws with a new backend.
    render->uninit();
    ASSERT_TRUE(waitForFrame(window, 4));
    EXPECT_EQ(centre(), kCleared);
    EXPECT_EQ(controller->clears(), 1);
    EXPECT_EQ(second->given(), (std::vector<IOrvaneWbExternalController::Callback*>{self, nullptr}));
    ASSERT_TRUE(logs.waitFor(lineOf(render.get(), "uninit cleanup end")));
    controller->setColour(kOrange);
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(window, 5));
    EXPECT_EQ(centre(), kOrange);
}

}  // namespace
}  // namespace rendertest
