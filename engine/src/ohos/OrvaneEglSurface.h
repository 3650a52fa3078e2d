// The EGL window surface of the render's native window, used on the render thread only. One
// surface at a time: a surface for a new window releases the earlier one first.
#pragma once

#include "egl_window_shim.h"

class OrvaneEglContext;

class OrvaneEglSurface {
public:
    // logTag is the address written in the log lines (the render's).
    OrvaneEglSurface(const void* logTag, OrvaneEglContext& egl) : tag_(logTag), egl_(egl) {}
    OrvaneEglSurface(const OrvaneEglSurface&) = delete;
    OrvaneEglSurface& operator=(const OrvaneEglSurface&) = delete;

    // Makes the window surface of `window` (an OHNativeWindow) on the context's configuration and
    // checks that the context can be made current on it. Nothing without a context or a window.
    void create(void* window);
    // Destroys the surface when there is one.
    void destroy();
    bool exists() const { return surface_ != EGL_NO_SURFACE; }

    // Makes the render's context current on this surface.
    bool makeCurrent();
    // Releases the context from this thread again.
    void release();
    // Presents the frame drawn on this surface; false, with EGL's error kept for the caller.
    bool swap();

private:
    const void* tag_;
    OrvaneEglContext& egl_;
    EGLSurface surface_ = EGL_NO_SURFACE;
};
