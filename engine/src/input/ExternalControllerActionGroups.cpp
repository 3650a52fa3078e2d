// Action groups: every gesture that edits shapes opens one, its edits join the current page's
// pending undo group, and its end records that group as one step and sends the final state of
// every shape it touched (or, for the area eraser, splits the clipped shapes). A cancel reverts.
// Work thread, where the undo managers live.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace {
// The end of an object-eraser gesture: its removals' clear message goes out now.
constexpr OrvaneWbDrawEvent kDrawEventObjectEraserEnd = 7;
// The end of an area-eraser gesture: the clipped shapes are split into pen pieces.
constexpr OrvaneWbDrawEvent kDrawEventAreaEraserEnd = 11;
}  // namespace

int COrvaneWbExternalControllerImpl::onShapeActionGroupBegin(OrvaneWbDrawEvent event) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, event] { beginActionGroup(event); })) return 0;
    return beginActionGroup(event);
}

int COrvaneWbExternalControllerImpl::beginActionGroup(OrvaneWbDrawEvent event) {
    if (const auto manager = currentUndo_) manager->onGroupCommandBegin();
    if (event != 0) controller_->onDrawEvent(event);
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    actionChangeMask_ = 0;
    actionGroupShapes_.clear();
    return 0;
}

int COrvaneWbExternalControllerImpl::onShapeActionGroupEnd(OrvaneWbDrawEvent event) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, event] { endActionGroup(event); })) return 0;
    return endActionGroup(event);
}

int COrvaneWbExternalControllerImpl::endActionGroup(OrvaneWbDrawEvent event) {
    if (const auto manager = currentUndo_) manager->onGroupCommandEnd();
    if (event != 0) controller_->onDrawEvent(event);
    RemovedShapes removed;
    std::set<ShapePtr> touched;
    uint16_t mask = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        if (event == kDrawEventObjectEraserEnd && !removed_.empty()) {
            removed = std::move(removed_);
            removed_ = {};
            lastRemovalTime_ = nowNs();
        }
        touched.swap(actionGroupShapes_);
        mask = actionChangeMask_;
        strokeSendTimes_.clear();
    }
    sendRemoved(localUser(), removed);
    if (!touched.empty()) {
        if (event == kDrawEventAreaEraserEnd) {
            splitClippedShapes(touched);
        } else {
            sendGroupFinals(touched, mask);
        }
        ++actionCount_;
    }
    refreshUndoStatus();
    return 0;
}

// A text's final message carries its points instead of its region; from the first text on, the
// shapes after it are sent that way too.
void COrvaneWbExternalControllerImpl::sendGroupFinals(const std::set<ShapePtr>& shapes, uint16_t mask) {
    for (const auto& shape : shapes) {
        OvWbDrawType type = kOvDrawUnknown;
        editShape(shape, [&](IOvShapeObj& s) { s.getType(type); });
        if (type == kOvDrawText) mask = static_cast<uint16_t>((mask & ~kOvInfoRegion) | kOvInfoPoints);
        controller_->sendShapeObjInfo(shape->getShapeId(), readRecord(shape, mask), true);
    }
}

int COrvaneWbExternalControllerImpl::onShapeActionGroupCancel() {
    if (!initialised_) return -8;
    if (handOff([this] { cancelActionGroup(); })) return 0;
    return cancelActionGroup();
}

int COrvaneWbExternalControllerImpl::cancelActionGroup() {
    if (const auto manager = currentUndo_) manager->onGroupCommandCancel();
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        actionGroupShapes_.clear();
        strokeSendTimes_.clear();
    }
    refreshUndoStatus();
    return 0;
}
