#define ZV_EGL_WINDOW_SHIM_IMPLEMENTATION
#include "egl_window_shim.h"
#include "egl_window_shim_control.h"
#include "native_window/native_window_control.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using zv::platform::EglShimCall;

// The pbuffer standing in for one window surface; the handle given out is this record's address.
// Calls on other threads hold the record by shared pointer, so a destroy never frees it under them;
// its mutex orders a make-current that follows a resize against another make-current and the
// destroy. No EGL call is made while it is held.
struct ShimSurface {
    std::mutex mutex;
    EGLConfig config = nullptr;
    OHNativeWindow* window = nullptr;
    EGLSurface pbuffer = EGL_NO_SURFACE;
    int32_t width = 0;
    int32_t height = 0;
    bool destroyed = false;
};

// What a call needs of a surface, copied under its mutex.
struct SurfaceView {
    EGLSurface pbuffer = EGL_NO_SURFACE;
    OHNativeWindow* window = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

struct FailurePlan {
    int skip = 0;
    int count = 0;
    EGLint error = EGL_SUCCESS;
};

struct ShimState {
    std::mutex mutex;
    std::map<const void*, std::shared_ptr<ShimSurface>> surfaces;
    std::set<EGLContext> contexts;
    std::array<FailurePlan, 6> plans{};
    FailurePlan noConfigs;  // choose-config answers of success with no configuration
};

ShimState& state() {
    static ShimState instance;
    return instance;
}

// Error of the calling thread's last shim call when the shim itself failed it.
thread_local EGLint t_error = EGL_SUCCESS;

bool injectedFailure(EglShimCall call) {
    t_error = EGL_SUCCESS;
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FailurePlan& plan = s.plans[static_cast<size_t>(call)];
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    if (plan.count > 0) {
        --plan.count;
        t_error = plan.error;
        return true;
    }
    return false;
}

// True when this choose-config call is to succeed with no configuration.
bool answerNoConfigs() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    FailurePlan& plan = s.noConfigs;
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    if (plan.count > 0) {
        --plan.count;
        return true;
    }
    return false;
}

std::shared_ptr<ShimSurface> findSurface(EGLSurface surface) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.surfaces.find(surface);
    return it == s.surfaces.end() ? nullptr : it->second;
}

EGLSurface createPbuffer(EGLDisplay dpy, EGLConfig config, int32_t width, int32_t height) {
    const EGLint attribs[] = {EGL_WIDTH, width > 0 ? width : 1, EGL_HEIGHT, height > 0 ? height : 1, EGL_NONE};
    return eglCreatePbufferSurface(dpy, config, attribs);
}

// A window-surface request becomes a pbuffer request; a list without a surface type asks for
// windows by EGL's default, so pbuffers are asked for explicitly.
std::vector<EGLint> pbufferAttributes(const EGLint* attribs) {
    std::vector<EGLint> out;
    bool sawSurfaceType = false;
    for (const EGLint* a = attribs; a != nullptr && a[0] != EGL_NONE; a += 2) {
        EGLint value = a[1];
        if (a[0] == EGL_SURFACE_TYPE) {
            sawSurfaceType = true;
            if (value != EGL_DONT_CARE && (value & EGL_WINDOW_BIT)) {
                value = (value & ~EGL_WINDOW_BIT) | EGL_PBUFFER_BIT;
            }
        }
        out.push_back(a[0]);
        out.push_back(value);
    }
    if (!sawSurfaceType) {
        out.push_back(EGL_SURFACE_TYPE);
        out.push_back(EGL_PBUFFER_BIT);
    }
    out.push_back(EGL_NONE);
    return out;
}

SurfaceView viewOf(ShimSurface& surface, bool& destroyed) {
    std::lock_guard<std::mutex> lock(surface.mutex);
    destroyed = surface.destroyed;
    return {surface.pbuffer, surface.window, surface.width, surface.height};
}

// The surface's pbuffer, recreated first when the window's size changed. False when the surface
// was destroyed meanwhile or the new pbuffer cannot be made. A replaced pbuffer is handed back for
// release after the switch. The new pbuffer is made without the surface's mutex; when another
// thread resized the surface first, the later of the two is kept and the other released.
bool followWindowSize(EGLDisplay dpy, ShimSurface& surface, EGLSurface& current, EGLSurface& replaced) {
    bool destroyed = false;
    const SurfaceView before = viewOf(surface, destroyed);
    if (destroyed) {
        return false;
    }
    const auto size = zv::platform::nativeWindowSize(before.window);
    if (size.width == before.width && size.height == before.height) {
        current = before.pbuffer;
        return true;
    }
    EGLSurface pbuffer = createPbuffer(dpy, surface.config, size.width, size.height);
    if (pbuffer == EGL_NO_SURFACE) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(surface.mutex);
        if (surface.destroyed) {
            replaced = pbuffer;
            return false;
        }
        replaced = surface.pbuffer;
        surface.pbuffer = pbuffer;
        surface.width = size.width;
        surface.height = size.height;
    }
    current = pbuffer;
    return true;
}

