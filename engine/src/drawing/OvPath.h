#pragma once
// Path commands and flattened path points of the drawers.
#include <cstdint>

#include "drawing/OvGeometry.h"

enum OvPathType : uint32_t {
  kOvPathMoveTo = 0,
  kOvPathLineTo = 1,
  kOvPathQuadTo = 2,
  kOvPathCubicTo = 3,
  kOvPathClose = 4,
};

// One path command; points a command does not need are 0.
struct OvPath {
  uint32_t type = kOvPathMoveTo;
  OvPoint p;
  OvPoint c1;
  OvPoint c2;
};

// Flags of a flattened point.
enum OvPathPointFlag : uint8_t {
  kOvPtCorner = 0x01,
  kOvPtLeft = 0x02,
  kOvPtBevel = 0x04,
  kOvPtInnerBevel = 0x08,
  kOvPtPieceStart = 0x10,
  kOvPtPieceEnd = 0x20,
};

struct OvPathPoint {
  float x = 0, y = 0;
  float dx = 0, dy = 0;    // unit direction to the next point
  float dmx = 0, dmy = 0;  // join extrusion vector
  float len = 0;           // distance to the next point
  uint8_t flags = 0;
  uint8_t erased = 0;      // set by the erasers
  int16_t extra = 0;
};
