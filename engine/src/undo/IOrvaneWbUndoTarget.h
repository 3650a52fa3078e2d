#pragma once
// What undo and redo need of the whiteboard controller: change a shape on its page, remove it, send
// the matching object or clear message, and report whether undo and redo are possible. The
// controller implements these operations with the same signatures; the undo commands see nothing
// else of it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

class IOrvaneWbUndoTarget {
 public:
  virtual ~IOrvaneWbUndoTarget() = default;

  // Creates the shape on the page named in the record, or updates it from the parts in the mask.
  virtual int drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) = 0;
  // Sends the record's parts as an object message.
  virtual int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool final) = 0;
  virtual int clearShapeObj(OvShapeID id) = 0;
  // Sends one clear message naming the removed shapes; pageCounts holds, per page id, how many of
  // them were on that page.
  virtual int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType,
                               orvane::UserID user,
                               const std::map<std::string, uint64_t>& pageCounts,
                               const std::vector<OvShapeID>& ids) = 0;
  virtual int onUndoRedoStatus(bool canUndo, bool canRedo) = 0;
};
