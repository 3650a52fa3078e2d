// The whiteboard controller's reports. Each runs on the controller's thread under its observer
// mutex; the cursor reports pass a copy on to the render host's Callback.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "evloop/EventLoop.h"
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

// A viewer may not edit: its unfinished stroke is finished and the selection dropped, on the
// work loop, since this report may come while another thread holds the edit lock.
void COrvaneWbExternalControllerImpl::onRoleTypeChange(OrvaneRoleType role) {
    role_ = role;
    if (role == kOrvaneRoleViewer) {
        const bool posted = loop_.call([this](evloop::EventLoop& loop) { loop.post([this] { flushAndClearActive(); }); });
        if (!posted) flushAndClearActive();
    }
    callback_.call([role](Callback& cb) { cb.onRoleTypeChanged(role); });
}
