// setOption and getOption: the row of the option table (EngineOptionTable.h) says the value's size
// and check; the row's action keeps the value and forwards it to the render, the controller and the
// input controller, skipping each that is missing.
//
// Everything runs on the caller's thread without an engine lock, except the two controller calls
// of options 18 and 45, which move to the work thread when the call must. Kept values are written
// under the window mutex (render settings) or the notify-state mutex (limit size) and forwarded with
// no lock held. A render setting is kept first and then forwarded through forwardToRender, which
// also owes the call to a render being made (EngineViews.cpp): so every render the engine stores
// has each setting whose setter returned before. The render calls are kept past the setter's
// return for that, so they capture copies of their values.
#include "engine/COrvaneWbEngineImpl.h"

#include <cstring>

#include "controller/OrvaneWbControllerTypes.h"
#include "engine/EngineOptionTable.h"
#include "engine/LimitSize.h"
#include "engine/SnapshotRegionRatio.h"
#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace {
// The only config_.mode under which setOption accepts kOptionAspectRatio and kOptionWbScalingMode;
// under any other mode both are refused with -4 before anything is kept or forwarded.
constexpr uint32_t kFixedAspectMode = 1;
}  // namespace

// Lives for one apply call and binds the engine to the setOption local it parsed. Each helper
// reports whether its target was there, and a case that returns that result writes its info line
// only when the target was present.
struct COrvaneWbEngineImpl::Options {
    COrvaneWbEngineImpl& engine;
    const OptionValue& value;

    // Runs fn on the controller; false without one.
    template <class Fn>
    bool controller(Fn&& fn) {
        // controller_ is read once into a local, so the check and the call reach the same object
        // even if the member changes meanwhile.
        auto target = engine.controller_;
        if (!target) return false;
        fn(*target);
        return true;
    }
    template <class Fn>
    bool input(Fn&& fn) {
        // The input controller is held through a shared_ptr copy for the length of the call.
        std::shared_ptr<IOrvaneWbExternalController> target = engine.inputController_;
        if (!target) return false;
        fn(*target);
        return true;
    }
    // The result of forwardToRender becomes the info-line decision only in the cases that return
    // it; the other cases ignore it.
    bool render(RenderBeingMade::Call call) { return engine.forwardToRender(std::move(call)); }
    template <class Fn>
    void keep(Fn&& fn) {
        // Only the kept copy is written under the window mutex; every forward happens after the
        // lock is released.
        std::lock_guard<std::mutex> lock(engine.windowMutex_);
        fn(engine.renderSettings_);
    }
    // Options 18 and 45: the controller call moves to the work thread when the call must.
    bool controllerOnWorkThread(void (IOrvaneWbController::*call)(bool)) {
        if (!engine.controller_) return false;
        // The flag and the engine pointer are copied because run may execute on the work thread
        // after setOption has returned and the parsed value is gone. controller_ is read again
        // when run executes, so a controller removed in between is skipped. The method returns
        // true once the call is posted, whether or not it has run yet.
        const bool on = value.flag;
        COrvaneWbEngineImpl* self = &engine;
        const auto run = [self, call, on] {
            if (auto target = self->controller_) ((*target).*call)(on);
        };
        if (engine.needSwitchThread())
            engine.workThread_.async(run);
        else
            run();
        return true;
    }
    bool aspectRatio() {
        auto target = engine.controller_;
        if (!target) return false;
        // The host floats become whole pixels for the render's limit size, while the controller
        // below gets the floats unconverted. For example, 1920.0 by 1080.0 gives the render 1920
        // by 1080 and gives the controller 1920.0f and 1080.0f.
        const uint32_t width = toLimitDimension(value.floats[0]);
        const uint32_t height = toLimitDimension(value.floats[1]);
        {
            // The limit size lives under the notify-state mutex, not the window mutex that guards
            // the render settings.
            std::lock_guard<std::mutex> lock(engine.notifyStateMutex_);
            engine.limitWidth_ = width;
            engine.limitHeight_ = height;
        }
        render([width, height](IOrvaneWbRender& r) { r.setLimitSize(width, height); });
        target->setWhiteboardAspectRatio(value.floats[0], value.floats[1]);
        // This returns false even when the render and the controller were both told, so this
        // option never writes an info line.
        return false;  // no info line
    }

