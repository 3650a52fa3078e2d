// The local pointer as a remote cursor (throttled) and as a local cursor label, the withdrawal
// of a cursor that stopped moving, the re-send of the last laser point, and closing the view.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "foundation/LogMessage.h"
#include "shapes/IOvShapeObj.h"

namespace {

// A non-final position this soon after the last one is not sent.
constexpr int64_t kCursorSendIntervalNs = 50'999'999;
// An unforced withdrawal acts only after the cursor rested longer than this.
constexpr int64_t kCursorClearDelayNs = 2'999'999'999;
// The last laser point is sent again only when the laser input rested at least this long.
constexpr int64_t kLaserCheckIntervalNs = 1'001'000'000;

// The local label sits below the pointer for the text and polygon cursors.
float labelOffset(OrvaneCursorType type) {
    switch (type) {
        case kOrvaneCursorText: return 24.0f;
        case kOrvaneCursorPolygon: return 12.0f;
        default: return 0.0f;
    }
}

}  // namespace

int COrvaneWbExternalControllerImpl::onCursorPos(OvPoint point, bool finalState, OrvaneAlign align) {
    if (!initialised_) return -8;
    if (localCursorLabel_ && drawType_ != kOvDrawUnknown && finalState) showLocalLabel(point, align);
    if (cursorFiltered(finalState)) return 1;
    // Only the sending step moves to the work thread: the label has been shown here already.
    if (handOff([this, point, finalState, align] { sendCursorPos(point, finalState, align); })) return 0;
    sendCursorPos(point, finalState, align);
    return 0;
}

void COrvaneWbExternalControllerImpl::showLocalLabel(OvPoint point, OrvaneAlign align) {
    OrvaneCursor label;
    label.user = localLabelUser();
    {
        std::lock_guard<std::mutex> lock(userMutex_);
        label.name = userName_;
    }
    label.x = point.x;
    label.y = point.y + labelOffset(cursorType_);
    label.type = kOrvaneCursorNone;
    label.color = lineColor();
    label.align = align;
    onCursorUpdate(label);
    lastCursorTime_ = nowNs();
}

bool COrvaneWbExternalControllerImpl::cursorFiltered(bool finalState) const {
    if (!cursorSync_) return true;
    if (cursorSyncFinalOnly_ && !finalState) return true;
    return !movePosSync_ && cursorType_ == kOrvaneCursorSelect;
}

void COrvaneWbExternalControllerImpl::sendCursorPos(OvPoint point, bool finalState, OrvaneAlign align) {
    const Nanos now = nowNs();
    if (!finalState && now - lastCursorTime_ <= kCursorSendIntervalNs) return;
    lastCursorTime_ = now;
    cursorShown_ = true;
    controller_->sendCursorResourceInfo(cursorType_, point, lineColor(), finalState, align);
}

int COrvaneWbExternalControllerImpl::onCursorClear(bool force) {
    if (!initialised_) return -8;
    if (!force && nowNs() - lastCursorTime_ <= kCursorClearDelayNs) return 0;
    // The exchange makes one withdrawal of a shown cursor, whichever thread gets here first.
    if (cursorShown_.exchange(false)) controller_->sendClearCursor();
    if (localCursorLabel_) onCursorRemove(localLabelUser());
    return 0;
}

int COrvaneWbExternalControllerImpl::onLaserCheck() {
    if (!initialised_) return -8;
    if (nowNs() - lastLaserTime_ < kLaserCheckIntervalNs || drawType_ != kOvDrawLaserImage) return 0;
    OvPoint point;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        if (lastLaserPoint_.x == lastSentLaserPoint_.x && lastLaserPoint_.y == lastSentLaserPoint_.y) return 0;
        lastSentLaserPoint_ = lastLaserPoint_;
        point = lastLaserPoint_;
    }
    ORVANE_LOG_THIS(LS_INFO) << "onLaserCheck";
    controller_->sendLaserResourceInfo(point, true);
    return 0;
}

int COrvaneWbExternalControllerImpl::onViewClose() {
    if (!initialised_) return -8;
    if (handOff([this] { onViewClose(); })) return 0;
    std::list<std::shared_ptr<IOvShapeObj>> hidden;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        hidden.swap(pendingHide_);
    }
    for (const auto& shape : hidden) editShape(shape, [](IOvShapeObj& s) { s.setRenderable(false); });
    return 0;
}

OvColor COrvaneWbExternalControllerImpl::lineColor() {
    std::lock_guard<std::mutex> lock(toolMutex_);
    return toolStyle_.lineColor;
}
