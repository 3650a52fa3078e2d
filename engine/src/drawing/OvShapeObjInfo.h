#pragma once
// Complete description of one shape, in board coordinates, with the mask of the parts present.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeParts.h"
#include "drawing/OvShapeTypes.h"
#include "foundation/UserID.h"

struct OvShapeObjInfo {
  OvWbDrawType type = kOvDrawUnknown;
  orvane::UserID user{"0", ""};
  std::string pageId;
  std::vector<float> points;  // x, y pairs
  uint32_t rotation = 0;      // whole degrees
  bool vflip = false;
  bool hflip = false;
  OvShapeObjStyle style;
  OvTextInfo textInfo;
  OvImageInfo imageInfo;
  OvMediaInfo mediaInfo;
  OvMediaPlay mediaPlay;
  OvOrderType order = kOvOrderBg;
  std::string orderTime;
  OvRectRgn rgn;
  bool visible = false;
  OvPointsFmtVersion fmtVersion = kOvPointsFmtV0;
  std::vector<float> clipData;        // x, y pairs of the pieces left after erasing
  std::vector<size_t> clipSegments;   // floats per piece in clipData
  uint16_t flags = 0;                 // OvShapeInfoFlag bits
};

// The flags that count for a record of the given type: text shapes have no style or image part,
// every other kind has no text part.
uint16_t ovEffectiveInfoFlags(OvWbDrawType type, uint16_t flags);