    // The row's action; true when its info line is to be written.
    bool apply(OrvaneEngineOptionType id);
};

bool COrvaneWbEngineImpl::Options::apply(OrvaneEngineOptionType id) {
    using C = IOrvaneWbController;
    using I = IOrvaneWbExternalController;
    using R = IOrvaneWbRender;
    // The flag is read once for every case. For forms other than kBool it stays false and those
    // cases do not use it.
    const bool on = value.flag;
    switch (id) {
        case kOptionUserRole:
            return controller([&](C& c) { c.setUserRole(static_cast<OrvaneRoleType>(value.int32)); });
        case kOptionDownloadTimeout:
            // This is written on the caller's thread with no lock, and no target is told, so the
            // info line is always written.
            uDownloadTimeout = value.uint32;
            return true;
        case kOptionBgRenderMode:
            return controller([&](C& c) { c.setBgRenderMode(value.int32); });
        case kOptionUIResponse:
            keep([&](RenderSettings& s) { s.uiResponse = on; });
            // The setting is kept before the render is told, so a render made in between still
            // starts with the new value.
            return render([on](R& r) { r.enableUIResponse(on); });
        case kOptionAspectRatio:
            return aspectRatio();
        case kOptionWbScalingMode:
            return controller([&](C& c) { c.setWhiteboardScalingMode(static_cast<OrvaneWbScalingMode>(value.int32)); });
        case kOptionWbHFlip:
            return controller([&](C& c) { c.setWhiteboardHFlip(on); });
        case kOptionRenderLocal: {
            keep([&](RenderSettings& s) { s.renderLocal = on; });
            // The info line depends only on whether the controller is present. The render gets the
            // inverse flag: turning local drawing on (true) makes text edits not opaque (false).
            const bool written = controller([&](C& c) { c.enableLocalDrawMode(on); });
            render([on](R& r) { r.setTextEditOpaque(!on); });
            return written;
        }
        case kOptionEnableZoom:
            {
                // The configuration's copy, read only at initialisation; written here by any caller.
                std::lock_guard<std::mutex> lock(engine.windowMutex_);
                // config_ is written under the same window mutex that guards the render settings.
                engine.config_.enableZoom = on;
            }
            return controller([&](C& c) { c.setWhiteboardEnableZoom(on); });
        case kOptionWindowPos:
            // The window rectangle is kept and forwarded, but there is never an info line for it.
            keep([&](RenderSettings& s) { s.windowPos = value.rect; });
            render([rect = value.rect](R& r) { r.setRenderWinPos(rect); });
            return false;  // no info line
        case kOptionWbRatioMode:
            // The ratio mode is kept with the render settings even though only the controller is
            // told now.
            keep([&](RenderSettings& s) { s.ratioMode = value.uint32; });
            return controller([&](C& c) { c.setWhiteboardAspectSizeMode(value.uint32); });
        case kOptionShowDraws:
            return controller([&](C& c) { c.showDraws(on); });
        case kOptionWbWindowShared:
            return controller([&](C& c) { c.setWindowShared(on); });
        case kOptionScaleMoveGesture:
            keep([&](RenderSettings& s) { s.scaleMoveGesture = on; });
            // The render and the controller are both told, and neither one's absence stops the
            // info line.
            render([on](R& r) { r.enableScaleMoveGesture(on); });
            controller([&](C& c) { c.enableScaleMoveGesture(on); });
            return true;
        case kOptionCursorPosSync:
            keep([&](RenderSettings& s) { s.cursorPosSync = on; });
            // The cursor sync goes to the render and the input controller, not to the controller.
            render([on](R& r) { r.enableCursorPosSync(on); });
            input([&](I& i) { i.enableCursorSync(on); });
            return true;
        case kOptionShowRemoteCursor:
            // The flag goes to the controller on the work thread when the engine needs the switch.
            return controllerOnWorkThread(&C::showRemoteCursor);
        case kOptionUIEventForward:
            keep([&](RenderSettings& s) { s.uiEventForward = on; });
            render([on](R& r) { r.enableForwardEvent(on); });
            return true;
        case kOptionWorkerThread:
            // This runs on the caller's thread and always writes the info line.
            engine.setWorkerThreadEnabled(on);
            return true;
        case kOptionLabelAttr:
            // Both halves of the pair are written under one lock, so a render never reads a
            // half-updated pair.
            keep([&](RenderSettings& s) {
                s.labelAttr[0] = value.uints[0];
                s.labelAttr[1] = value.uints[1];
            });
            render([first = value.uints[0], second = value.uints[1]](R& r) { r.setLabelAttr(first, second); });
            return true;
        case kOptionExtView:
            // Only kept; no render or controller is told now.
            keep([&](RenderSettings& s) { s.extView = on; });
            return true;
        case kOptionScalingBase:
            // The controller's presence is ignored here, so the info line is always written.
            controller([&](C& c) { c.setWhiteboardScalingBase(static_cast<OrvaneWbScalingBase>(value.int32)); });
            return true;
        case kOptionLocalCursorLabel:
            input([&](I& i) { i.enableLocalCursorLabel(on); });
            return true;
        case kOptionEnableMultiSelect:
            keep([&](RenderSettings& s) { s.multiSelect = on; });
            // The input controller is told before the render; either one may be missing without
            // effect on the other.
            input([&](I& i) { i.enableMultiSelect(on); });
            render([on](R& r) { r.enableMultiSelect(on); });
            return true;
        case kOptionEnableOfflineMode:
            // This always writes the info line, whatever setOffline does with the flag.
            engine.setOfflineMode(on);
            return true;
        case kOptionCursorPosSyncFinalOnly:
            input([&](I& i) { i.enableCursorSyncFinalOnly(on); });
            return true;
        case kOptionDrawSyncFinalOnly:
            input([&](I& i) { i.enableDrawSyncFinalOnly(on); });
            return true;
        case kOptionEnableSelectLabel:
            input([&](I& i) { i.enableShowSelectLabel(on); });
            return true;
        case kOptionEnableAutoTrackingWindow:
            // Only kept, like the extended view and the render thread options.
            keep([&](RenderSettings& s) { s.autoTrackingWindow = on; });
            return true;
        case kOptionEnableTouchScreenMode:
            return input([&](I& i) { i.enableTouchScreenMode(on); });
        case kOptionSnapshotRgnRatio:
            // Only the first float of the value is used.
            setSnapshotRegionRatio(value.floats[0]);
            return true;
        case kOptionMaxDrawDurationMs:
            // The controller is the input controller; without one, nothing is logged.
            return input([&](I& i) { i.setMaxDrawDuration(value.uint32); });
        case kOptionMaxPathPointNum:
            return input([&](I& i) { i.setMaxPathPointNum(value.uint32); });
        case kOptionMovePosSync:
            return input([&](I& i) { i.enableMovePosSync(on); });
        case kOptionEnableLaserTrail:
            keep([&](RenderSettings& s) { s.laserTrail = on; });
            render([on](R& r) { r.enableLaserTrail(on); });
            return true;
        case kOptionEnableEraseTrail:
            keep([&](RenderSettings& s) { s.eraseTrail = on; });
            render([on](R& r) { r.enableEraseTrail(on); });
            return true;
        case kOptionLocalLowRefreshRate:
            return input([&](I& i) { i.enableLowRefreshRate(on); });
        case kOptionEnableRenderThread:
            keep([&](RenderSettings& s) { s.renderThread = on; });
            return true;
        case kOptionHotZoneSize:
            // Only the first float is passed as the hot zone size.
            return controller([&](C& c) { c.setHotZoneSize(value.floats[0]); });
        case kOptionTouchPointSize:
            return controller([&](C& c) { c.setTouchPointSize(value.uint32); });
        case kOptionEnablePalmEraser2:
            // This flag is also overwritten by kOptionPalmEraserConfig, so the last of the two
            // options set wins.
            keep([&](RenderSettings& s) { s.palmEraser2 = on; });
            render([on](R& r) { r.enablePalmEraser2(on); });
            return true;
        case kOptionEraserSize:
            return input([&](I& i) { i.setEraserSize(value.floats[0]); });
        case kOptionPalmEraserConfig:
            keep([&](RenderSettings& s) {
                // The record's enable flag replaces palmEraser2, so the two kept settings agree.
                // The render gets only the whole record here, with no separate enablePalmEraser2
                // call.
                s.palmEraserConfig = value.palmEraser;
                s.palmEraser2 = value.palmEraser.enable;
            });
            render([record = value.palmEraser](R& r) { r.setPalmEraserConfig(record); });
            return true;
        case kOptionSyncCropSize:
            // This uses the same work-thread path as kOptionShowRemoteCursor.
            return controllerOnWorkThread(&C::syncCropSize);
        default:
            // An id that has a row but no case is accepted, and its info line is skipped.
            return false;
    }
}

