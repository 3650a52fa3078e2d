/*
 * Runs the render's drawing passes and owns the GLES drawing backend. The first pass with a
 * controller makes the backend lazily; cleanGL() or dropBackend() deletes it. A pass checks the
 * dirty flag, makes the context current, has the controller draw its textures and then its shapes,
 * presents, and releases the context. cleanGL() uses the same current-context bracket to free the
 * controller's GL objects and blank the window before it deletes the backend.
 */
#include "ohos/OrvaneFrameDrawer.h"

#include "controller/IOrvaneWbController.h"
#include "drawing/IOvGraphicsDraw.h"
#include "foundation/LogMessage.h"
#include "ohos/OrvaneEglSurface.h"

#define FRAME_LOG(sev) ORVANE_LOG(sev) << "[" << tag_ << "] "

namespace {
// The surface is cleared and presented this many times when the GL state goes, so no buffer of the
// window's chain keeps the old picture.
constexpr int kClearedFrames = 3;
}  // namespace

OrvaneFrameDrawer::OrvaneFrameDrawer(const void* logTag) : tag_(logTag) {}

OrvaneFrameDrawer::~OrvaneFrameDrawer() = default;

IOvGraphicsDraw* OrvaneFrameDrawer::backend() {
    if (!backend_) {
        backend_.reset(CreateOvGraphicsDraw(kOvGraphicsGLES, nullptr));
        // init runs only on a backend that was made; when creation gives null, each later call
        // tries again.
        if (backend_) backend_->init(OvGraphicsConfig{});
    }
    return backend_.get();
}

OrvaneFrameDrawer::Pass OrvaneFrameDrawer::drawPass(OrvaneEglSurface& surface, IOrvaneWbController* controller,
                                                    int width, int height) {
    // The flag is only read here, so a pass that cannot get a context leaves it set for the next
    // one.
    if (!dirty_.load()) {
        FRAME_LOG(LS_INFO) << "drawProc update false";
        return Pass::kUpToDate;
    }
    if (!surface.makeCurrent()) {
        FRAME_LOG(LS_INFO) << "COrvaneWbRenderOhos::drawProc no egl context";
        return Pass::kNotShown;
    }
    dirty_.store(false);
    Pass pass = Pass::kShown;
    if (controller != nullptr) {
        if (IOvGraphicsDraw* draw = backend()) {
            draw->setViewport(0, 0, width, height);
            controller->drawTex(draw);
            controller->draw(draw);
            if (!surface.swap()) {
                FRAME_LOG(LS_WARNING) << "drawProc eglSwapBuffers error " << eglGetError();
                dirty_.store(true);  // nothing was presented: the picture still needs a pass
                pass = Pass::kNotShown;
            }
        }
    }
    // The context is released on every path after a successful makeCurrent, including a failed
    // present.
    surface.release();
    return pass;
}

bool OrvaneFrameDrawer::cleanGL(OrvaneEglSurface& surface, IOrvaneWbController* controller) {
    if (!surface.makeCurrent()) {
        FRAME_LOG(LS_WARNING) << "cleanGL makeCurrent failed " << eglGetError();
        return false;
    }
    // Without a controller or a backend nothing is cleared or presented, but the backend is still
    // reset and the context released.
    if (controller != nullptr && backend_) {
        controller->clearDraw(backend_.get());
        for (int i = 0; i < kClearedFrames; ++i) {
            backend_->cleanDraw();
            backend_->endDraw();
            // Present failures are not checked here; the clean-up counts as done either way.
            surface.swap();
        }
    }
    backend_.reset();
    surface.release();
    FRAME_LOG(LS_INFO) << "cleanGL success";
    return true;
}

void OrvaneFrameDrawer::dropBackend() { backend_.reset(); }
