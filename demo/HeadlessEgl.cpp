/*
 * Sets up a headless OpenGL ES 3 context: the constructor picks EGL's surfaceless platform,
 * initializes the default display, chooses an 8-bit RGBA config with stencil, and makes a context
 * current on a 16x16 pbuffer. context_ is stored only after eglMakeCurrent succeeds, so ok()
 * reflects every step. The destructor unbinds before destroying surface and context, then
 * terminates the display.
 */
#include "HeadlessEgl.h"

#include <cstdlib>

HeadlessEgl::HeadlessEgl() {
  // The final 0 keeps any EGL_PLATFORM value the environment already has.
  setenv("EGL_PLATFORM", "surfaceless", 0);
  display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) return;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
  const EGLint surfaceAttribs[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
  if (context == EGL_NO_CONTEXT || surface_ == EGL_NO_SURFACE ||
      !eglMakeCurrent(display_, surface_, surface_, context)) {
    // surface_ may already be set here and is left for the destructor to release.
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display_, context);
    return;
  }
  context_ = context;
}

HeadlessEgl::~HeadlessEgl() {
  if (display_ == EGL_NO_DISPLAY) return;
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}
