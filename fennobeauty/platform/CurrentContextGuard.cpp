/*
 * Captures the EGL binding first, optionally binds a library context, and in the destructor
 * rebinds only when the current binding differs from what was captured.
 */
#include "platform/CurrentContextGuard.h"

#include "rhi/RHIContext.h"

namespace FennoBeauty {

CurrentContextGuard::CurrentContextGuard()
    : mDisplay(eglGetCurrentDisplay()),
      mContext(eglGetCurrentContext()),
      mDraw(eglGetCurrentSurface(EGL_DRAW)),
      mRead(eglGetCurrentSurface(EGL_READ)) {}

CurrentContextGuard::CurrentContextGuard(RHIContext* context) : CurrentContextGuard() {
  // Runs after the delegated constructor captured the old binding; a null context, a null handle
  // or a failed makeCurrent sets mOk false, but the destructor still restores.
  mOk = context != nullptr && context->getContext() != nullptr && context->makeCurrent();
}

CurrentContextGuard::~CurrentContextGuard() {
  if (eglGetCurrentContext() == mContext && eglGetCurrentSurface(EGL_DRAW) == mDraw &&
      eglGetCurrentSurface(EGL_READ) == mRead) {
    return;
  }
  if (mContext != EGL_NO_CONTEXT) {
    eglMakeCurrent(mDisplay, mDraw, mRead, mContext);
  } else {
    // No context was current before, so whatever is now current is released on the display now in
    // use.
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

}  // namespace FennoBeauty
