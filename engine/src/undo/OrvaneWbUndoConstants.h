#pragma once
// Values the undo commands share.
#include "controller/OrvaneWbControllerTypes.h"
#include "foundation/OvEnums.h"

// Undo results: a command without a controller to work on does nothing.
constexpr int kOrvaneUndoNoController = -5;

// Clear messages sent by undo and redo name the removed shapes by id.
constexpr OrvaneWbClearType kOrvaneUndoClearType = 0;
constexpr OrvaneClearReqType kOrvaneUndoClearByIds = kOrvaneClearUnknown;