// Saved pixel-pack and read-framebuffer state, so the read-back leaves the caller's GL state alone.
struct ReadState {
    bool es3 = false;
    GLint framebuffer = 0;
    GLint packBuffer = 0;
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipRows = 0;
    GLint skipPixels = 0;
};

ReadState prepareRead() {
    ReadState saved;
    EGLint version = 2;
    eglQueryContext(eglGetCurrentDisplay(), eglGetCurrentContext(), EGL_CONTEXT_CLIENT_VERSION, &version);
    saved.es3 = version >= 3;
    glGetIntegerv(GL_PACK_ALIGNMENT, &saved.alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!saved.es3) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return saved;
    }
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &saved.framebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &saved.packBuffer);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &saved.rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &saved.skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &saved.skipPixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    return saved;
}

void restoreRead(const ReadState& saved) {
    glPixelStorei(GL_PACK_ALIGNMENT, saved.alignment);
    if (!saved.es3) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved.framebuffer));
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(saved.framebuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(saved.packBuffer));
    glPixelStorei(GL_PACK_ROW_LENGTH, saved.rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, saved.skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, saved.skipPixels);
}

// Reads the current default framebuffer and presents it with the top row first.
void presentCurrentFramebuffer(const SurfaceView& surface) {
    const size_t rowBytes = static_cast<size_t>(surface.width) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(surface.height));
    const ReadState saved = prepareRead();
    glReadPixels(0, 0, surface.width, surface.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    restoreRead(saved);
    std::vector<uint8_t> topDown(pixels.size());
    for (int32_t y = 0; y < surface.height; ++y) {
        std::memcpy(topDown.data() + rowBytes * static_cast<size_t>(y),
                    pixels.data() + rowBytes * static_cast<size_t>(surface.height - 1 - y), rowBytes);
    }
    zv::platform::presentNativeWindowFrame(surface.window, surface.width, surface.height, topDown.data(), rowBytes);
}

}  // namespace

extern "C" {

EGLBoolean ZvEglShim_ChooseConfig(EGLDisplay dpy, const EGLint* attrib_list, EGLConfig* configs, EGLint config_size,
                                  EGLint* num_config) {
    if (injectedFailure(EglShimCall::ChooseConfig)) {
        return EGL_FALSE;
    }
    if (answerNoConfigs()) {
        if (num_config != nullptr) *num_config = 0;  // `configs` is left as the caller had it
        return EGL_TRUE;
    }
    const std::vector<EGLint> attribs = pbufferAttributes(attrib_list);
    return eglChooseConfig(dpy, attribs.data(), configs, config_size, num_config);
}

EGLBoolean ZvEglShim_GetConfigAttrib(EGLDisplay dpy, EGLConfig config, EGLint attribute, EGLint* value) {
    if (injectedFailure(EglShimCall::GetConfigAttrib)) {
        return EGL_FALSE;
    }
    return eglGetConfigAttrib(dpy, config, attribute, value);
}

EGLContext ZvEglShim_CreateContext(EGLDisplay dpy, EGLConfig config, EGLContext share_context,
                                   const EGLint* attrib_list) {
    if (injectedFailure(EglShimCall::CreateContext)) {
        return EGL_NO_CONTEXT;
    }
    EGLContext context = eglCreateContext(dpy, config, share_context, attrib_list);
    if (context != EGL_NO_CONTEXT) {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.contexts.insert(context);
    }
    return context;
}

EGLBoolean ZvEglShim_DestroyContext(EGLDisplay dpy, EGLContext ctx) {
    t_error = EGL_SUCCESS;
    const EGLBoolean result = eglDestroyContext(dpy, ctx);
    if (result == EGL_TRUE) {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.contexts.erase(ctx);
    }
    return result;
}

EGLSurface ZvEglShim_CreateWindowSurface(EGLDisplay dpy, EGLConfig config, EGLNativeWindowType win,
                                         const EGLint* attrib_list) {
    if (injectedFailure(EglShimCall::CreateWindowSurface)) {
        return EGL_NO_SURFACE;
    }
    auto* window = reinterpret_cast<OHNativeWindow*>(win);
    if (!zv::platform::isNativeWindow(window)) {
        t_error = EGL_BAD_NATIVE_WINDOW;
        return EGL_NO_SURFACE;
    }
    auto& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (const auto& [handle, existing] : s.surfaces) {
            if (existing->window == window) {
                t_error = EGL_BAD_ALLOC;  // a window carries one surface at a time
                return EGL_NO_SURFACE;
            }
        }
    }
    const auto size = zv::platform::nativeWindowSize(window);
    EGLSurface pbuffer = createPbuffer(dpy, config, size.width, size.height);
    if (pbuffer == EGL_NO_SURFACE) {
        return EGL_NO_SURFACE;
    }
    auto surface = std::make_shared<ShimSurface>();
    surface->config = config;
    surface->window = window;
    surface->pbuffer = pbuffer;
    surface->width = size.width;
    surface->height = size.height;
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& [handle, existing] : s.surfaces) {
        if (existing->window == window) {  // another thread was quicker for this window
            t_error = EGL_BAD_ALLOC;
            eglDestroySurface(dpy, pbuffer);
            return EGL_NO_SURFACE;
        }
    }
    s.surfaces.emplace(surface.get(), surface);
    return surface.get();
}

