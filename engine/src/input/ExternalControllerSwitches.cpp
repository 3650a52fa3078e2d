// Behaviour switches and the getters the engine and the host read; none of them moves to the
// work thread but auto select, which is read by the completions queued there before it.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "shapes/IOvShapeObj.h"

int COrvaneWbExternalControllerImpl::enableCursorSync(bool on) {
    cursorSync_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableLocalCursorLabel(bool on) {
    localCursorLabel_ = on;
    if (on) return 0;
    // Switching off drops every label put up: the selection labels, then the local one.
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        shapes = activeShapes_;
    }
    for (const auto& shape : shapes) onCursorRemove(shape->getUserId());
    onCursorRemove(localLabelUser());
    return 0;
}

int COrvaneWbExternalControllerImpl::setAutoSelected(bool on) {
    if (!initialised_) return -8;
    if (handOff([this, on] { setAutoSelected(on); })) return 0;
    autoSelect_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableCursorSyncFinalOnly(bool on) {
    cursorSyncFinalOnly_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableDrawSyncFinalOnly(bool on) {
    drawSyncFinalOnly_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableMovePosSync(bool on) {
    movePosSync_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableMultiSelect(bool on) {
    multiSelect_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableShowSelectLabel(bool on) {
    showSelectLabel_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableTouchScreenMode(bool on) {
    touchScreenMode_ = on;
    return 0;
}

int COrvaneWbExternalControllerImpl::enableLowRefreshRate(bool on) {
    lowRefreshRate_ = on;
    return 0;
}

uint32_t COrvaneWbExternalControllerImpl::getActionCount() { return actionCount_; }

// Read on any thread: the current page's availability as the work thread last left it.
int COrvaneWbExternalControllerImpl::getUndoRedoStatus(bool& canUndo, bool& canRedo) {
    if (!initialised_) return 0;
    canUndo = canUndo_;
    canRedo = canRedo_;
    return 0;
}
