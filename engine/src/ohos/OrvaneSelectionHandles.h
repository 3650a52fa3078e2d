// The selection handles: which handle of a shape's region a point hits, and how a drag
// of that handle changes the region. Plain values; the overlay delegate keeps the state and locks.
#pragma once

#include <cstdint>

#include "drawing/OvGeometry.h"
#include "foundation/OvEnums.h"

// Which part of a selected shape's region a point hits. With the region's midX and midY:
// 1 (left, bottom), 2 (midX, bottom), 3 (right, bottom), 4 (right, midY), 5 (right, top),
// 6 (midX, top), 7 (left, top), 8 (left, midY) are the eight box handles; 9 and 10 the start
// (left, top) and end (right, bottom) of a line or arrow; 11 inside the region (a move).
using AnchorType = int32_t;

enum : AnchorType {
  kAnchorNone = 0,
  kAnchorLeftBottom = 1,
  kAnchorBottom = 2,
  kAnchorRightBottom = 3,
  kAnchorRight = 4,
  kAnchorRightTop = 5,
  kAnchorTop = 6,
  kAnchorLeftTop = 7,
  kAnchorLeft = 8,
  kAnchorLineStart = 9,
  kAnchorLineEnd = 10,
  kAnchorInside = 11,
};

namespace orvane::overlay {

// Where a handle of the region lies; (0, 0) for anchors without a point (0, 11).
OvPoint anchorPoint(const OvRectRgn& rgn, AnchorType anchor);

// True when the point lies within (x, y) ± handleSize / 2 on both axes, bounds included.
bool inAnchorPoint(OvPoint point, float x, float y, float handleSize);
// True when left <= x <= right and top <= y <= bottom.
bool inRect(OvPoint point, const OvRectRgn& rgn);

// What of a shape of the given type and region lies under the point. Lines and arrows test their
// two ends first, then the box handles; text only its left and right handles; every other kind
// the eight box handles; then the inside.
AnchorType hitAnchor(OvPoint point, OvWbDrawType type, const OvRectRgn& rgn, float handleSize);

// Swaps left and right when left > right and then sets `anchor` to `mirrored`; false otherwise.
bool inverseLeftRight(OvRectRgn& rgn, AnchorType& anchor, AnchorType mirrored);
// Likewise for top and bottom.
bool inverseTopBottom(OvRectRgn& rgn, AnchorType& anchor, AnchorType mirrored);
// Swaps both pairs, and sets the anchor, only when both are inverted.
bool inverseDiag(OvRectRgn& rgn, AnchorType& anchor, AnchorType mirrored);

// Moves the handle `anchor` of the region by d. An edge or corner dragged onto its opposite is
// pushed one unit past it; one dragged across is swapped back into order and the anchor becomes
// the mirrored handle, so the rest of the gesture drags that one. Returns false (region unchanged)
// for anchors 0 and 11 and unknown values, which the caller handles (11 moves every selected shape).
bool dragRegion(OvRectRgn& rgn, AnchorType& anchor, OvPoint d);

}  // namespace orvane::overlay
