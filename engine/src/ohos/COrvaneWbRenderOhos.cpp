// The render's set-up and bindings: initialisation, controller and input controller, sizes, the
// settings this platform keeps or ignores, the overlay delegate and the change reports.
#include "ohos/COrvaneWbRenderOhos.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "controller/IOrvaneWbController.h"
#include "foundation/LogMessage.h"
#include "ohos/OrvaneEglContext.h"
#include "ohos/OrvaneEglSurface.h"
#include "ohos/OrvaneFrameDrawer.h"
#include "ohos/OrvaneRenderRegistrations.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"
#include "window_manager/oh_display_manager.h"

namespace {

constexpr int kInvalidParameter = -4;
constexpr uint32_t kLaserTool = 18;

int32_t toSide(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

}  // namespace

COrvaneWbRenderOhos::COrvaneWbRenderOhos()
    : egl_(std::make_unique<OrvaneEglContext>(this)),
      surface_(std::make_unique<OrvaneEglSurface>(this, *egl_)),
      frames_(std::make_unique<OrvaneFrameDrawer>(this)),
      thread_(this) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbRenderOhos end";
}

int COrvaneWbRenderOhos::initialize(void* handle, OrvaneWbRenderProp prop, IOrvaneWbRender::Callback* callback) {
    if (handle == nullptr) {
        ORVANE_LOG_THIS(LS_INFO) << "initialize, invalid null window";
        return kInvalidParameter;
    }
    callback_ = callback;
    if ((prop.handleIsId & 1) == 0) {
        // Node mode: the render belongs to the node tree registered under the handle's node id.
        const int result = initializeNodeMode(handle);
        if (result != 0) return result;
    }
    // In XComponent mode the handle is the host's view object; the id comes with
    // registerXComponentCallback.
    // Pixel and virtual-pixel conversions divide by the density: one the display cannot give
    // (a failed query, zero or negative) counts as 160, where the two coincide.
    int32_t dpi = 160;
    OH_NativeDisplayManager_GetDefaultDisplayDensityDpi(&dpi);
    dpi_ = dpi > 0 ? dpi : 160;
    ORVANE_LOG_THIS(LS_INFO) << "initialize dpi " << dpi;
    return 0;
}

int COrvaneWbRenderOhos::registerXComponentCallback(const std::string& id) {
    {
        std::lock_guard<std::mutex> lock(idMutex_);
        renderId_ = id;
    }
    ORVANE_LOG_THIS(LS_INFO) << "registerXComponentCallback " << id;
    return 0;
}

std::string COrvaneWbRenderOhos::getRenderId() {
    std::lock_guard<std::mutex> lock(idMutex_);
    return renderId_;
}

void COrvaneWbRenderOhos::setWhiteboardId(const std::string& id) {
    {
        std::lock_guard<std::mutex> lock(idMutex_);
        whiteboardId_ = id;
    }
    pdfs_.setWhiteboardId(id);
}

std::shared_ptr<IOrvaneWbController> COrvaneWbRenderOhos::controller() {
    std::lock_guard<std::mutex> lock(controllerMutex_);
    return controller_;
}

std::shared_ptr<IOrvaneWbExternalController> COrvaneWbRenderOhos::inputController() {
    std::lock_guard<std::recursive_mutex> lock(inputMutex_);
    return inputController_;
}

void COrvaneWbRenderOhos::setController(std::shared_ptr<IOrvaneWbController> controller) {
    std::shared_ptr<IOrvaneWbController> previous;
    {
        std::lock_guard<std::mutex> lock(controllerMutex_);
        previous = std::exchange(controller_, controller);
    }
    // The controllers are called with no lock of the render held: clearing an observer waits
    // for reports in flight, and a report may come straight back here.
    if (previous) releaseObserver(*previous);
    previous.reset();
    if (!controller) return;
    OrvaneRenderRegistrations::instance().take(controller.get(), this, [&] {
        controller->setObjUpdateObserver([this] { onDrawUpdate(); });
    });
    userRole_ = controller->getUserRole();
    const int32_t width = width_.load(), height = height_.load();
    if (width >= 1 && height >= 1) {
        controller->setWhiteboardViewSize({static_cast<float>(width), static_cast<float>(height)});
    }
}

void COrvaneWbRenderOhos::setExternalController(std::shared_ptr<IOrvaneWbExternalController> inputController) {
    std::shared_ptr<IOrvaneWbExternalController> previous;
    {
        std::lock_guard<std::recursive_mutex> lock(inputMutex_);
        previous = std::exchange(inputController_, inputController);
    }
    // setCallback waits for callbacks in flight, which may need the input mutex: no lock is held.
    if (previous) releaseInputCallback(*previous);
    if (!inputController) return;
    const uint64_t reportsBefore = toolReports_.load();
    OrvaneRenderRegistrations::instance().take(inputController.get(), this, [&] {
        inputController->setCallback(this);
    });
    // The tool and text format chosen before this render was bound (a window added after the pen was
    // picked, or added again) are read once the reports of later changes reach the render. A tool
    // report that came meanwhile is newer than what was read.
    onTextFormatChanged(inputController->getTextFormat());
    const int32_t tool = static_cast<int32_t>(inputController->getDrawType());
    if (toolReports_.load() == reportsBefore && tool != toolType_.load()) applyTool(tool);
}