// This returns 0 when the value was applied or the id is unknown, and -4 when the value is null,
// the wrong size, barred by the mode or fails its check.
int COrvaneWbEngineImpl::setOption(OrvaneEngineOptionType type, void* value, uint32_t size) {
    const EngineCalls::Scope inCall(calls_);
    const OptionRow* row = findOptionRow(type);
    if (row == nullptr) return 0;  // ids 0, 1, 2 and above 45: accepted without effect
    // Aspect ratio and scaling mode pass only in the fixed aspect mode; every other id passes
    // here.
    const bool modeAllows =
        (type != kOptionAspectRatio && type != kOptionWbScalingMode) || config_.mode == kFixedAspectMode;
    // The value is checked whole before anything is kept or forwarded.
    OptionValue parsed;
    // The size must match the form exactly: a kRect needs 16 bytes, so a 20-byte buffer is
    // refused.
    const bool readable = value != nullptr && size == optionSize(row->form) && modeAllows;
    // The buffer is read only after the null and size checks pass, so no read goes past a short
    // buffer.
    if (readable) parsed = readOptionValue(*row, value);
    if (!readable || !optionValueAcceptable(*row, parsed)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbEngineImpl::setOption " << row->name << ", invalid param";
        return -4;
    }
    // The info line needs both an action that returns true and a row with a suffix.
    if (Options{*this, parsed}.apply(type) && row->suffix != nullptr) {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::setOption " << row->name << row->suffix
                                 << optionValueText(*row, parsed);
    }
    return 0;
}

