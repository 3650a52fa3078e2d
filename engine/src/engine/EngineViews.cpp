// The engine's one window and its render: adding and removing the window, creating, configuring
// and releasing the render, the window's surface, the external render and the opaque rule.
//
// The window mutex guards only the window, surface and kept settings; it is never held while the
// engine calls the factory, the render, the controller or the input controller. Creation and release
// run on the work thread when the call is handed off, so they keep the order of the host's calls.
// Every other thread reaches the render through render_, and the release waits for those calls.
#include "engine/COrvaneWbEngineImpl.h"
#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

#include <sstream>

namespace {
constexpr int kNotSupported = -7;
constexpr uint32_t kExternalRenderWidth = 1280;
constexpr uint32_t kExternalRenderHeight = 720;
}  // namespace

int COrvaneWbEngineImpl::addWhiteBoardView(std::string id) {
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (windowHandle_ != nullptr) {
            const std::string kept = windowId_;
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteBoardView failed. already added view " << kept;
            return -2;
        }
        windowId_ = id;
        windowHandle_ = windowId_.data();
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::addWhiteBoardView window " << id;
    return handOffOrRun([this, id] { return createWhiteboardRender(id); });
}

int COrvaneWbEngineImpl::addWhiteBoardView(void* handle) {
    if (handle == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteBoardView window is null";
        return -4;
    }
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (windowHandle_ != nullptr) {
            const void* kept = windowHandle_;
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteBoardView failed. already added view " << kept;
            return -2;
        }
        windowHandle_ = handle;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::addWhiteBoardView window " << handle;
    return handOffOrRun([this] { return createWhiteboardRender(""); });
}

RenderBinding COrvaneWbEngineImpl::renderBinding() {
    return {whiteboardId_, controller_, inputController_, renderProxy_, limitWidth(), limitHeight()};
}

int COrvaneWbEngineImpl::createWhiteboardRender(std::string id) {
    void* window = nullptr;
    RenderSettings settings;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        window = windowHandle_;
        settings = renderSettings_;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::createWhiteboardRender window " << window;
    const bool forId = !id.empty();
    void* handle = forId ? static_cast<void*>(id.data()) : window;
    IOrvaneWbRender* render =
        renderFactory_.create(handle, makeRenderProp(settings, config_.opaque, aspectRatioSynced_, forId), this);
    if (render == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::createWhiteboardRender create render fail";
        return -3;
    }
    // Configured before other threads can reach it, so no caller sees a half-configured render, and
    // bound to its window (surface, size, touches) only then.
    configureRender(*render, settings, renderBinding());
    if (renderFactory_.bind && renderFactory_.bind(render) != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::createWhiteboardRender bind render fail";
        renderFactory_.destroy(render);
        return -3;
    }
    IOrvaneWbRender* previous = render_.exchange(render);
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::createWhiteboardRender OK. window = " << window
                             << ", render = " << static_cast<const void*>(render);
    if (previous != nullptr) destroyRender(previous);
    if (auto controller = controller_) controller->onRenderStatus(true);
    return 0;
}

// removeWhiteBoardView("") matches a window added by handle, whose kept id is empty; with no window
// added nothing matches.
int COrvaneWbEngineImpl::removeWhiteBoardView(std::string id) {
    return removeWindow([&] { return windowHandle_ != nullptr && id == windowId_; }, id);
}

int COrvaneWbEngineImpl::removeWhiteBoardView(void* handle) {
    std::ostringstream shown;
    shown << handle;
    return removeWindow([&] { return windowHandle_ != nullptr && handle == windowHandle_; }, shown.str());
}

int COrvaneWbEngineImpl::removeWindow(const std::function<bool()>& matchesUnderLock, const std::string& shown) {
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (!matchesUnderLock()) {
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::removeWhiteBoardView invalid window " << shown;
            return -2;
        }
        windowId_.clear();
        windowHandle_ = nullptr;
        surfaceHandle_ = nullptr;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::removeWhiteBoardView window " << shown;
    render_.use([](IOrvaneWbRender& render) { render.uninit(); });
    // The release always goes to the work thread, whatever the worker-thread option says: a host
    // may remove its window from a report made inside a pass, on the render's own thread, and a
    // render is never stopped or destroyed there.
    if (!workThread_.started() || workThread_.inWorkThread()) {
        runReleaseSteps();
        return 0;
    }
    workThread_.post([this, shown] {
        runReleaseSteps();
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::releaseWhiteBoardRender OK. window " << shown;
    });
    return 0;
}

void COrvaneWbEngineImpl::runReleaseSteps() {
    if (auto controller = controller_) controller->onRenderStatus(false);
    releaseWhiteboardRender();
}

