// The engine's one window and its render: adding and removing the window, creating, configuring
// and releasing the render, the window's surface, the external render and the opaque rule.
//
// One owner and one order. The window fields (id, handle, recorded surface) change at once on the
// calling thread, under the window mutex, so the host's next call is checked against them. What the
// change means for the render (a render made for the window, the render of a removed window taken
// out of its slot, the surface handed on) is applied on the render change queue, one change at a
// time in the order of the host's calls: at once on the caller when it may run there (the
// worker-thread option off, or the work thread) and nothing is ahead of it, else on the work thread.
// Each change carries the window generation it was asked for, so a render made for a window the
// host has removed since is not kept. A render taken out of its slot is retired: only its
// destruction is put off, to the work thread, and never onto the render's own thread. A render
// setting changed while a render is made reaches it before it is stored (forwardToRender and
// RenderBeingMade.h), or, for a switch only the factory takes, the render is made again.
//
// The window mutex is a leaf, never held while the engine calls the factory, a render, the
// controller or the input controller; the render slot's mutex is taken inside it (to store or take
// the render together with the generation it belongs to) and never the other way round. Every
// other thread reaches the render through render_, and its destruction waits for those calls.
#include "engine/COrvaneWbEngineImpl.h"
#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

#include <sstream>
#include <vector>

namespace {
constexpr int kNotSupported = -7;
constexpr uint32_t kExternalRenderWidth = 1280;
constexpr uint32_t kExternalRenderHeight = 720;
}  // namespace

int COrvaneWbEngineImpl::addWhiteBoardView(std::string id) {
    const EngineCalls::Scope inCall(calls_);
    uint64_t generation = 0;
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
        generation = ++windowGeneration_;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::addWhiteBoardView window " << id;
    return applyRenderChange([this, id, generation] { return createWhiteboardRender(id, generation); });
}

int COrvaneWbEngineImpl::addWhiteBoardView(void* handle) {
    const EngineCalls::Scope inCall(calls_);
    if (handle == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteBoardView window is null";
        return -4;
    }
    uint64_t generation = 0;
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (windowHandle_ != nullptr) {
            const void* kept = windowHandle_;
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::addWhiteBoardView failed. already added view " << kept;
            return -2;
        }
        windowHandle_ = handle;
        generation = ++windowGeneration_;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::addWhiteBoardView window " << handle;
    return applyRenderChange([this, generation] { return createWhiteboardRender("", generation); });
}

int COrvaneWbEngineImpl::applyRenderChange(std::function<int()> change) {
    return renderChanges_.apply(std::move(change), !needSwitchThread());
}

RenderBinding COrvaneWbEngineImpl::renderBinding() {
    return {whiteboardId_, controller_, inputController_, renderProxy_, limitWidth(), limitHeight()};
}

int COrvaneWbEngineImpl::createWhiteboardRender(std::string id, uint64_t generation) {
    // However the creation ends (stored, given up, failed), nothing stays owed and no setter is
    // left waiting for a store.
    struct EndOfMaking {
        COrvaneWbEngineImpl& engine;
        ~EndOfMaking() {
            std::lock_guard<std::mutex> lock(engine.windowMutex_);
            engine.renderBeingMade_.end();
        }
    } endOfMaking{*this};
    const bool forId = !id.empty();
    for (;;) {
        void* window = nullptr;
        RenderSettings settings;
        {
            std::lock_guard<std::mutex> lock(windowMutex_);
            if (generation != windowGeneration_ || windowHandle_ == nullptr) {
                // Removed (and maybe added again) before this change came: that removal, or the new
                // add, follows on the queue.
                return 0;
            }
            window = windowHandle_;
            settings = renderSettings_;
            // From this copy on, a setting that changes is owed to the render made from it.
            renderBeingMade_.begin();
        }
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::createWhiteboardRender window " << window;
        void* handle = forId ? static_cast<void*>(id.data()) : window;
        const OrvaneWbRenderProp prop = makeRenderProp(settings, config_.opaque, aspectRatioSynced_, forId);
        IOrvaneWbRender* render = renderFactory_.create(handle, prop, this);
        if (render == nullptr) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::createWhiteboardRender create render fail";
            return -3;
        }
        liveRenders_.add(render);
        // Configured before other threads can reach it, so no caller sees a half-configured render,
        // and bound to its window (surface, size, touches) only then.
        configureRender(*render, settings, renderBinding());
        if (renderFactory_.bind && renderFactory_.bind(render) != 0) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::createWhiteboardRender bind render fail";
            retiredRenders_.retire(render);
            return -3;
        }
        IOrvaneWbRender* previous = nullptr;
        switch (storeMadeRender(render, generation, prop, forId, previous)) {
            case MadeRender::kStored:
                break;
            case MadeRender::kWindowGone:
                // The host removed the window while the render was made; its removal found no
                // render of this window to take out, so the render is not kept.
                retiredRenders_.retire(render);
                return 0;
            case MadeRender::kSwitchesChanged:
                // The factory's switches cannot change on a made render: it is made again.
                ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::createWhiteboardRender switches changed, "
                                            "render made again";
                retiredRenders_.retire(render);
                continue;
        }
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::createWhiteboardRender OK. window = " << window
                                 << ", render = " << static_cast<const void*>(render);
        retiredRenders_.retire(previous);
        // A surface the host reported before the render existed is its window's: it is handed on now.
        handSurfaceOn();
        if (auto controller = controller_) controller->onRenderStatus(true);
        return 0;
    }
}

