// What the input controller reports of the local participant's drawing: the counts of shapes
// drawn and removed per draw type, the freehand path and text counters, and the undo counters of
// the current page.
#pragma once

#include "input/StrokeStats.h"
#include "undo/COrvaneWbLocalCommandManager.h"

struct OrvaneWbExternalControllerStats : StrokeStats {
    OrvaneWbLocalCommandStats undoStats;
};
