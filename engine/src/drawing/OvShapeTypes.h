#pragma once
// Enumerations shared by the shape library. All are 32-bit values that travel in records.
#include <cstdint>

// The drawing kinds, order classes, fills, font styles, caps and alignments are shared with the
// message converters and live with them.
#include "foundation/OvEnums.h"

enum OvBlendMode : uint32_t { kOvBlendAdd = 0, kOvBlendMax = 1 };

enum OvPointsFmtVersion : uint32_t { kOvPointsFmtV0 = 0, kOvPointsFmtV1 = 1, kOvPointsFmtLines = 2 };

// Which parts of an OvShapeObjInfo are present or wanted.
enum OvShapeInfoFlag : uint16_t {
  kOvInfoPoints = 0x001,
  kOvInfoStyle = 0x002,
  kOvInfoText = 0x004,
  kOvInfoOrder = 0x008,
  kOvInfoRegion = 0x010,
  kOvInfoVisible = 0x020,
  kOvInfoImage = 0x040,
  kOvInfoMediaInfo = 0x080,
  kOvInfoMediaPlay = 0x100,
  kOvInfoFmtVersion = 0x200,
  kOvInfoClip = 0x400,
};
