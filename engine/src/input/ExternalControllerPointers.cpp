// The local laser pointer (sent at most once per 51 ms; the engine's tick sends a held-back last
// point later), the eraser-position marker and the hit test of the host's pointer.
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/FiniteInput.h"

#include "shapes/IOvShapeObj.h"

namespace {
// A laser point this soon after the last sent one is only kept.
constexpr int64_t kLaserSendIntervalNs = 51'000'000;
}  // namespace

int COrvaneWbExternalControllerImpl::onLaserDraw(OvPoint point, bool clear) {
    if (const int refused = editRefusal(clear || inputcheck::finite(point))) return refused;
    if (handOff([this, point, clear] { onLaserDraw(point, clear); })) return 0;
    if (clear) {
        // The default user stands for the local participant.
        controller_->clearLaserShapeObj(orvane::UserID{"0", ""});
        controller_->onShapeUpdated();
        return 0;
    }
    moveLaser(point);
    return 0;
}

void COrvaneWbExternalControllerImpl::moveLaser(OvPoint point) {
    const Nanos now = nowNs();
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        lastLaserPoint_ = point;
        if (now - lastLaserTime_ < kLaserSendIntervalNs) return;
        lastSentLaserPoint_ = point;
        lastLaserTime_ = now;
    }
    controller_->sendLaserResourceInfo(point, false);
}

int COrvaneWbExternalControllerImpl::onEraserPosDraw(OvPoint point, bool clear) {
    if (const int refused = editRefusal(clear || inputcheck::finite(point))) return refused;
    if (handOff([this, point, clear] { onEraserPosDraw(point, clear); })) return 0;
    if (touchScreenMode_ || drawType_ == kOvDrawEraser2) controller_->drawEraserPosShapeObj(point, clear);
    return 0;
}

std::shared_ptr<IOvShapeObj> COrvaneWbExternalControllerImpl::onInShapeRgn(OvPoint point) {
    if (!initialised_ || role_ == kOrvaneRoleViewer || !inputcheck::finite(point)) return nullptr;
    std::shared_ptr<IOvShapeObj> found;
    controller_->findShapeObj(point, true, found);
    return found;
}

OvPoint COrvaneWbExternalControllerImpl::lastLaserPoint() {
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    return lastLaserPoint_;
}
