/*
 * Sets up and tears down the render's EGL state in a fixed order. setup() initialises the default
 * display, picks a configuration with multisampling or else without it, and creates a context with
 * client version 3 or else 2. makeCurrent() and release() bind the context to the calling thread
 * and unbind it. destroy() deletes the context and clears all three handles. Each step stores its
 * result only after it succeeds. A failed setup() can therefore be called again and resumes at the
 * first missing step.
 */
#include "ohos/OrvaneEglContext.h"

#include "foundation/ExitWait.h"
#include "foundation/LogMessage.h"

// Each line carries the tag address, so the log lines of several renders can be told apart.
#define EGL_LOG(sev) ORVANE_LOG(sev) << "[" << tag_ << "] "

namespace {

// The two lists differ only in the sample-buffer and sample-count entries. The fallback therefore
// keeps the colour, stencil, API and window-surface needs and gives up only multisampling.
const EGLint kMultisampleConfig[] = {EGL_RED_SIZE,        8,
                                     EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,       8,
                                     EGL_ALPHA_SIZE,      8,
                                     EGL_STENCIL_SIZE,    8,
                                     EGL_SAMPLE_BUFFERS,  1,
                                     EGL_SAMPLES,         4,
                                     EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_SURFACE_TYPE,    EGL_WINDOW_BIT,
                                     EGL_NONE};
const EGLint kBasicConfig[] = {EGL_RED_SIZE,        8,
                               EGL_GREEN_SIZE,      8,
                               EGL_BLUE_SIZE,       8,
                               EGL_ALPHA_SIZE,      8,
                               EGL_STENCIL_SIZE,    8,
                               EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                               EGL_SURFACE_TYPE,    EGL_WINDOW_BIT,
                               EGL_NONE};
const EGLint kClientVersion3[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
const EGLint kClientVersion2[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

}  // namespace

bool OrvaneEglContext::setup() {
    EGL_LOG(LS_INFO) << "setupEGL begin";
    // Once a context exists, the display and configuration steps are skipped as well. A setup
    // after surface loss thus keeps the same context and the GL objects in it.
    if (context_ == EGL_NO_CONTEXT) {
        if (!initializeDisplay()) return false;
        // A failure here is logged as an error even when the fallback below then succeeds.
        if (!chooseConfig(kMultisampleConfig, config_)) {
            EGL_LOG(LS_ERROR) << "setupEGL eglChooseConfig (enable msaa) error " << eglGetError();
            if (!chooseConfig(kBasicConfig, config_)) {
                EGL_LOG(LS_ERROR) << "setupEGL eglChooseConfig (basic config) error " << eglGetError();
                return false;
            }
        }
        if (!createContext()) return false;
    }
    // The driver and the window layer have made their process-wide state by now (the driver its
    // exit handler with it): a wait for teardowns registered earlier is registered again after it.
    orvane::ExitWait::platformStaticsMade();
    EGL_LOG(LS_INFO) << "setupEGL success";
    return true;
}

bool OrvaneEglContext::initializeDisplay() {
    if (display_ != EGL_NO_DISPLAY) return true;
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        EGL_LOG(LS_ERROR) << "setupEGL eglGetDisplay error " << eglGetError();
        return false;
    }
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
        EGL_LOG(LS_ERROR) << "setupEGL eglInitialize error " << eglGetError();
        return false;
    }
    // The display is stored only after eglInitialize succeeds, so after a failure hasDisplay()
    // stays false and the next setup() tries again.
    display_ = display;
    return true;
}

bool OrvaneEglContext::chooseConfig(const EGLint* attributes, EGLConfig& out) {
    EGLConfig config = nullptr;
    EGLint count = 0;
    // At most one configuration is asked for. A count of 0 means nothing matched, and that counts
    // as failure with out left untouched.
    if (eglChooseConfig(display_, attributes, &config, 1, &count) != EGL_TRUE || count < 1 || config == nullptr) {
        return false;
    }
    out = config;
    return true;
}

bool OrvaneEglContext::createContext() {
    // EGL_NO_CONTEXT as the share context means this context shares GL objects with no other
    // context.
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kClientVersion3);
    if (context_ != EGL_NO_CONTEXT) return true;
    EGL_LOG(LS_ERROR) << "setupEGL eglCreateContext error " << eglGetError();
    // The version 2 attempt reuses the configuration chosen above.
    context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, kClientVersion2);
    if (context_ == EGL_NO_CONTEXT) {
        EGL_LOG(LS_ERROR) << "setupEGL eglCreateContext 2 error " << eglGetError();
        return false;
    }
    EGL_LOG(LS_INFO) << "setupEGL eglCreateContext 2 success " << context_;
    return true;
}

bool OrvaneEglContext::makeCurrent(EGLSurface surface) {
    // These checks return false without calling EGL, so EGL's error state says nothing about this
    // case.
    if (display_ == EGL_NO_DISPLAY || context_ == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE) return false;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

void OrvaneEglContext::release() {
    // No surface and no context are bound, which leaves the context free to be made current on
    // another thread.
    if (display_ != EGL_NO_DISPLAY) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void OrvaneEglContext::destroy() {
    if (context_ != EGL_NO_CONTEXT) {
        EGL_LOG(LS_INFO) << "cleanupEGL destroy context";
        eglDestroyContext(display_, context_);
    }
    context_ = EGL_NO_CONTEXT;
    config_ = nullptr;
    // Because the display is forgotten, the next setup() fetches and initialises the default
    // display again before it makes a new context.
    display_ = EGL_NO_DISPLAY;
}
