// The render's EGL display, configuration and context, used on the render thread only.
//
// The context is made once, on the first surface, and kept across surface loss until destroy():
// the drawing backend's and the shapes' GL objects live in it. The display is EGL's default
// display, which every render of the process and libFennoBeauty share: it is initialised here but
// never terminated, since terminating it would end EGL for all of them.
#pragma once

#include "egl_window_shim.h"

class OrvaneEglContext {
public:
    // logTag is the address written in the log lines (the render's).
    explicit OrvaneEglContext(const void* logTag) : tag_(logTag) {}
    OrvaneEglContext(const OrvaneEglContext&) = delete;
    OrvaneEglContext& operator=(const OrvaneEglContext&) = delete;

    // Initialises the display, picks a configuration (4-sample multisampling, else single-sample;
    // a choice that finds none counts as a failure) and makes the context (client version 3, else
    // 2). Keeps a context made before. False, with a log line, when any step fails.
    bool setup();
    bool hasDisplay() const { return display_ != EGL_NO_DISPLAY; }
    bool hasContext() const { return context_ != EGL_NO_CONTEXT; }
    EGLDisplay display() const { return display_; }
    EGLConfig config() const { return config_; }

    // Makes the context current on the surface for drawing and reading; false without a display,
    // context or surface, or when EGL refuses.
    bool makeCurrent(EGLSurface surface);
    // Releases the context from this thread.
    void release();
    // Destroys the context and forgets the display (left initialised for the process).
    void destroy();

private:
    bool initializeDisplay();
    // One configuration for the list; false when the call fails or nothing matches.
    bool chooseConfig(const EGLint* attributes, EGLConfig& out);
    bool createContext();

    const void* tag_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
};
