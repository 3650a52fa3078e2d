/*
 * Makes, binds, presents and destroys the window surface on the context's display and
 * configuration. create() checks in turn for a context, a readable native visual id and a window.
 * If any check fails it returns and leaves an existing surface alone. Only after all three pass
 * does it destroy the old surface, make a new one, make the context current on it once and release
 * it again. The other calls act on the surface held and pass through to the context.
 */
#include "ohos/OrvaneEglSurface.h"

#include "foundation/LogMessage.h"
#include "ohos/OrvaneEglContext.h"

#define SURFACE_LOG(sev) ORVANE_LOG(sev) << "[" << tag_ << "] "

void OrvaneEglSurface::create(void* window) {
    if (!egl_.hasContext()) {
        SURFACE_LOG(LS_WARNING) << "createSurface no egl context";
        return;
    }
    EGLint visual = 0;
    if (eglGetConfigAttrib(egl_.display(), egl_.config(), EGL_NATIVE_VISUAL_ID, &visual) != EGL_TRUE) {
        SURFACE_LOG(LS_ERROR) << "createSurface eglGetConfigAttrib error " << eglGetError();
        return;
    }
    if (window == nullptr) {
        SURFACE_LOG(LS_WARNING) << "createSurface window is null";
        return;
    }
    destroy();  // an earlier window's surface goes before the new one is made
    surface_ = eglCreateWindowSurface(egl_.display(), egl_.config(), reinterpret_cast<EGLNativeWindowType>(window),
                                      nullptr);
    // The old surface has already gone, so after this failure exists() is false.
    if (surface_ == EGL_NO_SURFACE) {
        SURFACE_LOG(LS_ERROR) << "createSurface eglCreateWindowSurface error " << eglGetError();
        return;
    }
    if (!egl_.makeCurrent(surface_)) {
        SURFACE_LOG(LS_ERROR) << "createSurface eglMakeCurrent error " << eglGetError();
        return;  // the surface is kept; a later pass may make it current
    }
    SURFACE_LOG(LS_INFO) << "createSurface success";
    // The trial binding is undone, so the context is not left current on this thread between
    // passes.
    egl_.release();
}

void OrvaneEglSurface::destroy() {
    // Calling this twice, or with no surface, does nothing.
    if (surface_ == EGL_NO_SURFACE) return;
    SURFACE_LOG(LS_INFO) << "destroySurface " << surface_;
    eglDestroySurface(egl_.display(), surface_);
    surface_ = EGL_NO_SURFACE;
}

bool OrvaneEglSurface::makeCurrent() { return egl_.makeCurrent(surface_); }

void OrvaneEglSurface::release() { egl_.release(); }

bool OrvaneEglSurface::swap() {
    // Without a surface this returns false and does not call EGL, so eglGetError then reports no
    // new error.
    return surface_ != EGL_NO_SURFACE && eglSwapBuffers(egl_.display(), surface_) == EGL_TRUE;
}