void COrvaneWbRenderOhos::releaseObserver(IOrvaneWbController& controller) {
    OrvaneRenderRegistrations::instance().release(&controller, this,
                                                  [&] { controller.setObjUpdateObserver({}); });
}

void COrvaneWbRenderOhos::releaseInputCallback(IOrvaneWbExternalController& inputController) {
    OrvaneRenderRegistrations::instance().release(&inputController, this,
                                                  [&] { inputController.setCallback(nullptr); });
}

void COrvaneWbRenderOhos::setRenderSize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return;
    width_ = toSide(width);
    height_ = toSide(height);
    if (auto c = controller()) {
        c->setWhiteboardViewSize({static_cast<float>(width), static_cast<float>(height)});
    }
    ORVANE_LOG_THIS(LS_INFO) << "setRenderSize " << width << "," << height;
}

void COrvaneWbRenderOhos::setLimitSize(uint32_t width, uint32_t height) {
    ORVANE_LOG_THIS(LS_INFO) << "setLiimitSize " << width << "," << height;
}

// Settings this platform's render does not use.
void COrvaneWbRenderOhos::enableScaleMoveGesture(bool) {}
void COrvaneWbRenderOhos::setRenderWinPos(OvRect) {}
void COrvaneWbRenderOhos::setVisible(bool) {}
void COrvaneWbRenderOhos::enableCursorPosSync(bool) {}
void COrvaneWbRenderOhos::enableForwardEvent(bool) {}
void COrvaneWbRenderOhos::setLabelAttr(uint32_t, uint32_t) {}
void COrvaneWbRenderOhos::enableEraseTrail(bool) {}
void COrvaneWbRenderOhos::setTextEditOpaque(bool) {}
void COrvaneWbRenderOhos::enablePalmEraser2(bool) {}
void COrvaneWbRenderOhos::setPalmEraserConfig(OrvanePalmEraserConfig) {}

void COrvaneWbRenderOhos::enableMultiSelect(bool enable) {
    multiSelect_ = enable;
}

void COrvaneWbRenderOhos::enableLaserTrail(bool enable) {
    laserTrail_ = enable;
    label_.call([enable](OrvaneWbLabelRenderDelegate* delegate) { delegate->enableLaserTrail(enable); });
}

int COrvaneWbRenderOhos::setLabelRender(OrvaneWbLabelRenderDelegate* delegate) {
    label_.set(delegate);
    if (delegate != nullptr) {
        delegate->showLaser(static_cast<uint32_t>(drawType_.load()) == kLaserTool);
        delegate->enableLaserTrail(laserTrail_.load());
    }
    ORVANE_LOG_THIS(LS_INFO) << "setLabelRender " << static_cast<const void*>(delegate);
    return 0;
}

// At most one pass of each kind waits on the render thread: the poster sets the kind's flag and
// posts only when it was clear, the pass clears it before it draws, so every change is drawn by
// the pass already queued and a fast sender cannot grow the queue.
void COrvaneWbRenderOhos::postPassOnce(std::atomic<bool>& pending, uint32_t delayMs, std::function<void()> pass) {
    if (pending.exchange(true)) return;
    auto task = [&pending, pass = std::move(pass)] {
        pending = false;
        pass();
    };
    const int posted =
        delayMs == 0 ? thread_.postDrawing(std::move(task)) : thread_.postDrawingAfter(delayMs, std::move(task));
    if (posted != 0) pending = false;
}

void COrvaneWbRenderOhos::onDrawUpdate() {
    frames_->markDirty();
    postPassOnce(passPending_, 0, [this] { drawProc(); });
}

void COrvaneWbRenderOhos::onLabelUpdate() {
    if (nodeMode_.load()) {
        // The label node re-renders itself on the UI thread.
        label_.call([](OrvaneWbLabelRenderDelegate* delegate) { delegate->onDrawUpdate(); });
        return;
    }
    postPassOnce(overlayPending_, 0,
                 [this] { label_.call([](OrvaneWbLabelRenderDelegate* delegate) { delegate->drawCanvas(); }); });
}

void COrvaneWbRenderOhos::dropQueuedPasses() {
    thread_.dropDrawing();
    passPending_ = false;
    overlayPending_ = false;
    retryPending_ = false;
}
