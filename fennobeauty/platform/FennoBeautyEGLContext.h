#pragma once
// The library's own EGL context: created on the default display, sharing objects with the host's
// context, current on a 1x1 pbuffer. It never terminates the display (the host uses it too) and
// never releases the calling thread's EGL state.
#include <EGL/egl.h>

#include "rhi/RHIContext.h"

namespace FennoBeauty {

class FennoBeautyEGLContext : public RHIContext {
 public:
  explicit FennoBeautyEGLContext(int clientVersion = 2) : mClientVersion(clientVersion) {}
  ~FennoBeautyEGLContext() override;

  int init(void* sharedContext) override;
  void destroy() override;
  bool makeCurrent() override;
  int present() override;
  void presentationTime(long) override {}
  void createSurface(void* window) override;
  void destroySurface() override;
  int32_t getWidth() override { return mWidth; }
  int32_t getHeight() override { return mHeight; }
  void* getContext() override { return mContext; }

  EGLConfig chooseBestConfig(int unused);
  EGLDisplay getDisplay() const { return mDisplay; }
  EGLSurface getPbuffer() const { return mPbuffer; }
  int getClientVersion() const { return mClientVersion; }

 private:
  EGLContext mContext = EGL_NO_CONTEXT;
  EGLDisplay mDisplay = EGL_NO_DISPLAY;
  EGLConfig mConfig = nullptr;
  EGLSurface mPbuffer = EGL_NO_SURFACE;
  EGLSurface mWindowSurface = EGL_NO_SURFACE;
  int32_t mClientVersion;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  EGLint mMajor = 0;
  EGLint mMinor = 0;
};

int getRendererType();

}  // namespace FennoBeauty
