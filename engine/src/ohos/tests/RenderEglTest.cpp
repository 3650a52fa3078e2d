// EGL on the render thread: bad input, the configuration and context fallbacks, failures at every
// EGL call, one context per render kept across surface loss, and a second window.
#include "ohos/IOrvaneWbRender.h"
#include "ohos/tests/RenderTestKit.h"

namespace rendertest {
namespace {

using zv::platform::EglShimCall;

constexpr Rgba kTeal{0, 128, 128, 255};

TEST_F(RenderTest, BadInputIsRefused) {
    render = std::make_unique<COrvaneWbRenderOhos>();
    EXPECT_EQ(render->initialize(nullptr, xcomponentProp(), nullptr), -4);
    EXPECT_EQ(logs.count(lineOf(render.get(), "initialize, invalid null window")), 1u);
    EXPECT_EQ(render->onSurfaceReady(nullptr), -4);
    EXPECT_EQ(logs.count(lineOf(render.get(), "onSurfaceReady, invalid null surface")), 1u);
    EXPECT_EQ(createOrvaneWbExternalRender(nullptr), nullptr);
}

TEST_F(RenderTest, InitializeReadsTheDisplayDensityAndKeepsTheXComponentId) {
    render = makeRender(std::make_shared<ColourController>(kTeal), kWidth, kHeight);
    EXPECT_EQ(render->dpi(), 320);  // the stand-in display's density
    EXPECT_EQ(render->getRenderId(), "wb-view");
    EXPECT_EQ(logs.count(lineOf(render.get(), "initialize dpi 320")), 1u);
}

TEST_F(RenderTest, TheSameWindowAgainChangesNothing) {
    render = makeRender(std::make_shared<ColourController>(kTeal), kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    EXPECT_EQ(render->onSurfaceReady(window), 1);
    EXPECT_EQ(logs.count(lineOf(render.get(), "startWorkerThread, work thread start")), 1u);
    EXPECT_EQ(logs.count(lineOf(render.get(), "setupEGL begin")), 1u);
}

struct FallbackCase {
    const char* what;
    EglShimCall call;
    EGLint error;
    const char* failureLine;
};

// The multisampled configuration and client version 3 are asked for first; each failure falls back.
TEST_F(RenderTest, MultisamplingAndClientVersion3FailuresFallBack) {
    const FallbackCase cases[] = {
        {"no multisampling", EglShimCall::ChooseConfig, EGL_BAD_ATTRIBUTE,
         "setupEGL eglChooseConfig (enable msaa) error"},
        {"no client version 3", EglShimCall::CreateContext, EGL_BAD_MATCH, "setupEGL eglCreateContext error"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLogs;  // this case's lines only: a new render may take an old one's address
        zv::platform::failEglShimCall(c.call, c.error, 1);
        auto controller = std::make_shared<ColourController>(kTeal);
        auto one = makeRender(controller, kWidth, kHeight);
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        ASSERT_TRUE(waitForFrame(window, before + 1));
        EXPECT_EQ(centre(), kTeal);
        EXPECT_EQ(caseLogs.count(lineOf(one.get(), c.failureLine)), 1u);
        EXPECT_EQ(caseLogs.count(lineOf(one.get(), "setupEGL success")), 1u);
        one->onSurfaceDestroyed();
        one.reset();
        EXPECT_EQ(zv::platform::eglShimContextCount(), 0);
    }
}

// Choose-config calls that succeed with no configuration: the plain list is tried next, and when
// that finds none either no context is made and passes report that they have none.
TEST_F(RenderTest, AChoiceWithoutConfigurationsFallsBackThenFailsCleanly) {
    zv::platform::answerEglShimChooseConfigWithNone(1);
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    EXPECT_EQ(logs.count(lineOf(render.get(), "setupEGL eglChooseConfig (enable msaa) error")), 1u);
    EXPECT_EQ(centre(), kTeal);
    render->onSurfaceDestroyed();
    render.reset();

    zv::platform::answerEglShimChooseConfigWithNone(2);
    LogCapture secondLogs;  // the second render's lines only: it may take the first one's address
    render = makeRender(controller, kWidth, kHeight);
    const uint64_t before = frameNumber();
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(secondLogs.waitFor(lineOf(render.get(), "COrvaneWbRenderOhos::drawProc no egl context")));
    EXPECT_EQ(secondLogs.count(lineOf(render.get(), "setupEGL eglChooseConfig (basic config) error")), 1u);
    EXPECT_EQ(secondLogs.count(lineOf(render.get(), "setupEGL eglCreateContext")), 0u);
    EXPECT_EQ(zv::platform::eglShimContextCount(), 0);
    EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
    EXPECT_EQ(frameNumber(), before);
    EXPECT_EQ(controller->passes(), 1);  // the first render's only
}

struct FailureCase {
    const char* what;
    EglShimCall call;
    int count;
    const char* line;  // what the render logs
    bool presents;     // a frame is presented all the same
    bool retried;      // no context or window surface: the next pass request sets EGL up again
};

// A failure at each EGL call the render makes ends in a log line and, after the surface is gone
// and the render destroyed, in no surface and no context. A set-up left without a context or a
// window surface is tried again by the next pass request, which then shows the board.
TEST_F(RenderTest, FailuresAtEveryEglCallEndCleanly) {
    const FailureCase cases[] = {
        {"both configurations", EglShimCall::ChooseConfig, 2, "setupEGL eglChooseConfig (basic config) error", false,
         true},
        {"configuration attribute", EglShimCall::GetConfigAttrib, 1, "createSurface eglGetConfigAttrib error", false,
         true},
        {"both contexts", EglShimCall::CreateContext, 2, "setupEGL eglCreateContext 2 error", false, true},
        {"window surface", EglShimCall::CreateWindowSurface, 1, "createSurface eglCreateWindowSurface error", false,
         true},
        {"first make-current", EglShimCall::MakeCurrent, 1, "createSurface eglMakeCurrent error", true, false},
        {"every make-current", EglShimCall::MakeCurrent, 1000, "COrvaneWbRenderOhos::drawProc no egl context", false,
         false},
        {"swap", EglShimCall::SwapBuffers, 1, "drawProc eglSwapBuffers error", false, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLogs;  // this case's lines only: a new render may take an old one's address
        zv::platform::failEglShimCall(c.call, EGL_BAD_ALLOC, c.count);
        auto controller = std::make_shared<ColourController>(kTeal);
        auto one = makeRender(controller, kWidth, kHeight);
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        ASSERT_TRUE(caseLogs.waitFor(lineOf(one.get(), c.line)));
        if (c.presents) {
            ASSERT_TRUE(waitForFrame(window, before + 1));
            EXPECT_EQ(centre(), kTeal);
        }
        // One failed call must not leave the board blank for the life of the surface.
        if (c.retried) {
            controller->notifyChange();
            ASSERT_TRUE(waitForFrame(window, before + 1));
            EXPECT_EQ(centre(), kTeal);
            EXPECT_EQ(caseLogs.count(lineOf(one.get(), "drawProc retries the egl set-up")), 1u);
        }
        one->onSurfaceDestroyed();
        one.reset();
        zv::platform::resetEglShimFailures();
        EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 0);
        EXPECT_EQ(zv::platform::eglShimContextCount(), 0);
    }
}

// A set-up that failed is tried again when its back-off ends while the picture waits to be drawn,
// so a board that does not change afterwards is shown, also when its last change came while the
// back-off ran (that change's pass found no surface and drew nothing).
TEST_F(RenderTest, AFailedSetUpIsRetriedWhenItsBackOffEndsWithoutAFurtherChange) {
    struct Case {
        const char* what;
        int failures;  // window surfaces refused in a row
        int changes;   // changes reported after the first failure, each once its retry failed
    };
    const Case cases[] = {{"one failure, no change after it", 1, 0}, {"a change inside the back-off", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLogs;
        zv::platform::failEglShimCall(EglShimCall::CreateWindowSurface, EGL_BAD_ALLOC, c.failures);
        auto controller = std::make_shared<ColourController>(kTeal);
        auto one = makeRender(controller, kWidth, kHeight);
        const std::string refused = lineOf(one.get(), "createSurface eglCreateWindowSurface error");
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        ASSERT_TRUE(caseLogs.waitFor(refused));
        for (int i = 0; i < c.changes; ++i) {
            controller->notifyChange();
            ASSERT_TRUE(caseLogs.waitFor(refused, 2 + i));
        }
        ASSERT_TRUE(waitForFrame(window, before + 1));
        EXPECT_EQ(centre(), kTeal);
        EXPECT_EQ(caseLogs.count(refused), static_cast<size_t>(c.failures));
        one->onSurfaceDestroyed();
        one.reset();
        zv::platform::resetEglShimFailures();
    }
}

// A pass that presented nothing (its swap failed, or it could not make the context current) is
// followed by another through the set-up's back-off: the change is shown without a further one.
TEST_F(RenderTest, APassThatPresentedNothingIsFollowedByOneThatShowsThePicture) {
    struct Case {
        const char* what;
        EglShimCall call;
        int skip;  // calls of that kind that succeed first (the set-up makes the context current and releases it)
        const char* line;
        int passes;  // controller draws until the picture is shown
    };
    const Case cases[] = {
        {"swap", EglShimCall::SwapBuffers, 0, "drawProc eglSwapBuffers error", 2},
        {"make-current", EglShimCall::MakeCurrent, 2, "COrvaneWbRenderOhos::drawProc no egl context", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture caseLogs;
        zv::platform::failEglShimCall(c.call, EGL_BAD_SURFACE, 1, c.skip);
        auto controller = std::make_shared<ColourController>(kTeal);
        auto one = makeRender(controller, kWidth, kHeight);
        const uint64_t before = frameNumber();
        ASSERT_EQ(one->onSurfaceReady(window), 0);
        ASSERT_TRUE(caseLogs.waitFor(lineOf(one.get(), c.line)));
        ASSERT_TRUE(waitForFrame(window, before + 1));
        EXPECT_EQ(centre(), kTeal);
        EXPECT_EQ(controller->passes(), c.passes);
        one->onSurfaceDestroyed();
        one.reset();
        zv::platform::resetEglShimFailures();
    }
}

// A picture whose present keeps failing stays dirty while the surface lives: the surface's next
// set-up draws it without a new notification.
TEST_F(RenderTest, APictureWhosePresentFailedIsDrawnOnTheNextSetUp) {
    zv::platform::failEglShimCall(EglShimCall::SwapBuffers, EGL_BAD_SURFACE, 1000000);
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(logs.waitFor(lineOf(render.get(), "drawProc eglSwapBuffers error")));
    render->onSurfaceDestroyed();
    zv::platform::resetEglShimFailures();
    const int failedPasses = controller->passes();
    const uint64_t afterLoss = frameNumber();
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, afterLoss + 1));
    EXPECT_EQ(centre(), kTeal);
    EXPECT_EQ(controller->passes(), failedPasses + 1);
}

// One context per render, made on the first surface, kept while the surface is lost, and
// destroyed with the render although its thread no longer runs.
TEST_F(RenderTest, TheContextIsMadeOnceKeptAcrossSurfaceLossAndDestroyedWithTheRender) {
    auto controller = std::make_shared<ColourController>(kTeal);
    render = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));
    EXPECT_EQ(zv::platform::eglShimContextCount(), 1);

    ASSERT_EQ(render->onSurfaceDestroyed(), 0);
    EXPECT_EQ(zv::platform::eglShimContextCount(), 1);
    const uint64_t afterLoss = frameNumber();
    ASSERT_EQ(render->onSurfaceReady(window), 0);
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(window, afterLoss + 1));
    EXPECT_EQ(zv::platform::eglShimContextCount(), 1);
    EXPECT_EQ(logs.count(lineOf(render.get(), "setupEGL success")), 2u);

