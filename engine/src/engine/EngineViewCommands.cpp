// The view transform commands and getters: each runs on the caller's thread with no engine lock,
// answers -5 without a controller and otherwise passes the controller's own answer back (the
// controller refuses numbers it cannot use with -4). Host floats become whole pixels with clamps
// (LimitSize.h); the controller always gets the unconverted values. A view size the controller would
// refuse, or whose layers would pass the pixel budget, is refused (-4) before the render or the
// controller is told.
#include "board/ViewLimits.h"
#include "engine/COrvaneWbEngineImpl.h"
#include "engine/LimitSize.h"
#include "foundation/LogMessage.h"

namespace {
// This is returned whenever checkClearController gives any non-zero answer, whatever that answer
// is.
constexpr int kNoController = -5;
// This is returned only for a view size that fails the side check or the pixel budget; every other
// command leaves number checks to the controller.
constexpr int kInvalidParameter = -4;
}  // namespace

// The order is: controller present, then both sides usable, then pixel budget, then both renders,
// then the controller. A refusal at any step tells no one.
int COrvaneWbEngineImpl::setWhiteboardViewSize(OvSize size) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setWhiteboardViewSize") != 0) return kNoController;
    auto controller = controller_;
    // Checked in full before anyone is told: the render gets only a size the controller takes.
    if (!orvane::isUsableViewSide(size.width) || !orvane::isUsableViewSide(size.height)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::setWhiteboardViewSize invalid size " << size.width << ","
                                  << size.height;
        return kInvalidParameter;
    }
    const uint32_t width = toLimitDimension(size.width);
    const uint32_t height = toLimitDimension(size.height);
    // The budget is judged on the converted whole-pixel sides, not on the host's floats.
    if (!withinViewPixelBudget(width, height)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::setWhiteboardViewSize size " << width << "," << height
                                  << " is over the budget of " << kMaxViewPixels << " pixels";
        return kInvalidParameter;
    }
    // Both renders take the whole-pixel size. The controller gets the original floats, and its
    // answer becomes this method's result.
    render_.use([&](IOrvaneWbRender& render) { render.setRenderSize(width, height); });
    externalRender_.use([&](IOrvaneWbExternalRender& render) { render.setRenderSize(width, height); });
    return controller->setWhiteboardViewSize(size);
}

int COrvaneWbEngineImpl::setWhiteboardViewZoomRatio(float ratio) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setWhiteboardViewZoomRatio") != 0) return kNoController;
    // The ratio is passed unchecked, and the controller's answer, including its -4, is returned as
    // is.
    return controller_->setWhiteboardZoomScale(ratio);
}

int COrvaneWbEngineImpl::setWhiteboardViewZoomRatioWithTranslate(float ratio, float tx, float ty) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setWhiteboardViewZoomRatioWithTranslate") != 0) return kNoController;
    return controller_->setWhiteboardZoomScaleWithCenterTranslate(ratio, tx, ty);
}

int COrvaneWbEngineImpl::updateWhiteboardViewWithOffset(float dx, float dy) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("updateWhiteboardViewWithOffset") != 0) return kNoController;
    // These offsets are converted to whole pixels by toOffsetPixels before the controller sees
    // them.
    return controller_->moveWhiteboardView(toOffsetPixels(dx), toOffsetPixels(dy));
}

int COrvaneWbEngineImpl::updateWhiteboardViewWithScale(float factor, OvPoint center) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("updateWhiteboardViewWithScale") != 0) return kNoController;
    // The factor and centre pass to the controller unconverted.
    return controller_->scaleWhiteboardView(factor, center);
}

int COrvaneWbEngineImpl::focusOnWhiteboardViewPoint(OvPoint point) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("focusOnWhiteboardViewPoint") != 0) return kNoController;
    return controller_->focusWhiteboardView(point.x, point.y);
}

int COrvaneWbEngineImpl::resetWhiteboardToInitPos() {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("resetWhiteboardToInitPos") != 0) return kNoController;
    return controller_->resetWhiteboardToInitPos();
}

int COrvaneWbEngineImpl::setWhiteboardMinScale(float scale) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setWhiteboardMinScale") != 0) return kNoController;
    return controller_->setWhiteboardMinScale(scale);
}

int COrvaneWbEngineImpl::setWhiteboardMaxScale(float scale) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setWhiteboardMaxScale") != 0) return kNoController;
    return controller_->setWhiteboardMaxScale(scale);
}

int COrvaneWbEngineImpl::setViewBaseScale(float scale) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setViewBaseScale") != 0) return kNoController;
    return controller_->setViewBaseScale(scale);
}

int COrvaneWbEngineImpl::setViewBaseScaleWithTranslate(float scale, float tx, float ty) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setViewBaseScaleWithTranslate") != 0) return kNoController;
    return controller_->setViewBaseScaleWithTranslate(scale, tx, ty);
}

int COrvaneWbEngineImpl::setViewBaseMinScale(float factor) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setViewBaseMinScale") != 0) return kNoController;
    return controller_->setViewBaseMinScale(factor);
}

int COrvaneWbEngineImpl::setViewBaseMaxScale(float factor) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("setViewBaseMaxScale") != 0) return kNoController;
    return controller_->setViewBaseMaxScale(factor);
}

// The scale comes back as a pair; the caller gets its first value, 0 when the controller leaves the
// pair untouched.
int COrvaneWbEngineImpl::getWhiteboardViewInfo(OvPoint& offset, OvSize& size, float& scale) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("getWhiteboardViewInfo") != 0) return kNoController;
    // Only the pair's first value is returned: a pair of {1.5, 1.5} gives a scale of 1.5.
    OvPoint pair{0, 0};
    const int result = controller_->getWhiteboardViewInfo(offset, size, pair);
    scale = pair.x;
    return result;
}

int COrvaneWbEngineImpl::getWhiteboardScaleRange(float& min, float& max) {
    const EngineCalls::Scope inCall(calls_);
    // On -5 the caller's min and max keep whatever they held.
    if (checkClearController("getWhiteboardScaleRange") != 0) return kNoController;
    return controller_->getWhiteboardScaleRange(min, max);
}

int COrvaneWbEngineImpl::getWhiteboardInitPos(OvPoint& position, float& scale) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("getWhiteboardInitPos") != 0) return kNoController;
    // The same pair handling as getWhiteboardViewInfo: the scale is the pair's first value, or 0
    // when the controller leaves the pair untouched.
    OvPoint pair{0, 0};
    const int result = controller_->getWhiteboardInitPos(position, pair);
    scale = pair.x;
    return result;
}

int COrvaneWbEngineImpl::getViewBaseScaleRange(float& min, float& max) {
    const EngineCalls::Scope inCall(calls_);
    if (checkClearController("getViewBaseScaleRange") != 0) return kNoController;
    // The controller's answer and range pass back unchanged.
    return controller_->getViewBaseScaleRange(min, max);
}