EGLBoolean ZvEglShim_MakeCurrent(EGLDisplay dpy, EGLSurface draw, EGLSurface read, EGLContext ctx) {
    if (injectedFailure(EglShimCall::MakeCurrent)) {
        return EGL_FALSE;
    }
    EGLSurface replaced[2] = {EGL_NO_SURFACE, EGL_NO_SURFACE};
    EGLSurface drawTarget = draw, readTarget = read;
    const std::shared_ptr<ShimSurface> drawShim = findSurface(draw);
    const std::shared_ptr<ShimSurface> readShim = findSurface(read);
    bool ok = drawShim == nullptr || followWindowSize(dpy, *drawShim, drawTarget, replaced[0]);
    if (ok && readShim != nullptr && readShim == drawShim) {
        readTarget = drawTarget;
    } else if (ok && readShim != nullptr) {
        ok = followWindowSize(dpy, *readShim, readTarget, replaced[1]);
    }
    // A surface destroyed on another thread after this point leaves EGL a released pbuffer, which
    // it refuses with EGL_BAD_SURFACE.
    const EGLBoolean result = ok ? eglMakeCurrent(dpy, drawTarget, readTarget, ctx) : EGL_FALSE;
    if (!ok && t_error == EGL_SUCCESS) {
        t_error = EGL_BAD_SURFACE;
    } else if (result != EGL_TRUE && t_error == EGL_SUCCESS) {
        t_error = eglGetError();  // kept: releasing a replaced pbuffer below would clear it
    }
    for (EGLSurface old : replaced) {
        if (old != EGL_NO_SURFACE) {
            eglDestroySurface(dpy, old);  // EGL defers this while another thread has it current
        }
    }
    return result;
}

EGLBoolean ZvEglShim_SwapBuffers(EGLDisplay dpy, EGLSurface surface) {
    if (injectedFailure(EglShimCall::SwapBuffers)) {
        return EGL_FALSE;
    }
    const std::shared_ptr<ShimSurface> shim = findSurface(surface);
    if (shim == nullptr) {
        return eglSwapBuffers(dpy, surface);
    }
    bool destroyed = false;
    const SurfaceView view = viewOf(*shim, destroyed);
    if (destroyed || eglGetCurrentSurface(EGL_DRAW) != view.pbuffer || !zv::platform::isNativeWindow(view.window)) {
        t_error = EGL_BAD_SURFACE;
        return EGL_FALSE;
    }
    presentCurrentFramebuffer(view);
    return eglSwapBuffers(dpy, view.pbuffer);
}

EGLBoolean ZvEglShim_DestroySurface(EGLDisplay dpy, EGLSurface surface) {
    t_error = EGL_SUCCESS;
    std::shared_ptr<ShimSurface> shim;
    {
        auto& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.surfaces.find(surface);
        if (it != s.surfaces.end()) {
            shim = std::move(it->second);
            s.surfaces.erase(it);
        }
    }
    if (shim == nullptr) {
        return eglDestroySurface(dpy, surface);
    }
    EGLSurface pbuffer = EGL_NO_SURFACE;
    {
        std::lock_guard<std::mutex> lock(shim->mutex);
        shim->destroyed = true;
        std::swap(pbuffer, shim->pbuffer);
    }
    // A record still held by a make-current or swap on another thread goes when that call ends.
    return eglDestroySurface(dpy, pbuffer);
}

EGLint ZvEglShim_GetError(void) {
    const EGLint real = eglGetError();
    if (t_error != EGL_SUCCESS) {
        const EGLint own = t_error;
        t_error = EGL_SUCCESS;
        return own;
    }
    return real;
}

}  // extern "C"

namespace zv::platform {

void failEglShimCall(EglShimCall call, EGLint error, int count, int skip) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.plans[static_cast<size_t>(call)] = FailurePlan{skip, count, error};
}

void resetEglShimFailures() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.plans.fill(FailurePlan{});
    s.noConfigs = FailurePlan{};
}

void answerEglShimChooseConfigWithNone(int count, int skip) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.noConfigs = FailurePlan{skip, count, EGL_SUCCESS};
}

int eglShimWindowSurfaceCount() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.surfaces.size());
}

int eglShimContextCount() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.contexts.size());
}

}  // namespace zv::platform