COrvaneWbEngineImpl::MadeRender COrvaneWbEngineImpl::storeMadeRender(IOrvaneWbRender* render, uint64_t generation,
                                                                     const OrvaneWbRenderProp& prop, bool forId,
                                                                     IOrvaneWbRender*& previous) {
    for (;;) {
        std::vector<RenderBeingMade::Call> owed;
        {
            std::lock_guard<std::mutex> lock(windowMutex_);
            if (generation != windowGeneration_ || windowHandle_ == nullptr) {
                renderBeingMade_.end();
                return MadeRender::kWindowGone;
            }
            if (makeRenderProp(renderSettings_, config_.opaque, aspectRatioSynced_, forId) != prop) {
                renderBeingMade_.end();
                return MadeRender::kSwitchesChanged;
            }
            owed = renderBeingMade_.take();
            if (owed.empty()) {
                // Nothing owed: stored under the lock the setters hand their calls in under, so a
                // later setter finds it in the slot.
                renderBeingMade_.end();
                previous = render_.exchange(render);
                renderGeneration_ = generation;
                givenSurface_ = {};
                return MadeRender::kStored;
            }
            // Setters on other threads now wait for the store: none can overtake these calls, and
            // only calls made from inside them (on this thread) can be owed after them.
            renderBeingMade_.close();
        }
        // In the order the setters handed them in.
        for (const auto& call : owed) call(*render);
    }
}

bool COrvaneWbEngineImpl::forwardToRender(RenderBeingMade::Call call) {
    bool owed = false;
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        renderBeingMade_.waitWhileClosedElsewhere(lock);
        owed = renderBeingMade_.owe(call);
    }
    const bool used = render_.use(call);
    return owed || used;
}

// removeWhiteBoardView("") matches a window added by handle, whose kept id is empty; with no window
// added nothing matches.
int COrvaneWbEngineImpl::removeWhiteBoardView(std::string id) {
    const EngineCalls::Scope inCall(calls_);
    return removeWindow([&] { return windowHandle_ != nullptr && id == windowId_; }, id);
}

int COrvaneWbEngineImpl::removeWhiteBoardView(void* handle) {
    const EngineCalls::Scope inCall(calls_);
    std::ostringstream shown;
    shown << handle;
    return removeWindow([&] { return windowHandle_ != nullptr && handle == windowHandle_; }, shown.str());
}

int COrvaneWbEngineImpl::removeWindow(const std::function<bool()>& matchesUnderLock, const std::string& shown) {
    uint64_t generation = 0;
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (!matchesUnderLock()) {
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::removeWhiteBoardView invalid window " << shown;
            return -2;
        }
        windowId_.clear();
        windowHandle_ = nullptr;
        recordedSurface_ = {nullptr, ++surfaceGeneration_};
        generation = windowGeneration_;
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::removeWhiteBoardView window " << shown;
    return applyRenderChange([this, generation, shown] {
        releaseWindowRender(generation);
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::releaseWhiteBoardRender OK. window " << shown;
        return 0;
    });
}

