#pragma once
// One local edit that can be reverted and re-applied. The manager keeps them on its two stacks.
#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"

class IOrvaneWbLocalCommand {
 public:
  // Re-applies the edit (redo). 0 on success.
  virtual int execute() = 0;
  // Reverts the edit. 0 on success.
  virtual int undo() = 0;
  // Adds one shape's change to a command that collects several; single-shape commands ignore it.
  virtual int updateList(OvShapeID id, OvShapeObjInfo before, OvShapeObjInfo after) = 0;
  virtual ~IOrvaneWbLocalCommand() = default;
};
