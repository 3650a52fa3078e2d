/*
 * Implements the library's EGL context: init builds display, config, context and a 1x1 pbuffer in
 * that order and binds them; createSurface adds an optional window surface that makeCurrent and
 * present prefer over the pbuffer; destroySurface drops it, and destroy, also run by the
 * destructor, releases the rest and resets every handle.
 */
#include "platform/FennoBeautyEGLContext.h"

#include <GLES2/gl2.h>

#include "Logging.h"

namespace FennoBeauty {

namespace {
// RGBA 8-bit, OpenGL ES 2 renderable, and usable for both window and pbuffer surfaces, so one
// config serves createSurface and the pbuffer.
const EGLint kConfigAttributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_SURFACE_TYPE, EGL_WINDOW_BIT | EGL_PBUFFER_BIT, EGL_NONE};
// Headless displays (such as Mesa's surfaceless platform) offer no window surfaces.
const EGLint kPbufferConfigAttributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                           EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                           EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
// Gives the context a drawable to be current on when no window surface exists.
const EGLint kPbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
}  // namespace

int getRendererType() { return 5; }

FennoBeautyEGLContext::~FennoBeautyEGLContext() { destroy(); }

// Takes only the first match; the window-capable list is tried first and the pbuffer-only list
// second, and the result is also stored in mConfig, which init and createSurface use.
EGLConfig FennoBeautyEGLContext::chooseBestConfig(int) {
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(mDisplay, kConfigAttributes, &config, 1, &count) && count > 0) {
    mConfig = config;
    return mConfig;
  }
  count = 0;
  if (eglChooseConfig(mDisplay, kPbufferConfigAttributes, &config, 1, &count) && count > 0) {
    mConfig = config;
    return mConfig;
  }
  mConfig = nullptr;
  return nullptr;
}

// Each step needs the one before; on failure it returns -1, and anything already created stays in
// the members for destroy to release.
int FennoBeautyEGLContext::init(void* sharedContext) {
  void* self = this;
  mDisplay = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (mDisplay == EGL_NO_DISPLAY) {
    FB_LOGE("[%p] get display failed ", self);
    return -1;
  }
  if (!eglInitialize(mDisplay, &mMajor, &mMinor)) {
    FB_LOGE("[%p] eglInitialize failed with error: 0x%x", self, eglGetError());
    return -1;
  }
  if (!chooseBestConfig(0)) {
    FB_LOGE("[%p] not found a suitable config ", self);
    return -1;
  }
  FB_LOGI("[%p] EGL version major %d minor %d ", self, mMajor, mMinor);
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, mClientVersion, EGL_NONE};
  // A null sharedContext means no object sharing.
  EGLContext share = sharedContext ? static_cast<EGLContext>(sharedContext) : EGL_NO_CONTEXT;
  mContext = eglCreateContext(mDisplay, mConfig, share, contextAttributes);
  if (mContext == EGL_NO_CONTEXT) {
    FB_LOGE("[%p] eglCreateContext fail with error: 0x%x ", self, eglGetError());
    return -1;
  }
  mPbuffer = eglCreatePbufferSurface(mDisplay, mConfig, kPbufferAttributes);
  if (mPbuffer == EGL_NO_SURFACE) {
    FB_LOGE("[%p] eglCreatePbufferSurface fail with error: 0x%x ", self, eglGetError());
    return -1;
  }
  if (!eglMakeCurrent(mDisplay, mPbuffer, mPbuffer, mContext)) {
    FB_LOGE("[%p] eglMakeCurrent fail with error: 0x%x ", self, eglGetError());
    return -1;
  }
  FB_LOGI("[%p] init success ! ", self);
  return 0;
}

void FennoBeautyEGLContext::destroy() {
  void* self = this;
  // Order matters: the context is unbound before its pbuffer and then itself are destroyed.
  if (mContext != EGL_NO_CONTEXT) {
    // Only our own context is unbound: the host's context on this thread, the thread's EGL state and
    // the process-wide default display are left alone.
    if (eglGetCurrentContext() == mContext) {
      eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (mPbuffer != EGL_NO_SURFACE && !eglDestroySurface(mDisplay, mPbuffer)) {
      FB_LOGE("[%p] eglDestroySurface fail with error: 0x%x ", self, eglGetError());
    }
    eglDestroyContext(mDisplay, mContext);
    FB_LOGI("[%p] destroy success ! ", self);
  } else if (mPbuffer != EGL_NO_SURFACE) {
    eglDestroySurface(mDisplay, mPbuffer);
  }
  // Resetting every handle makes a second destroy, such as the destructor after an explicit call,
  // do nothing.
  mPbuffer = EGL_NO_SURFACE;
  mContext = EGL_NO_CONTEXT;
  mDisplay = EGL_NO_DISPLAY;
  mConfig = nullptr;
}

// With a window surface it binds that; otherwise it reports a size of 0x0, binds the pbuffer and
// returns whether that succeeded.
bool FennoBeautyEGLContext::makeCurrent() {
  if (mWindowSurface != EGL_NO_SURFACE) {
    if (!eglMakeCurrent(mDisplay, mWindowSurface, mWindowSurface, mContext)) {
      FB_LOGE("[%p] eglMakeCurrent fail with error: 0x%x ", static_cast<void*>(this), eglGetError());
    }
    return true;
  }
  mWidth = 0;
  mHeight = 0;
  return eglMakeCurrent(mDisplay, mPbuffer, mPbuffer, mContext) == EGL_TRUE;
}

int FennoBeautyEGLContext::present() {
  if (mWindowSurface != EGL_NO_SURFACE) {
    if (eglSwapBuffers(mDisplay, mWindowSurface) == EGL_TRUE) return 0;
    FB_LOGE("[%p] eglSwapBuffers fail with error: 0x%x ", static_cast<void*>(this), eglGetError());
    return -1;
  }
  // Without a window surface there is nothing to swap: pending commands are flushed and -1 is
  // returned.
  glFlush();
  FB_LOGE("[%p] eglSwapBuffers fail by surface null ", static_cast<void*>(this));
  return -1;
}

void FennoBeautyEGLContext::createSurface(void* window) {
  // A null window is ignored; a failed creation leaves mWindowSurface as EGL_NO_SURFACE, so
  // makeCurrent keeps using the pbuffer.
  if (!window) return;
  mWindowSurface = eglCreateWindowSurface(mDisplay, mConfig, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
  if (mWindowSurface == EGL_NO_SURFACE) {
    mWidth = 0;
    mHeight = 0;
    FB_LOGE("[%p] eglCreateWindowSurface fail with error: 0x%x ", static_cast<void*>(this), eglGetError());
  }
}

void FennoBeautyEGLContext::destroySurface() {
  if (mWindowSurface == EGL_NO_SURFACE) return;
  // The surface is unbound before it is destroyed, then mContext is bound again without surfaces.
  eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  const EGLBoolean destroyed = eglDestroySurface(mDisplay, mWindowSurface);
  eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext);
  // Cleared even when destruction failed, so later calls fall back to the pbuffer.
  mWindowSurface = EGL_NO_SURFACE;
  if (!destroyed) FB_LOGE("[%p] eglDestroySurface fail with error: 0x%x ", static_cast<void*>(this), eglGetError());
}

}  // namespace FennoBeauty
