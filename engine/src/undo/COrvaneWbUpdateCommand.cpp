/*
 * Redo and undo run the same two steps on different records: draw the record on the page, then
 * send it as a final object message. Without a controller, both return kOrvaneUndoNoController
 * before touching anything.
 */
#include "undo/COrvaneWbUpdateCommand.h"

#include <utility>

#include "undo/OrvaneWbUndoConstants.h"

COrvaneWbUpdateCommand::COrvaneWbUpdateCommand(OvShapeID id, OvShapeObjInfo before,
                                               OvShapeObjInfo after,
                                               std::shared_ptr<IOrvaneWbController> controller)
    : controller_(std::move(controller)),
      id_(std::move(id)),
      after_(std::move(after)),
      before_(std::move(before)) {}

int COrvaneWbUpdateCommand::execute() {
  if (!controller_) return kOrvaneUndoNoController;
  // after_ carries only the parts in its mask, so an existing shape changes just those parts.
  controller_->drawShapeObj(id_, after_);
  controller_->sendShapeObjInfo(id_, after_, true);
  return 0;
}

int COrvaneWbUpdateCommand::undo() {
  if (!controller_) return kOrvaneUndoNoController;
  controller_->drawShapeObj(id_, before_);
  controller_->sendShapeObjInfo(id_, before_, true);
  return 0;
}

// Every argument is ignored and 0 is returned, since this command covers a single shape.
int COrvaneWbUpdateCommand::updateList(OvShapeID, OvShapeObjInfo, OvShapeObjInfo) { return 0; }
