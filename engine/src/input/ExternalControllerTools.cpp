// The current tool (with what entering and leaving the laser and the area eraser takes), the area
// eraser's width and the stamps, which the controller keeps.
#include <cmath>

#include "foundation/LogMessage.h"
#include "foundation/MessageVocabulary.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "shapes/IOvShapeObj.h"

// Runs on the caller's thread. A stroke still open is finished on the work thread, after its
// moves and end queued there, as a selection does; the flush records for undo.
int COrvaneWbExternalControllerImpl::setDrawType(OvWbDrawType type) {
    if (!initialised_) return -8;
    ORVANE_LOG(LS_INFO) << "COrvaneWbExternalControllerImpl::setDrawType " << type;
    const OvWbDrawType current = drawType_;
    if (current == type) return 0;
    if (current == kOvDrawLaserImage) {
        onLaserDraw({0, 0}, true);
    } else if (type == kOvDrawLaserImage) {
        controller_->sendClearCursor();
    }
    if (type == kOvDrawEraser2) {
        float hotZone = savedHotZoneSize_;
        controller_->getHotZoneSize(hotZone);
        savedHotZoneSize_ = hotZone;
        controller_->setHotZoneSize(eraserSize_);
    } else if (current == kOvDrawEraser2) {
        controller_->setHotZoneSize(savedHotZoneSize_);
    }
    bool stroke = false;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        stroke = strokeInProgress_;
    }
    if (stroke) {
        runOnWorkThread([this] { flushAndClearActive(); });
    } else {
        flushAndClearActive();
    }
    cursorType_ = orvane::toCursorType(type);
    // Stored before it is reported: a render bound while the report is made reads the new tool.
    drawType_ = type;
    callback_.call([type](Callback& cb) { cb.onShapeDrawTypeChanged(type); });
    return 0;
}

// The area eraser clips with the controller's hot-zone size as its width; the size from before
// the eraser was chosen stays saved, so leaving it restores that.
int COrvaneWbExternalControllerImpl::setEraserSize(float size) {
    if (!std::isfinite(size) || size < 0) return 0;
    eraserSize_ = size;
    if (drawType_ == kOvDrawEraser2 && controller_) controller_->setHotZoneSize(size);
    return 0;
}

int COrvaneWbExternalControllerImpl::addStamp(std::string stampId, std::string path, bool resizable) {
    if (!initialised_) return -8;
    if (handOff([this, stampId, path, resizable] { addStamp(stampId, path, resizable); })) return 0;
    if (!controller_) return -5;
    controller_->addStamp(std::move(stampId), std::move(path), resizable);
    return 0;
}

int COrvaneWbExternalControllerImpl::setStamp(std::string stampId) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, stampId] { setStamp(stampId); })) return 0;
    if (!controller_) return -5;
    controller_->setStamp(std::move(stampId));
    return 0;
}

OvWbDrawType COrvaneWbExternalControllerImpl::getDrawType() {
    return role_ == kOrvaneRoleViewer ? kOvDrawUnknown : drawType_.load();
}
