#pragma once
// Change of one shape: undo draws and sends the record from before the change, redo the one from
// after it.
#include <memory>

#include "controller/IOrvaneWbController.h"
#include "undo/IOrvaneWbLocalCommand.h"

class COrvaneWbUpdateCommand : public IOrvaneWbLocalCommand {
 public:
  COrvaneWbUpdateCommand(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after,
                         std::shared_ptr<IOrvaneWbController> controller);

  int execute() override;
  int undo() override;
  int updateList(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after) override;

 private:
  std::shared_ptr<IOrvaneWbController> controller_;
  OvShapeID id_;
  OvShapeObjInfo after_;
  OvShapeObjInfo before_;
};
