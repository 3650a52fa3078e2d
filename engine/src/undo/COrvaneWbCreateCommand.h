#pragma once
// Creation of one shape: undo removes it and sends a clear message, redo draws and sends the
// complete record again.
#include <memory>

#include "controller/IOrvaneWbController.h"
#include "undo/IOrvaneWbLocalCommand.h"

class COrvaneWbCreateCommand : public IOrvaneWbLocalCommand {
 public:
  COrvaneWbCreateCommand(OvShapeID id, OvShapeObjInfo info,
                         std::shared_ptr<IOrvaneWbController> controller);

  int execute() override;
  int undo() override;
  int updateList(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after) override;

 private:
  std::shared_ptr<IOrvaneWbController> controller_;
  OvShapeID id_;
  OvShapeObjInfo info_;  // complete record of the created shape
};
