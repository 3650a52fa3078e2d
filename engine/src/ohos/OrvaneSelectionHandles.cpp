/*
 * Finds which handle of a shape's region a point falls on, and moves a handle by a drag offset.
 * hitAnchor places each handle with anchorPoint and tests a square around it, falling back to
 * inRect for the inside. dragRegion moves the edges the handle owns, then uses the inverse
 * helpers, with mirrorsOf for corners, to restore the region's order and rename the handle. No
 * state is kept: the caller passes the region and the anchor in and keeps what comes back.
 */
#include "ohos/OrvaneSelectionHandles.h"

#include <utility>

namespace orvane::overlay {

OvPoint anchorPoint(const OvRectRgn& r, AnchorType anchor) {
  const float midX = (r.left + r.right) / 2;
  const float midY = (r.top + r.bottom) / 2;
  switch (anchor) {
    case kAnchorLeftBottom: return {r.left, r.bottom};
    case kAnchorBottom: return {midX, r.bottom};
    case kAnchorRightBottom: return {r.right, r.bottom};
    case kAnchorRight: return {r.right, midY};
    case kAnchorRightTop: return {r.right, r.top};
    case kAnchorTop: return {midX, r.top};
    case kAnchorLeftTop: return {r.left, r.top};
    case kAnchorLeft: return {r.left, midY};
    case kAnchorLineStart: return {r.left, r.top};
    case kAnchorLineEnd: return {r.right, r.bottom};
    default: return {};
  }
}

bool inAnchorPoint(OvPoint p, float x, float y, float handleSize) {
  const float half = handleSize / 2;
  return p.x >= x - half && p.x <= x + half && p.y >= y - half && p.y <= y + half;
}

bool inRect(OvPoint p, const OvRectRgn& r) {
  return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

AnchorType hitAnchor(OvPoint p, OvWbDrawType type, const OvRectRgn& r, float handleSize) {
  auto hits = [&](AnchorType a) {
    const OvPoint at = anchorPoint(r, a);
    return inAnchorPoint(p, at.x, at.y, handleSize);
  };
  // A line end lies where the left-top or right-bottom box handle lies; testing the ends first
  // makes such a point answer 9 or 10, not 7 or 3.
  if (type == kOvDrawLine || type == kOvDrawArrow) {
    if (hits(kAnchorLineStart)) return kAnchorLineStart;
    if (hits(kAnchorLineEnd)) return kAnchorLineEnd;
  }
  if (type == kOvDrawText) {
    if (hits(kAnchorLeft)) return kAnchorLeft;
    if (hits(kAnchorRight)) return kAnchorRight;
  } else {
    // The first hit wins: when a small region makes handle squares overlap, a point in both
    // answers the one listed earlier.
    for (AnchorType a : {kAnchorLeftTop, kAnchorTop, kAnchorRightTop, kAnchorLeft, kAnchorRight, kAnchorLeftBottom,
                         kAnchorBottom, kAnchorRightBottom})
      if (hits(a)) return a;
  }
  return inRect(p, r) ? kAnchorInside : kAnchorNone;
}

bool inverseLeftRight(OvRectRgn& r, AnchorType& anchor, AnchorType mirrored) {
  if (r.left <= r.right) return false;
  std::swap(r.left, r.right);
  anchor = mirrored;
  return true;
}

bool inverseTopBottom(OvRectRgn& r, AnchorType& anchor, AnchorType mirrored) {
  if (r.top <= r.bottom) return false;
  std::swap(r.top, r.bottom);
  anchor = mirrored;
  return true;
}

bool inverseDiag(OvRectRgn& r, AnchorType& anchor, AnchorType mirrored) {
  if (r.left <= r.right || r.top <= r.bottom) return false;
  std::swap(r.left, r.right);
  std::swap(r.top, r.bottom);
  anchor = mirrored;
  return true;
}

namespace {

// The three mirrors of a corner: across both axes, across the vertical axis, across the horizontal.
struct CornerMirrors {
  AnchorType diag, horizontal, vertical;
};

CornerMirrors mirrorsOf(AnchorType corner) {
  switch (corner) {
    case kAnchorLeftBottom: return {kAnchorRightTop, kAnchorRightBottom, kAnchorLeftTop};
    case kAnchorRightBottom: return {kAnchorLeftTop, kAnchorLeftBottom, kAnchorRightTop};
    case kAnchorRightTop: return {kAnchorLeftBottom, kAnchorLeftTop, kAnchorRightBottom};
    default: return {kAnchorRightBottom, kAnchorRightTop, kAnchorLeftBottom};  // left top
  }
}

}  // namespace

bool dragRegion(OvRectRgn& r, AnchorType& anchor, OvPoint d) {
  switch (anchor) {
    // Line ends are never reordered: left may pass right and top pass bottom, so each end keeps
    // its own coordinates.
    case kAnchorLineStart:
      r.left += d.x;
      r.top += d.y;
      return true;
    case kAnchorLineEnd:
      r.right += d.x;
      r.bottom += d.y;
      return true;
    case kAnchorBottom:
      r.bottom += d.y;
      // Worked case: top 10, bottom 30, d.y -20 gives bottom 10, equal to top, so 9; top now
      // exceeds bottom, the pair swaps to 9 and 10, and the anchor becomes the top handle.
      if (r.bottom == r.top) r.bottom -= 1;
      inverseTopBottom(r, anchor, kAnchorTop);
      return true;
    case kAnchorTop:
      r.top += d.y;
      if (r.top == r.bottom) r.top += 1;
      inverseTopBottom(r, anchor, kAnchorBottom);
      return true;
    case kAnchorRight:
      r.right += d.x;
      if (r.right == r.left) r.right -= 1;
      inverseLeftRight(r, anchor, kAnchorLeft);
      return true;
    case kAnchorLeft:
      r.left += d.x;
      if (r.left == r.right) r.left += 1;
      inverseLeftRight(r, anchor, kAnchorRight);
      return true;
    case kAnchorLeftBottom:
    case kAnchorRightBottom:
    case kAnchorRightTop:
    case kAnchorLeftTop: {
      const bool left = anchor == kAnchorLeftBottom || anchor == kAnchorLeftTop;
      const bool top = anchor == kAnchorRightTop || anchor == kAnchorLeftTop;
      (left ? r.left : r.right) += d.x;
      (top ? r.top : r.bottom) += d.y;
      // The nudge moves left or top whichever corner is dragged: left 10, right 30, right-bottom
      // dragged by d.x -20 gives right 10, left 11, then a swap to 10 and 11 with the anchor left
      // bottom.
      if (r.left == r.right) r.left += 1;
      if (r.top == r.bottom) r.top += 1;
      const CornerMirrors m = mirrorsOf(anchor);
      // Diagonal first: with both pairs crossed, a single-axis helper would fix one pair only. At
      // most one mirror applies per call.
      if (!inverseDiag(r, anchor, m.diag) && !inverseLeftRight(r, anchor, m.horizontal))
        inverseTopBottom(r, anchor, m.vertical);
      return true;
    }
    default: return false;
  }
}

}  // namespace orvane::overlay
