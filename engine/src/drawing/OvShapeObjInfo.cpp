/*
 * Clears from a record's flags the parts its type cannot carry.
 */
#include "drawing/OvShapeObjInfo.h"

uint16_t ovEffectiveInfoFlags(OvWbDrawType type, uint16_t flags) {
  if (type == kOvDrawText) return static_cast<uint16_t>(flags & ~(kOvInfoStyle | kOvInfoImage));
  return static_cast<uint16_t>(flags & ~kOvInfoText);
}
