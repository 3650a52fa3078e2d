/*
 * Exercises the EGL window-surface shim through its macros, so each eglXxx call here goes to the
 * shim. The fixture first clears any planned failures and initialises the default display. It then
 * picks a configuration, multisampled if possible, and makes a 64x48 native window. Tests cover
 * presenting, configuration rewriting, surface rules, injected failures, zero-configuration
 * answers, context counting, and concurrent make-current against resize and destroy. Teardown
 * checks that every surface and context a test made is released again.
 */
#include "egl_window_shim.h"
#include "egl_window_shim_control.h"
#include "native_window/native_window_control.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>

namespace {

using namespace zv::platform;
using namespace std::chrono_literals;

// The attribute lists the render host asks for: multisampled first, then without samples.
const EGLint kMsaaConfig[] = {EGL_RED_SIZE,        8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE,  8,
                              EGL_ALPHA_SIZE,      8, EGL_STENCIL_SIZE, 8, EGL_SAMPLE_BUFFERS, 1,
                              EGL_SAMPLES,         4, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                              EGL_SURFACE_TYPE,    EGL_WINDOW_BIT, EGL_NONE};
// The fallback when the multisampled list matches nothing. Both lists ask for EGL_WINDOW_BIT,
// which the shim rewrites to EGL_PBUFFER_BIT.
const EGLint kBasicConfig[] = {EGL_RED_SIZE,   8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE,       8,
                               EGL_ALPHA_SIZE, 8, EGL_STENCIL_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                               EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE};
// An ES3 context makes the shim's read-back take its ES3 path, which saves and restores the read
// framebuffer and pixel-pack buffer.
const EGLint kEs3Context[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};

EGLNativeWindowType nativeHandle(OHNativeWindow* window) { return reinterpret_cast<EGLNativeWindowType>(window); }

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
// Presented frames are packed at width*4 bytes per row with the top row first. So (x,y) starts at
// byte (y*width+x)*4.
Rgba pixel(const PresentedFrame& frame, int x, int y) {
    const uint8_t* p = frame.rgba.data() + (static_cast<size_t>(y) * frame.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class EglWindowShimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before the configuration is chosen, so a plan left by an earlier failing test
        // cannot fail this fixture's choose-config.
        resetEglShimFailures();
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        ASSERT_TRUE(eglInitialize(display_, nullptr, nullptr));
        EGLint count = 0;
        // The fallback runs if the first call fails or matches nothing. The count check afterwards
        // then applies to whichever call answered.
        if (!eglChooseConfig(display_, kMsaaConfig, &config_, 1, &count) || count < 1) {
            ASSERT_TRUE(eglChooseConfig(display_, kBasicConfig, &config_, 1, &count));
        }
        ASSERT_EQ(count, 1);
        window_ = createNativeWindow(64, 48);
    }
    void TearDown() override {
        // Plans are cleared again so that destroyNativeWindow and later tests see plain
        // pass-through behaviour.
        resetEglShimFailures();
        EXPECT_EQ(eglShimWindowSurfaceCount(), 0);
        EXPECT_EQ(eglShimContextCount(), 0);
        destroyNativeWindow(window_);
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    OHNativeWindow* window_ = nullptr;
};

void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Draws on its own thread as a render thread would; the test thread waits on the window's frame
// counter and resizes the window between the two frames.
TEST_F(EglWindowShimTest, SwapPresentsTheClearedColourTopRowFirstAndFollowsAResize) {
    std::mutex mutex;
    std::condition_variable changed;
    bool resized = false;
    GLint fboAfterSwap = -1;

    // The context, surface, make-current and swap all stay on this thread. The shim's swap refuses
    // a surface that is not the calling thread's current draw surface.
    std::thread render([&] {
        EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        EGLSurface surface = eglCreateWindowSurface(display_, config_, nativeHandle(window_), nullptr);
        ASSERT_NE(surface, EGL_NO_SURFACE);

        ASSERT_TRUE(eglMakeCurrent(display_, surface, surface, context));
        clearTo(0, 0, 1);
        glEnable(GL_SCISSOR_TEST);
        // The shim flips rows on present, so GL rows 46 and 47 become rows 0 and 1 of the
        // presented frame.
        glScissor(0, 48 - 2, 64, 2);  // GL's top two rows
        clearTo(1, 0, 0);
        glDisable(GL_SCISSOR_TEST);
        // An off-screen target left bound must neither be read nor lose its binding.
        GLuint texture = 0;
        GLuint fbo = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        // With this framebuffer bound, the white clear goes only to the texture. The shim reads
        // from framebuffer 0, so white must never appear in the frame. Its restore must also leave
        // this binding in place, which the value read after the swap checks.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        clearTo(1, 1, 1);
        EXPECT_TRUE(eglSwapBuffers(display_, surface));
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfterSwap);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &texture);
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);

        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return resized; });
        }
        // This make-current sees the window's size differ from the surface's, so the shim creates
        // a 40x30 pbuffer and switches to it. It destroys the old 64x48 pbuffer once the switch is
        // done.
        ASSERT_TRUE(eglMakeCurrent(display_, surface, surface, context));
        glViewport(0, 0, 40, 30);
        // glClear ignores the viewport, so the whole new pbuffer turns green; both corner checks
        // rely on this.
        clearTo(0, 1, 0);
        EXPECT_TRUE(eglSwapBuffers(display_, surface));
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        EXPECT_TRUE(eglDestroySurface(display_, surface));
        eglDestroyContext(display_, context);
    });

    // The wait is bounded, so a render thread that never presents fails the test instead of
    // blocking it.
    ASSERT_TRUE(waitForPresentedFrame(window_, 1, 30s));
    const PresentedFrame first = presentedFrame(window_);
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.height, 48);
    // Red covers frame rows 0 and 1. Blue starts at row 2 and runs to row 47, the bottom of the
    // 48-row window.
    EXPECT_EQ(pixel(first, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(first, 63, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(first, 0, 2), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(first, 63, 47), (Rgba{0, 0, 255, 255}));

    // The resize happens before the flag is set, so the render thread's next make-current is
    // certain to see 40x30.
    resizeNativeWindow(window_, 40, 30);
    {
        std::lock_guard<std::mutex> lock(mutex);
        resized = true;
    }
    changed.notify_all();
    ASSERT_TRUE(waitForPresentedFrame(window_, 2, 30s));
    render.join();
    // The value is read only after join, which orders the render thread's write before this read.
    EXPECT_NE(fboAfterSwap, 0);

    const PresentedFrame second = presentedFrame(window_);
    EXPECT_EQ(second.number, 2u);
    ASSERT_EQ(second.width, 40);
    ASSERT_EQ(second.height, 30);
    EXPECT_EQ(pixel(second, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(second, 39, 29), (Rgba{0, 255, 0, 255}));
}

TEST_F(EglWindowShimTest, WindowConfigsArePbufferConfigs) {
    EGLint surfaceType = 0;
    // Passes straight through to EGL. The configuration has the pbuffer bit because the shim asked
    // for pbuffers in place of windows.
    ASSERT_TRUE(eglGetConfigAttrib(display_, config_, EGL_SURFACE_TYPE, &surfaceType));
    EXPECT_TRUE(surfaceType & EGL_PBUFFER_BIT);
    // Without a surface type EGL means windows; those are pbuffers here as well.
    const EGLint noType[] = {EGL_RED_SIZE, 8, EGL_NONE};
    EGLint count = 0;
    // A null array with size 0 only counts the matches. The count is above zero because the shim
    // added EGL_SURFACE_TYPE with EGL_PBUFFER_BIT.
    ASSERT_TRUE(eglChooseConfig(display_, noType, nullptr, 0, &count));
    EXPECT_GT(count, 0);
}

TEST_F(EglWindowShimTest, SurfacesNeedALiveWindowWithoutAnotherSurfaceAndACurrentContextToSwap) {
    int notAWindow = 0;
    // An int's address is not a window the native-window layer knows, so the shim refuses it
    // without calling EGL.
    EXPECT_EQ(eglCreateWindowSurface(display_, config_, reinterpret_cast<EGLNativeWindowType>(&notAWindow), nullptr),
              EGL_NO_SURFACE);
    // The shim's error is stored per thread and cleared by this read.
    EXPECT_EQ(eglGetError(), EGL_BAD_NATIVE_WINDOW);

    EGLSurface surface = eglCreateWindowSurface(display_, config_, nativeHandle(window_), nullptr);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    EXPECT_EQ(eglShimWindowSurfaceCount(), 1);
    // The shim finds a live surface already on this window, so it refuses the second one and the
    // surface count stays at 1.
    EXPECT_EQ(eglCreateWindowSurface(display_, config_, nativeHandle(window_), nullptr), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_ALLOC);

    EXPECT_FALSE(eglSwapBuffers(display_, surface));  // not current on this thread
    EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
    // Frame number 0 means the refused swap never reached the read-back.
    EXPECT_EQ(presentedFrame(window_).number, 0u);
    EXPECT_TRUE(eglDestroySurface(display_, surface));
}

TEST_F(EglWindowShimTest, InjectedFailuresHitTheirCallWithTheirErrorThenStop) {
    EGLSurface surface = eglCreateWindowSurface(display_, config_, nativeHandle(window_), nullptr);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
    ASSERT_NE(context, EGL_NO_CONTEXT);
    // The create-surface case needs a window of its own, because window_ already carries the
    // surface made above.
    OHNativeWindow* spare = createNativeWindow(8, 8);

    struct Case {
        EglShimCall call;
        EGLint error;
        std::function<bool()> succeeds;
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    EGLint value = 0;
    // Each lambda releases whatever it makes, so the live counts checked in teardown stay
    // unchanged.
    const Case cases[] = {
        {EglShimCall::ChooseConfig, EGL_BAD_ATTRIBUTE,
         [&] { return eglChooseConfig(display_, kMsaaConfig, &config, 1, &count) == EGL_TRUE; }},
        {EglShimCall::GetConfigAttrib, EGL_BAD_CONFIG,
         [&] { return eglGetConfigAttrib(display_, config_, EGL_NATIVE_VISUAL_ID, &value) == EGL_TRUE; }},
        {EglShimCall::CreateContext, EGL_BAD_MATCH,
         [&] {
             EGLContext c = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
             if (c != EGL_NO_CONTEXT) eglDestroyContext(display_, c);
             return c != EGL_NO_CONTEXT;
         }},
        {EglShimCall::CreateWindowSurface, EGL_BAD_ALLOC,
         [&] {
             EGLSurface s = eglCreateWindowSurface(display_, config_, nativeHandle(spare), nullptr);
             return s != EGL_NO_SURFACE && eglDestroySurface(display_, s) == EGL_TRUE;
         }},
        {EglShimCall::MakeCurrent, EGL_CONTEXT_LOST,
         [&] { return eglMakeCurrent(display_, surface, surface, context) == EGL_TRUE; }},
        {EglShimCall::SwapBuffers, EGL_BAD_SURFACE, [&] { return eglSwapBuffers(display_, surface) == EGL_TRUE; }},
    };
    // Made current once before the loop so the swap case has a current draw surface. The
    // make-current case then only re-binds the same pair.
    ASSERT_TRUE(eglMakeCurrent(display_, surface, surface, context));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        // With skip 1 and count 1, the first call reaches EGL, the second fails with c.error, and
        // the third reaches EGL again.
        failEglShimCall(c.call, c.error, 1, 1);
        EXPECT_TRUE(c.succeeds());  // skipped
        EXPECT_FALSE(c.succeeds());
        // This read returns the injected error and clears it. It also clears EGL's own error, so
        // the next read reports EGL_SUCCESS.
        EXPECT_EQ(eglGetError(), c.error);
        EXPECT_EQ(eglGetError(), EGL_SUCCESS);
        EXPECT_TRUE(c.succeeds());
    }
    // The two successful swaps in the swap case present frames 1 and 2. The injected failure
    // returns before the read-back.
    EXPECT_EQ(presentedFrame(window_).number, 2u);  // the failed swap presented nothing
    // The surface is released from the thread before the context and surface are destroyed.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context);
    eglDestroySurface(display_, surface);
    destroyNativeWindow(spare);
}

// A choose-config answered "success, nothing matches": the count is 0 and the caller's array is
// untouched, for the planned calls only.
TEST_F(EglWindowShimTest, ChooseConfigCanSucceedWithNoConfiguration) {
    int marker = 0;
    // The marker is a pointer that EGL would never hand out, so any write into the array shows up
    // as a changed value.
    EGLConfig config = &marker;
    EGLint count = -1;
    answerEglShimChooseConfigWithNone(1, 1);
    // The skipped call reaches EGL, which writes a real configuration and a count of 1.
    ASSERT_TRUE(eglChooseConfig(display_, kBasicConfig, &config, 1, &count));  // skipped
    EXPECT_EQ(count, 1);
    EXPECT_NE(config, static_cast<EGLConfig>(&marker));

    config = &marker;
    count = -1;
    // The planned answer sets the count to 0 and leaves the array and the thread's error alone.
    ASSERT_TRUE(eglChooseConfig(display_, kBasicConfig, &config, 1, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(config, static_cast<EGLConfig>(&marker));
    EXPECT_EQ(eglGetError(), EGL_SUCCESS);

    // The plan's single answer is used up, so this call goes to EGL again.
    ASSERT_TRUE(eglChooseConfig(display_, kBasicConfig, &config, 1, &count));
    EXPECT_EQ(count, 1);

    // The reset drops a plan of two answers before any call can use it.
    answerEglShimChooseConfigWithNone(2);
    resetEglShimFailures();
    ASSERT_TRUE(eglChooseConfig(display_, kBasicConfig, &config, 1, &count));
    EXPECT_EQ(count, 1);
}

TEST_F(EglWindowShimTest, LiveContextsAreCounted) {
    EGLContext first = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
    // The second context shares with the first. Both are counted separately.
    EGLContext second = eglCreateContext(display_, config_, first, kEs3Context);
    ASSERT_NE(first, EGL_NO_CONTEXT);
    ASSERT_NE(second, EGL_NO_CONTEXT);
    EXPECT_EQ(eglShimContextCount(), 2);
    // The default count of 1 and skip of 0 make the very next create fail, before it reaches EGL.
    failEglShimCall(EglShimCall::CreateContext, EGL_BAD_ALLOC);
    EXPECT_EQ(eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context), EGL_NO_CONTEXT);
    EXPECT_EQ(eglShimContextCount(), 2);  // a failed creation leaves nothing to release
    EXPECT_TRUE(eglDestroyContext(display_, first));
    EXPECT_EQ(eglShimContextCount(), 1);
    // The shim erases a context only when EGL accepts the destroy, so the refusal leaves the count
    // alone.
    EXPECT_FALSE(eglDestroyContext(display_, first));  // EGL refuses a second release
    EXPECT_EQ(eglShimContextCount(), 1);
    EXPECT_TRUE(eglDestroyContext(display_, second));
    EXPECT_EQ(eglShimContextCount(), 0);
}

// Two render threads keep making one surface current (each with its own context) while the window
// is resized and the surface destroyed under them. Every call must come back, refused or not;
// nothing may be used after it was freed or written by both threads at once.
TEST_F(EglWindowShimTest, MakeCurrentOnTwoThreadsWhileTheSurfaceIsResizedAndDestroyed) {
    EGLSurface surface = eglCreateWindowSurface(display_, config_, nativeHandle(window_), nullptr);
    ASSERT_NE(surface, EGL_NO_SURFACE);
    constexpr int kRounds = 80;
    // Each render thread counts down once, at round 40 of 80. The test thread therefore starts the
    // second burst of resizes and the destroy only after both threads are halfway.
    std::latch halfway(2);
    auto render = [&] {
        EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
        ASSERT_NE(context, EGL_NO_CONTEXT);
        for (int i = 0; i < kRounds; ++i) {
            if (i == kRounds / 2) halfway.count_down();
            // EGL lets one thread at a time have the surface (EGL_BAD_ACCESS for the other), and
            // refuses it once destroyed (EGL_BAD_SURFACE).
            if (eglMakeCurrent(display_, surface, surface, context)) {
                clearTo(0, 1, 0);
                eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            } else {
                const EGLint error = eglGetError();
                EXPECT_TRUE(error == EGL_BAD_ACCESS || error == EGL_BAD_SURFACE) << std::hex << error;
            }
        }
        EXPECT_TRUE(eglDestroyContext(display_, context));
    };
    std::thread a(render), b(render);
    // Resizing while both threads run makes their make-currents replace the pbuffer at the same
    // time. The shim keeps the later pbuffer and releases the other.
    for (int i = 0; i < 8; ++i) resizeNativeWindow(window_, 40 + i, 30 + i);
    halfway.wait();
    for (int i = 0; i < 4; ++i) resizeNativeWindow(window_, 64 - i, 48 - i);
    // This destroy can land during a make-current on either thread. Each call holds the record by
    // shared pointer, so the record outlives the destroy, and the call is refused instead.
    EXPECT_TRUE(eglDestroySurface(display_, surface));
    a.join();
    b.join();
    // Each render thread destroyed its own context before join, so both counts are already back to
    // zero here.
    EXPECT_EQ(eglShimWindowSurfaceCount(), 0);
    EXPECT_EQ(eglShimContextCount(), 0);

    EGLContext context = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kEs3Context);
    // The handle is gone from the shim's map, so it reaches EGL unchanged as a surface EGL does
    // not know, and EGL refuses it.
    EXPECT_FALSE(eglMakeCurrent(display_, surface, surface, context));
    EXPECT_EQ(eglGetError(), EGL_BAD_SURFACE);
    // The context is released so the teardown count returns to zero.
    eglDestroyContext(display_, context);
}

}  // namespace