namespace {

// These four ids are the only ones getOption serves. Any other id returns 0 and leaves the
// caller's buffer untouched.
const char* readableOptionName(OrvaneEngineOptionType type) {
    switch (type) {
        case kOptionCurrentPageNum:
            return "kOptionCurrentPageNum";
        case kOptionTotalPageNum:
            return "kOptionTotalPageNum";
        case kOptionUserRole:
            return "kOptionUserRole";
        case kOptionHotZoneSize:
            return "kOptionHotZoneSize";
        default:
            return nullptr;
    }
}

template <class T>
void writeValue(void* out, T value) {
    // memcpy writes into the caller's bytes whatever their alignment.
    std::memcpy(out, &value, sizeof value);
}

}  // namespace

int COrvaneWbEngineImpl::getOption(OrvaneEngineOptionType type, void* value, uint32_t size) {
    const EngineCalls::Scope inCall(calls_);
    const char* name = readableOptionName(type);
    if (name == nullptr) return 0;
    // One size check serves all four ids, even though they are written as uint32_t, int32_t or
    // float.
    if (value == nullptr || size != sizeof(uint32_t)) {
        ORVANE_LOG_THIS(LS_WARNING) << "COrvaneWbEngineImpl::getOption " << name << ", invalid param";
        return -4;
    }
    auto controller = controller_;
    // Past this point, the controller local keeps the same controller for the switch below.
    if (!controller) return -5;
    switch (type) {
        case kOptionCurrentPageNum:
            writeValue<uint32_t>(value, controller->getCurrentPageNum());
            break;
        case kOptionTotalPageNum:
            writeValue<uint32_t>(value, controller->getTotalPageNum());
            break;
        case kOptionUserRole: {
            const int32_t role = controller->getUserRole();
            writeValue<int32_t>(value, role);
            ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::getOption kOptionUserRole, role = " << role;
            break;
        }
        case kOptionHotZoneSize: {
            // This stays 0 if getHotZoneSize leaves it untouched.
            float hotZone = 0.0f;
            controller->getHotZoneSize(hotZone);
            writeValue<float>(value, hotZone);
            break;
        }
        default:
            break;
    }
    return 0;
}