int COrvaneWbEngineImpl::releaseWhiteboardRender() {
    if (auto input = inputController_) input->onViewClose();
    if (IOrvaneWbRender* render = render_.exchange(nullptr)) destroyRender(render);
    return 0;
}

void COrvaneWbEngineImpl::destroyRender(IOrvaneWbRender* render) {
    // Released from inside a call made through the slot on this thread (a report that call led to):
    // the call still runs in the render, so the render goes in a later work-thread task.
    if (render_.usedOnThisThread(render) && workThread_.started()) {
        workThread_.post([this, render] { destroyRender(render); });
        return;
    }
    if (const size_t users = render_.usersOnOtherThreads(render)) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::releaseWhiteboardRender waits for " << users
                                 << " calls in progress";
    }
    render_.waitUntilUnused(render);
    renderFactory_.destroy(render);
}

void COrvaneWbEngineImpl::destroyExternalRender(IOrvaneWbExternalRender* render) {
    externalRender_.waitUntilUnused(render);
    delete render;
}

void COrvaneWbEngineImpl::releaseRendersAtTeardown() {
    if (IOrvaneWbRender* render = render_.exchange(nullptr)) destroyRender(render);
    if (IOrvaneWbExternalRender* render = externalRender_.exchange(nullptr)) destroyExternalRender(render);
}

int COrvaneWbEngineImpl::onRenderSurfaceReady(void* surface) {
    if (surface == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceReady surface is null";
        return -4;
    }
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (surfaceHandle_ != nullptr) {
            const void* kept = surfaceHandle_;
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceReady failed. already added view "
                                      << kept;
            return -2;
        }
        surfaceHandle_ = surface;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceReady surface " << surface;
    return handOffOrRun([this] { return renderSurfaceReady(); });
}

int COrvaneWbEngineImpl::renderSurfaceReady() {
    void* surface = nullptr;
    {
        std::lock_guard<std::mutex> lock(windowMutex_);
        surface = surfaceHandle_;
    }
    // Gone again before this ran (destroyed or the window removed): nothing to hand over.
    if (surface == nullptr || !render_.holds()) return 0;
    const bool opaque = opaqueNow();
    render_.use([&](IOrvaneWbRender& render) {
        render.onSurfaceReady(surface);
        render.setOpaque(opaque);
    });
    externalRender_.use([&](IOrvaneWbExternalRender& render) { render.setOpaque(opaque); });
    return 0;
}

int COrvaneWbEngineImpl::onRenderSurfaceDestroyed(void* surface) {
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (surface != surfaceHandle_) {
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed invalid surface " << surface;
            return -2;
        }
        surfaceHandle_ = nullptr;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed surface " << surface;
    const auto tellRender = [this] { render_.use([](IOrvaneWbRender& render) { render.onSurfaceDestroyed(); }); };
    if (!needSwitchThread()) {
        tellRender();
        return 0;
    }
    workThread_.async([this, tellRender, surface] {
        tellRender();
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed OK. surface " << surface;
    });
    return 0;
}

int COrvaneWbEngineImpl::addExternalRender() {
    IOrvaneWbExternalRender* render = renderFactory_.createExternal ? renderFactory_.createExternal() : nullptr;
    if (render == nullptr) return -3;
    render->setWhiteboardId(whiteboardId_);
    render->setController(controller_);
    render->setRenderSize(kExternalRenderWidth, kExternalRenderHeight);
    if (IOrvaneWbExternalRender* previous = externalRender_.exchange(render)) destroyExternalRender(previous);
    setRenderOpaque();
    return 0;
}

int COrvaneWbEngineImpl::removeExternalRender() {
    if (IOrvaneWbExternalRender* render = externalRender_.exchange(nullptr)) destroyExternalRender(render);
    return 0;
}

bool COrvaneWbEngineImpl::opaqueNow() {
    auto controller = controller_;
    return isOpaqueForFileType(config_.opaque, controller ? controller->getCurrentFileType() : kOrvaneFileNormal);
}

void COrvaneWbEngineImpl::setRenderOpaque() {
    const bool opaque = opaqueNow();
    render_.use([&](IOrvaneWbRender& render) { render.setOpaque(opaque); });
    externalRender_.use([&](IOrvaneWbExternalRender& render) { render.setOpaque(opaque); });
}

void COrvaneWbEngineImpl::resetWindow() {
    std::lock_guard<std::mutex> lock(windowMutex_);
    windowId_.clear();
    windowHandle_ = nullptr;
}

int COrvaneWbEngineImpl::refresh() { return kNotSupported; }
int COrvaneWbEngineImpl::addToolboxView(void*) { return kNotSupported; }
int COrvaneWbEngineImpl::removeToolboxView(void*) { return kNotSupported; }
