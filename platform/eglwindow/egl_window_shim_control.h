// Test control of the EGL window-surface shim: injected failures and the counts of live window
// surfaces and contexts, for leak checks.
#pragma once

#include <EGL/egl.h>

namespace zv::platform {

enum class EglShimCall {
    ChooseConfig,         // returns EGL_FALSE
    GetConfigAttrib,      // returns EGL_FALSE
    CreateContext,        // returns EGL_NO_CONTEXT
    CreateWindowSurface,  // returns EGL_NO_SURFACE
    MakeCurrent,          // returns EGL_FALSE
    SwapBuffers,          // returns EGL_FALSE, presents nothing
};

// After `skip` more calls of `call` succeed, the next `count` fail with `error` (what eglGetError
// then reports on the failing thread) without reaching EGL.
void failEglShimCall(EglShimCall call, EGLint error, int count = 1, int skip = 0);
// After `skip` more choose-config calls are answered by EGL, the next `count` succeed with no
// configuration: the count is 0 and the configuration array is left untouched, as EGL answers
// when nothing matches.
void answerEglShimChooseConfigWithNone(int count = 1, int skip = 0);
// Ends every injected failure and zero-configuration answer.
void resetEglShimFailures();

// Window surfaces created and not yet destroyed.
int eglShimWindowSurfaceCount();
// Contexts created through the shim and not yet destroyed through it.
int eglShimContextCount();

}  // namespace zv::platform
