/*
 * Implements the creation step: execute draws the stored shape record and sends it with the flag
 * true, and undo removes the shape locally, then sends a clear-by-ids message naming its page with
 * a count of 1. Both return the no-controller code when the controller is empty.
 */
#include "undo/COrvaneWbCreateCommand.h"

#include <utility>

#include "undo/OrvaneWbUndoConstants.h"

COrvaneWbCreateCommand::COrvaneWbCreateCommand(OvShapeID id, OvShapeObjInfo info,
                                               std::shared_ptr<IOrvaneWbController> controller)
    : controller_(std::move(controller)), id_(std::move(id)), info_(std::move(info)) {}

int COrvaneWbCreateCommand::execute() {
  if (!controller_) return kOrvaneUndoNoController;
  controller_->drawShapeObj(id_, info_);
  controller_->sendShapeObjInfo(id_, info_, true);
  return 0;
}

int COrvaneWbCreateCommand::undo() {
  if (!controller_) return kOrvaneUndoNoController;
  controller_->clearShapeObj(id_);
  controller_->sendClearObjInfo(kOrvaneUndoClearType, kOrvaneUndoClearByIds, info_.user,
                                {{info_.pageId, 1}}, {id_});
  return 0;
}

// A creation step keeps its first record; later changes are ignored.
int COrvaneWbCreateCommand::updateList(OvShapeID, OvShapeObjInfo, OvShapeObjInfo) { return 0; }
