// The parts of a shape record the input controller reads from its shapes, and the kinds drawn one
// vertex at a time.
#pragma once

#include <cstdint>

#include "drawing/OvShapeTypes.h"

namespace inputparts {

// Every part but the region: a whole record as the others apply it.
constexpr uint16_t kAllButRegion = 0xFFEF;
// Points, style, order, visibility and format version: what a growing stroke's message carries.
constexpr uint16_t kGrowing = 0x22B;
// The visibility alone.
constexpr uint16_t kVisibility = 0x20;

// Polylines and polygons get a vertex per move made with addVertex, and end without a last point.
inline bool isMultistage(OvWbDrawType type) { return type == kOvDrawPolyline || type == kOvDrawPolygon; }

}  // namespace inputparts
