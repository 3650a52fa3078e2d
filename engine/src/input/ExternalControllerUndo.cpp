// Undo and redo of the local participant's own edits, one history per page. The managers have no
// lock and call the controller, so they are used on the work thread only; the availability that
// other threads read is copied into atomics after each change.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "undo/COrvaneWbLocalCommandManager.h"

int COrvaneWbExternalControllerImpl::undo() { return undoOrRedo(true); }

int COrvaneWbExternalControllerImpl::redo() { return undoOrRedo(false); }

int COrvaneWbExternalControllerImpl::undoOrRedo(bool isUndo) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, isUndo] { undoOrRedo(isUndo); })) return 0;
    flushAndClearActive();
    if (const auto manager = currentUndo_) {
        if (isUndo) {
            manager->undo();
        } else {
            manager->redo();
        }
    }
    refreshUndoStatus();
    ++actionCount_;
    return 0;
}

void COrvaneWbExternalControllerImpl::recordCreate(const OvShapeID& id, const OvShapeObjInfo& record) {
    if (const auto manager = currentUndo_) manager->onCreateCommandDone(id, record);
    refreshUndoStatus();
}

void COrvaneWbExternalControllerImpl::recordUpdate(const OvShapeID& id, const OvShapeObjInfo& before,
                                                   const OvShapeObjInfo& after) {
    if (const auto manager = currentUndo_) manager->onUpdateCommandDone(id, before, after);
    refreshUndoStatus();
}

// Each page keeps its history for as long as the input controller lives.
void COrvaneWbExternalControllerImpl::switchUndoManager(const std::string& pageId) {
    auto& manager = undoManagers_[pageId];
    if (!manager) manager = std::make_shared<COrvaneWbLocalCommandManager>(controller_);
    currentUndo_ = manager;
    refreshUndoStatus();
}

void COrvaneWbExternalControllerImpl::refreshUndoStatus() {
    const auto manager = currentUndo_;
    canUndo_ = manager && manager->canUndo();
    canRedo_ = manager && manager->canRedo();
}

// Reported on the thread that switched the page, which may be the host's: the manager changes on
// the work thread, in order with the edits queued there.
void COrvaneWbExternalControllerImpl::onPageUpdate(const std::string& pageId) {
    if (!handOff([this, pageId] { switchUndoManager(pageId); })) switchUndoManager(pageId);
    callback_.call([](Callback& cb) {
        cb.onForceMultistageShapeEnd();
        cb.onAllShapeUnselected();
        cb.onCursorRemoved(localLabelUser());
    });
}

int COrvaneWbExternalControllerImpl::clearHistory() {
    if (!initialised_) return -8;
    if (handOff([this] { clearHistory(); })) return 0;
    if (const auto manager = currentUndo_) {
        manager->clearUndoCommand();
        manager->clearRedoCommand();
    }
    refreshUndoStatus();
    controller_->onUndoRedoStatus(false, false);
    clearActiveShape();
    callback_.call([](Callback& cb) { cb.onAllShapeUnselected(); });
    return 0;
}

// Recorded by the controller for its next drawing pass.
int COrvaneWbExternalControllerImpl::snapshot(OrvaneSnapshotMode mode, std::string path) {
    if (!initialised_) return -8;
    if (handOff([this, mode, path] { snapshot(mode, path); })) return 0;
    return controller_->snapshot(mode, path);
}
