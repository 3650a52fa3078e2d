// EGL window surfaces over the native-window stand-in. Headless Mesa has no window configurations,
// so a source that includes this header (instead of <EGL/egl.h>) has these calls redirected:
//   eglChooseConfig         asks for pbuffer support where a window was asked for
//   eglCreateWindowSurface  makes a pbuffer of the window's size; a window holds one surface
//   eglMakeCurrent          makes the surface's pbuffer current, recreating it when the window
//                           was resized since
//   eglSwapBuffers          reads the pbuffer back and presents it into the window (top row first)
//   eglDestroySurface       releases the pbuffer; safe while another thread makes the surface
//                           current (that call then fails with EGL_BAD_SURFACE)
//   eglCreateContext, eglDestroyContext
//                           pass through, counting live contexts, and honour injected failures
//   eglGetConfigAttrib, eglGetError
//                           pass through, but honour the failures tests inject
// Calls on other surfaces pass straight to EGL. Only sources that include this header are affected.
#pragma once

#include <EGL/egl.h>

#ifdef __cplusplus
extern "C" {
#endif

EGLBoolean ZvEglShim_ChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                                  EGLint* num_config);
EGLBoolean ZvEglShim_GetConfigAttrib(EGLDisplay dpy, EGLConfig config, EGLint attribute, EGLint* value);
EGLContext ZvEglShim_CreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context,
                                   const EGLint* attrib_list);
EGLSurface ZvEglShim_CreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win,
                                         const EGLint* attrib_list);
EGLBoolean ZvEglShim_DestroyContext(EGLDisplay dpy, EGLContext ctx);
EGLBoolean ZvEglShim_MakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx);
EGLBoolean ZvEglShim_SwapBuffers(EGLDisplay dpy, EGLSurface surface);
EGLBoolean ZvEglShim_DestroySurface(EGLDisplay dpy, EGLSurface surface);
EGLint ZvEglShim_GetError(void);

#ifdef __cplusplus
}
#endif

#ifndef ZV_EGL_WINDOW_SHIM_IMPLEMENTATION
#define eglChooseConfig ZvEglShim_ChooseConfig
#define eglGetConfigAttrib ZvEglShim_GetConfigAttrib
#define eglCreateContext ZvEglShim_CreateContext
#define eglDestroyContext ZvEglShim_DestroyContext
#define eglCreateWindowSurface ZvEglShim_CreateWindowSurface
#define eglMakeCurrent ZvEglShim_MakeCurrent
#define eglSwapBuffers ZvEglShim_SwapBuffers
#define eglDestroySurface ZvEglShim_DestroySurface
#define eglGetError ZvEglShim_GetError
#endif
