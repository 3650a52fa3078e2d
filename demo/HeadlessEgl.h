// A minimal off-screen OpenGL ES 3 context for the demo: Mesa's surfaceless EGL platform with a
// tiny pbuffer (the picture itself is drawn into the drawing context's off-screen target).
#pragma once

#include <EGL/egl.h>

class HeadlessEgl {
 public:
  HeadlessEgl();
  ~HeadlessEgl();
  HeadlessEgl(const HeadlessEgl&) = delete;
  HeadlessEgl& operator=(const HeadlessEgl&) = delete;
  bool ok() const { return context_ != EGL_NO_CONTEXT; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLContext context_ = EGL_NO_CONTEXT;
  EGLSurface surface_ = EGL_NO_SURFACE;
};