    ASSERT_EQ(render->onSurfaceDestroyed(), 0);
    render.reset();  // the thread is stopped here
    EXPECT_EQ(zv::platform::eglShimContextCount(), 0);
}

// A second window reported without the first being destroyed: the first window's surface is
// released before the second one's is made, and the second window shows the picture.
TEST_F(RenderTest, ASecondWindowReplacesTheFirstsSurface) {
    OwnedWindow owned(kWidth, kHeight);
    OHNativeWindow* second = owned.window;
    auto controller = std::make_shared<ColourController>(kTeal);
    auto one = makeRender(controller, kWidth, kHeight);
    ASSERT_EQ(one->onSurfaceReady(window), 0);
    ASSERT_TRUE(waitForFrame(window, 1));

    ASSERT_EQ(one->onSurfaceReady(second), 0);
    controller->notifyChange();
    ASSERT_TRUE(waitForFrame(second, 1));
    EXPECT_EQ(zv::platform::eglShimWindowSurfaceCount(), 1);
    EXPECT_EQ(zv::platform::eglShimContextCount(), 1);
    const auto frame = zv::platform::presentedFrame(second);
    EXPECT_EQ(pixelAt(frame, 5, 5), kTeal);
    one->onSurfaceDestroyed();
}

}  // namespace
}  // namespace rendertest
