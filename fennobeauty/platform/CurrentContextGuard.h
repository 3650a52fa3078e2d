#pragma once
// Saves the calling thread's current EGL display, context and surfaces and puts them back when the
// guard ends, so the library's work never leaves the host's context replaced. With a context given,
// the guard also makes that context current for its lifetime.
#include <EGL/egl.h>

namespace FennoBeauty {

class RHIContext;

class CurrentContextGuard {
 public:
  CurrentContextGuard();
  explicit CurrentContextGuard(RHIContext* context);
  ~CurrentContextGuard();
  CurrentContextGuard(const CurrentContextGuard&) = delete;
  CurrentContextGuard& operator=(const CurrentContextGuard&) = delete;

  // False when the given context could not be made current.
  bool ok() const { return mOk; }

 private:
  EGLDisplay mDisplay;
  EGLContext mContext;
  EGLSurface mDraw;
  EGLSurface mRead;
  bool mOk = true;
};

}  // namespace FennoBeauty