IOrvaneWbRender* COrvaneWbEngineImpl::takeRenderOut(uint64_t generation) {
    std::lock_guard<std::mutex> lock(windowMutex_);
    if (generation != kAnyWindow && generation != renderGeneration_) return nullptr;
    renderGeneration_ = 0;
    givenSurface_ = {};
    return render_.exchange(nullptr);
}

void COrvaneWbEngineImpl::releaseWindowRender(uint64_t generation) {
    // Only the render made for this window: one made for a later window stays.
    IOrvaneWbRender* render = takeRenderOut(generation);
    if (render != nullptr) render->uninit();
    if (auto controller = controller_) controller->onRenderStatus(false);
    if (auto input = inputController_) input->onViewClose();
    retiredRenders_.retire(render);
}

int COrvaneWbEngineImpl::releaseWhiteboardRender() {
    if (auto input = inputController_) input->onViewClose();
    retiredRenders_.retire(takeRenderOut(kAnyWindow));
    return 0;
}

void COrvaneWbEngineImpl::destroyRender(IOrvaneWbRender* render) {
    if (const size_t users = render_.usersOnOtherThreads(render)) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::releaseWhiteboardRender waits for " << users
                                 << " calls in progress";
    }
    render_.waitUntilUnused(render);
    liveRenders_.remove(render);
    renderFactory_.destroy(render);
}

void COrvaneWbEngineImpl::destroyExternalRender(IOrvaneWbExternalRender* render) {
    externalRender_.waitUntilUnused(render);
    delete render;
}

void COrvaneWbEngineImpl::releaseRendersAtTeardown() {
    retiredRenders_.retire(takeRenderOut(kAnyWindow));
    if (const size_t left = retiredRenders_.destroyAll()) {
        // Only an engine deleted on a render's own thread gets here (destroyOrvaneWbEngine hands
        // such a teardown to a thread of its own): that render cannot end on its own thread.
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::uninitialize " << left
                                  << " renders cannot be destroyed on their own thread";
    }
    if (IOrvaneWbExternalRender* external = externalRender_.exchange(nullptr)) destroyExternalRender(external);
}

int COrvaneWbEngineImpl::onRenderSurfaceReady(void* surface) {
    const EngineCalls::Scope inCall(calls_);
    if (surface == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceReady surface is null";
        return -4;
    }
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (recordedSurface_.surface != nullptr) {
            const void* kept = recordedSurface_.surface;
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceReady failed. already added view "
                                      << kept;
            return -2;
        }
        recordedSurface_ = {surface, ++surfaceGeneration_};
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceReady surface " << surface;
    return applyRenderChange([this] { return renderSurfaceReady(); });
}

int COrvaneWbEngineImpl::renderSurfaceReady() {
    handSurfaceOn();
    return 0;
}

// The render learns of the window's surface as the host last reported it: a surface reported and
// lost again before this ran never reaches it, and a render that had one it no longer has is told
// so first.
void COrvaneWbEngineImpl::handSurfaceOn() {
    const bool opaque = opaqueNow();
    render_.use([&](IOrvaneWbRender& render) {
        RecordedSurface now, given;
        {
            std::lock_guard<std::mutex> lock(windowMutex_);
            now = recordedSurface_;
            given = givenSurface_;
            givenSurface_ = now;
        }
        if (now.generation == given.generation) return;
        if (given.surface != nullptr) render.onSurfaceDestroyed();
        if (now.surface == nullptr) return;
        render.onSurfaceReady(now.surface);
        render.setOpaque(opaque);
    });
    externalRender_.use([&](IOrvaneWbExternalRender& render) { render.setOpaque(opaque); });
}

int COrvaneWbEngineImpl::onRenderSurfaceDestroyed(void* surface) {
    const EngineCalls::Scope inCall(calls_);
    {
        std::unique_lock<std::mutex> lock(windowMutex_);
        if (surface != recordedSurface_.surface) {
            lock.unlock();
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed invalid surface " << surface;
            return -2;
        }
        recordedSurface_ = {nullptr, ++surfaceGeneration_};
    }
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed surface " << surface;
    return applyRenderChange([this, surface] {
        handSurfaceOn();
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onRenderSurfaceDestroyed OK. surface " << surface;
        return 0;
    });
}

int COrvaneWbEngineImpl::addExternalRender() {
    const EngineCalls::Scope inCall(calls_);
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
    const EngineCalls::Scope inCall(calls_);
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
