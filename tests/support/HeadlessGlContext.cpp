/*
 * Sets up an off-screen EGL display, context and pbuffer surface, then reads pixels back from
 * them. The constructor stops at its first failing step, leaving a message in error_; ok() only
 * checks whether a context exists. After a successful constructor the context is current on the
 * constructing thread. Both read-back methods read whatever framebuffer is bound for reading, and
 * turn GL's bottom-up rows into top-down ones.
 */
#include "HeadlessGlContext.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>

namespace zvtest {

std::string toString(const Rgba& c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%u)", c.r, c.g, c.b, c.a);
  return buf;
}

HeadlessGlContext::HeadlessGlContext() : HeadlessGlContext(Options{}) {}

// Any failure returns early and leaves the remaining handles at their EGL_NO_* values, which the
// destructor relies on.
HeadlessGlContext::HeadlessGlContext(const Options& options) : width_(options.width), height_(options.height) {
  display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
    error_ = "eglInitialize failed (is EGL_PLATFORM=surfaceless set?)";
    return;
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint renderable = options.esVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Asks for at most one matching config; a count of 0 means nothing matched, even when the call
  // itself succeeds.
  if (!eglChooseConfig(display_, configAttribs, &config, 1, &count) || count < 1) {
    error_ = "no RGBA8+stencil pbuffer config";
    return;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, options.esVersion, EGL_NONE};
  context_ = eglCreateContext(display_, config, options.shareWith, contextAttribs);
  if (context_ == EGL_NO_CONTEXT) {
    error_ = "eglCreateContext failed";
    return;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width_, EGL_HEIGHT, height_, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
  // On failure the context is destroyed and reset, so ok() reports false even though a context was
  // created.
  if (surface_ == EGL_NO_SURFACE || !makeCurrent()) {
    error_ = "pbuffer surface failed";
    eglDestroyContext(display_, context_);
    context_ = EGL_NO_CONTEXT;
    return;
  }
  glViewport(0, 0, width_, height_);
}

HeadlessGlContext::~HeadlessGlContext() {
  if (display_ == EGL_NO_DISPLAY) return;
  // The context is released only when it is current on this thread; releasing first lets the
  // destroy calls below take effect at once.
  if (eglGetCurrentContext() == context_) releaseCurrent();
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
  if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
  // The display is shared by every context of the process (and by code under test): never terminated.
}

bool HeadlessGlContext::makeCurrent() {
  return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
}

// Being static, it releases whatever context is current on the calling thread, not necessarily
// this one.
void HeadlessGlContext::releaseCurrent() {
  EGLDisplay display = eglGetCurrentDisplay();
  if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::vector<uint8_t> HeadlessGlContext::readPixelsTopDown(int x, int y, int w, int h) const {
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4u;
  for (int r = 0; r < h; ++r) {
    // Output row r takes GL row h-1-r; with h = 6, output row 0 gets GL row 5.
    std::copy_n(bottomUp.data() + static_cast<size_t>(h - 1 - r) * row, row, topDown.data() + static_cast<size_t>(r) * row);
  }
  return topDown;
}

Rgba HeadlessGlContext::pixelAt(int x, int yFromTop) const {
  uint8_t p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Turns the top-left origin into GL's bottom-left one: with height 6, yFromTop 0 reads GL row 5.
  glReadPixels(x, height_ - 1 - yFromTop, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace zvtest
