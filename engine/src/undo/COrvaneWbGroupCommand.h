#pragma once
// One user action that changed several shapes (moving or restyling a selection, pasting, removing
// several shapes). Holds, per shape, its record from before the action and from after it; an empty
// record (mask 0) stands for a shape that did not exist at that moment.
#include <map>
#include <memory>
#include <utility>

#include "controller/IOrvaneWbController.h"
#include "undo/IOrvaneWbLocalCommand.h"

class COrvaneWbGroupCommand : public IOrvaneWbLocalCommand {
 public:
  explicit COrvaneWbGroupCommand(std::shared_ptr<IOrvaneWbController> controller);

  int execute() override;
  int undo() override;
  // Adds one shape's change. A shape changed again within the action keeps, for each part, its
  // state from before the first change that touched that part, and the latest state after.
  int updateList(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after) override;

 private:
  // Brings every shape to one side of its (before, after) pair: a non-empty record is drawn and
  // sent; a shape whose record is empty is removed, and all removals go out in one clear message.
  int apply(bool toAfter);

  std::shared_ptr<IOrvaneWbController> controller_;
  std::map<OvShapeID, std::pair<OvShapeObjInfo, OvShapeObjInfo>> changes_;  // (before, after)
};
