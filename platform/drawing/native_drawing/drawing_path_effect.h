// Path effects of pens.
#pragma once

#include "native_drawing/drawing_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Dashes: count interval lengths (on, off, on, off, ...) starting phase units into the pattern.
// Null when intervals is null or count is not a positive even number.
OH_Drawing_PathEffect* OH_Drawing_CreateDashPathEffect(float* intervals, int count, float phase);
void OH_Drawing_PathEffectDestroy(OH_Drawing_PathEffect* effect);

#ifdef __cplusplus
}
#endif
