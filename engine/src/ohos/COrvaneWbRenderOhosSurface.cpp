// The render's surface lifecycle: a surface ready starts the render thread and sets EGL up on it, a
// surface destroyed releases the window surface and stops the thread, uninit and the destructor
// release the GL state; and the steps these run on the render thread.
#include "controller/IOrvaneWbController.h"
#include "foundation/LogMessage.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneEglContext.h"
#include "ohos/OrvaneEglSurface.h"
#include "ohos/OrvaneFrameDrawer.h"

namespace {
constexpr int kInvalidParameter = -4;
constexpr int kSameSurface = 1;
constexpr int kRefusedHere = -2;
}  // namespace

int COrvaneWbRenderOhos::onSurfaceReady(void* window) {
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceReady surface=" << window << "," << getRenderId();
    if (window == nullptr) {
        ORVANE_LOG_THIS(LS_INFO) << "onSurfaceReady, invalid null surface";
        return kInvalidParameter;
    }
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    {
        std::lock_guard<std::mutex> lock(surfaceMutex_);
        if (window_ == window) {
            ORVANE_LOG_THIS(LS_WARNING) << "onSurfaceReady same surface ready " << window;
            return kSameSurface;
        }
        window_ = window;
    }
    // On the render thread itself the thread runs already (a start there is refused).
    if (thread_.start() != 0 && !thread_.running()) return kRefusedHere;
    dropQueuedPasses();  // the start dropped what an earlier surface left queued
    thread_.runCleanup([this] { setUpSurface(); });
    return 0;
}

int COrvaneWbRenderOhos::onSurfaceDestroyed() {
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceDestroyed";
    std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
    {
        std::lock_guard<std::mutex> lock(surfaceMutex_);
        window_ = nullptr;
    }
    dropQueuedPasses();
    thread_.runCleanup([this] {
        ORVANE_LOG_THIS(LS_INFO) << "onSurfaceDestroyed cleanup begin";
        cleanGL();
        surface_->destroy();
        ORVANE_LOG_THIS(LS_INFO) << "onSurfaceDestroyed cleanup end";
    });
    // Joined with the surface mutex free: a set-up still queued takes it to read the window.
    // The clean-up above runs before the thread ends, so the window surface is gone on return;
    // asked on the render thread, the thread cannot end and the answer says so.
    return thread_.stop();
}

void COrvaneWbRenderOhos::uninit() {
    ORVANE_LOG_THIS(LS_INFO) << "uninit";
    thread_.runCleanup([this] {
        ORVANE_LOG_THIS(LS_INFO) << "uninit cleanup begin";
        cleanGL();
        ORVANE_LOG_THIS(LS_INFO) << "uninit cleanup end";
    });
    if (auto input = inputController()) releaseInputCallback(*input);
}

COrvaneWbRenderOhos::~COrvaneWbRenderOhos() {
    // No report reaches this render once the observer is cleared (it waits for reports in flight).
    if (auto c = controller()) releaseObserver(*c);
    {
        std::lock_guard<std::mutex> lifecycle(lifecycleMutex_);
        // The context outlives surface losses, so a stopped thread is started once more to end it
        // where it was made.
        if (!thread_.running() && egl_->hasDisplay()) thread_.start();
        if (thread_.running()) {
            dropQueuedPasses();
            thread_.runAndWait([this] { cleanupEGL(); });
        }
        thread_.stop();
    }
    {
        std::lock_guard<std::mutex> lock(controllerMutex_);
        controller_.reset();
    }
    std::shared_ptr<IOrvaneWbExternalController> input;
    {
        std::lock_guard<std::recursive_mutex> lock(inputMutex_);
        input = std::move(inputController_);
    }
    if (input) releaseInputCallback(*input);
    dropTextBox();
    ORVANE_LOG_THIS(LS_INFO) << "~COrvaneWbRenderOhos end";
}

void COrvaneWbRenderOhos::setUpSurface() {
    setUpRetry_.succeeded();  // a new surface is tried at once
    setUpEgl();
    afterPass(drawPass());  // a failure is tried again by a later pass, not inside this one
}

void COrvaneWbRenderOhos::setUpEgl() {
    void* window = nullptr;
    {
        std::lock_guard<std::mutex> lock(surfaceMutex_);
        window = window_;
    }
    if (egl_->setup()) surface_->create(window);
    // Without a window there is nothing to retry; the next surface sets up again.
    setUpFailed_ = window != nullptr && !(egl_->hasContext() && surface_->exists());
    if (setUpFailed_) {
        setUpRetry_.failed();
    } else {
        setUpRetry_.succeeded();
    }
}

void COrvaneWbRenderOhos::drawProc() {
    // One failed EGL call at set-up would otherwise leave the board blank for the surface's life.
    if (setUpFailed_ && setUpRetry_.due()) {
        ORVANE_LOG_THIS(LS_INFO) << "drawProc retries the egl set-up";
        setUpEgl();
    }
    afterPass(drawPass());
}

OrvaneFrameDrawer::Pass COrvaneWbRenderOhos::drawPass() {
    const auto c = controller();
    return frames_->drawPass(*surface_, c.get(), width_.load(), height_.load());
}

void COrvaneWbRenderOhos::afterPass(OrvaneFrameDrawer::Pass pass) {
    if (pass == OrvaneFrameDrawer::Pass::kShown) {
        setUpRetry_.succeeded();
        return;
    }
    if (pass != OrvaneFrameDrawer::Pass::kNotShown || !hasWindow()) return;
    // A failed set-up has counted itself already; a pass that showed nothing counts here.
    if (!setUpFailed_) setUpRetry_.failed();
    postPassOnce(retryPending_, setUpRetry_.msUntilDue(), [this] { drawProc(); });
}

bool COrvaneWbRenderOhos::hasWindow() {
    std::lock_guard<std::mutex> lock(surfaceMutex_);
    return window_ != nullptr;
}

bool COrvaneWbRenderOhos::cleanGL() {
    const auto c = controller();
    return frames_->cleanGL(*surface_, c.get());
}

bool COrvaneWbRenderOhos::cleanupEGL() {
    ORVANE_LOG_THIS(LS_INFO) << "cleanupEGL begin";
    if (!egl_->hasDisplay()) {
        ORVANE_LOG_THIS(LS_INFO) << "cleanupEGL no display";
        return false;
    }
    cleanGL();
    frames_->dropBackend();  // one cleanGL could not release goes with its context
    surface_->destroy();
    egl_->destroy();
    ORVANE_LOG_THIS(LS_INFO) << "cleanupEGL success";
    return true;
}
