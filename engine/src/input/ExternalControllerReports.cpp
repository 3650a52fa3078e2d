// The whiteboard controller's reports. Each runs on the controller's thread under its observer
// mutex; the cursor reports pass a copy on to the render host's Callback.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "shapes/IOvShapeObj.h"

void COrvaneWbExternalControllerImpl::onCursorAdd(OrvaneCursor cursor) {
    callback_.call([&](Callback& cb) { cb.onCursorAdded(cursor); });
}

void COrvaneWbExternalControllerImpl::onCursorUpdate(OrvaneCursor cursor) {
    callback_.call([&](Callback& cb) { cb.onCursorUpdated(cursor); });
}

void COrvaneWbExternalControllerImpl::onCursorRemove(orvane::UserID user) {
    callback_.call([&](Callback& cb) { cb.onCursorRemoved(user); });
}

void COrvaneWbExternalControllerImpl::onLocalDrawModeChange(bool on) { localDrawMode_ = on; }

void COrvaneWbExternalControllerImpl::onShapeUnselected() {
    callback_.call([](Callback& cb) {
        cb.onForceMultistageShapeEnd();
        cb.onAllShapeUnselected();
    });
}

// The reports below drive page, picture, clear, role and vanishing-pen handling that the stroke,
// selection and page operations of the input controller bring; until they exist there is nothing
// for these reports to update, and they change nothing.
void COrvaneWbExternalControllerImpl::onPageUpdate(const std::string&) {}
void COrvaneWbExternalControllerImpl::onImageCompleted(std::shared_ptr<IOvShapeObj>, OvShapeObjInfo&) {}
void COrvaneWbExternalControllerImpl::onMediaCompleted(std::shared_ptr<IOvShapeObj>, OvShapeObjInfo&) {}
void COrvaneWbExternalControllerImpl::onVanishPenUpdated(std::shared_ptr<IOvShapeObj>) {}
void COrvaneWbExternalControllerImpl::onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>&, bool) {}
void COrvaneWbExternalControllerImpl::onClearPageList(std::vector<std::string>) {}
void COrvaneWbExternalControllerImpl::onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>&) {}
void COrvaneWbExternalControllerImpl::onRoleTypeChange(OrvaneRoleType) {}
