// The controller's clear reports: shapes cleared (locally or on request) leave the selection;
// pages cleared by another participant lose their undo history; a clear the local participant
// asked for becomes one undo step that puts the shapes back.
#include <algorithm>

#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace {
bool neverPlaced(const OvShapeObjInfo& record) { return record.type == kOvDrawImage && record.imageInfo.url.empty(); }
}  // namespace

// Reported on the thread that cleared, with no controller lock held. The edit lock is held only
// to move the cleared shapes out of the active list, with nothing called inside, so this handler
// never waits on a thread that holds the edit lock while it calls the controller or the host.
void COrvaneWbExternalControllerImpl::onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes,
                                                       bool all) {
    std::vector<ShapePtr> cleared;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        const auto kept = std::stable_partition(activeShapes_.begin(), activeShapes_.end(), [&](const ShapePtr& active) {
            return std::find(shapes.begin(), shapes.end(), active) == shapes.end();
        });
        cleared.assign(kept, activeShapes_.end());
        activeShapes_.erase(kept, activeShapes_.end());
    }
    const bool labels = localCursorLabel_ || showSelectLabel_;
    for (const auto& shape : cleared) {
        orvane::UserID creator;
        editShape(shape, [&](IOvShapeObj& s) {
            s.setRenderable(false);
            creator = s.getUserId();
        });
        if (labels) onCursorRemove(creator);
    }
    callback_.call([&](Callback& cb) { cb.onClearCompleted(cleared, all); });
}

// The undo managers live on the work thread: a report from elsewhere moves there.
void COrvaneWbExternalControllerImpl::onClearPageList(std::vector<std::string> pageIds) {
    ORVANE_LOG_THIS(LS_INFO) << "onClearPageList " << pageIds.size();
    if (handOff([this, pageIds] { clearPageHistories(pageIds); })) return;
    clearPageHistories(pageIds);
}

void COrvaneWbExternalControllerImpl::clearPageHistories(const std::vector<std::string>& pageIds) {
    for (const auto& pageId : pageIds) {
        const auto found = undoManagers_.find(pageId);
        if (found == undoManagers_.end()) continue;
        found->second->clearUndoCommand();
        found->second->clearRedoCommand();
    }
    refreshUndoStatus();
    if (controller_) controller_->onUndoRedoStatus(false, false);
}

void COrvaneWbExternalControllerImpl::onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) {
    ORVANE_LOG_THIS(LS_INFO) << "onClearObjects " << shapes.size();
    if (handOff([this, shapes] { recordClearedObjects(shapes); })) return;
    recordClearedObjects(shapes);
}

// Vanishing pens fade away by themselves: undo does not bring them back. Nor does it bring back a
// picture whose download had not ended (it has no picture URL yet): it was never placed nor sent,
// and a clear of nothing else records no step.
void COrvaneWbExternalControllerImpl::recordClearedObjects(const std::vector<ShapePtr>& shapes) {
    const auto manager = currentUndo_;
    if (!manager) return;
    manager->onGroupCommandBegin();
    for (const auto& shape : shapes) {
        const OvShapeObjInfo record = readRecord(shape, inputparts::kAllButRegion);
        if (record.type == kOvDrawVanishingPen || neverPlaced(record)) continue;
        manager->onGroupCommandUpdate(shape->getShapeId(), record, OvShapeObjInfo{});
    }
    manager->onGroupCommandEnd();
    refreshUndoStatus();
}
