/*
 * Compares, tests and combines rectangles, and picks a texture-coordinate table for a rotation or
 * flip mode. Equality allows a gap below kMathEpsilon per component, and the contains and
 * intersect tests count points on an edge as inside.
 */
#include "math/Geometry.h"

#include <algorithm>
#include <cmath>

namespace FennoBeauty {

bool Size::equals(const Size& s) const {
  return std::fabs(width - s.width) < kMathEpsilon && std::fabs(height - s.height) < kMathEpsilon;
}

bool Rect::equals(const Rect& rect) const {
  // The origin goes through Vec2's own equals; the size uses the same strict epsilon test as
  // Size::equals.
  return origin.equals(rect.origin) && std::fabs(size.width - rect.size.width) < kMathEpsilon &&
         std::fabs(size.height - rect.size.height) < kMathEpsilon;
}

bool Rect::containsPoint(const Vec2& p) const {
  // Closed bounds, so a point on an edge is inside; with a negative width getMinX exceeds getMaxX
  // and no x passes.
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  // Only a gap on some axis separates the two; rectangles sharing just an edge count as
  // intersecting.
  return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
           r.getMaxY() < getMinY());
}

bool Rect::intersectsCircle(const Vec2& center, float radius) const {
  const float w = size.width / 2, h = size.height / 2;
  const float dx = std::fabs(center.x - (origin.x + w));
  const float dy = std::fabs(center.y - (origin.y + h));
  // Example: rect (0, 0, 4, 2) gives w = 2, h = 1; a circle at (5, 1) with radius 1 has dx = 3, dy
  // = 0, passes here and is accepted next because dy <= h, touching the edge x = 4.
  if (dx > radius + w || dy > radius + h) return false;
  if (dx <= w || dy <= h) return true;
  // Reached only with the centre beyond a corner on both axes: compares its squared distance to
  // that corner with the squared radius.
  return (dx - w) * (dx - w) + (dy - h) * (dy - h) <= radius * radius;
}

void Rect::merge(const Rect& r) {
  // Takes min and max as stored, whereas unionWithRect orders each rect's edges first.
  const float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
  const float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
  setRect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::unionWithRect(const Rect& r) const {
  auto ordered = [](const Rect& rect, float& l, float& rr, float& b, float& t) {
    // Orders each rect's edges, so Rect(4, 0, -2, 1) is read as x from 2 to 4.
    l = std::min(rect.getMinX(), rect.getMaxX());
    rr = std::max(rect.getMinX(), rect.getMaxX());
    b = std::min(rect.getMinY(), rect.getMaxY());
    t = std::max(rect.getMinY(), rect.getMaxY());
  };
  float l1, r1, b1, t1, l2, r2, b2, t2;
  ordered(*this, l1, r1, b1, t1);
  ordered(r, l2, r2, b2, t2);
  const float l = std::min(l1, l2), b = std::min(b1, b2);
  return Rect(l, b, std::max(r1, r2) - l, std::max(t1, t2) - b);
}

namespace {
const float noRotationTextureCoordinates[] = {0, 0, 1, 0, 0, 1, 1, 1};
const float rotateRightTextureCoordinates[] = {1, 0, 1, 1, 0, 0, 0, 1};
const float rotate180TextureCoordinates[] = {1, 1, 0, 1, 1, 0, 0, 0};
const float rotateLeftTextureCoordinates[] = {0, 1, 0, 0, 1, 1, 1, 0};
const float verticalFlipTextureCoordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
const float horizontalFlipTextureCoordinates[] = {1, 0, 0, 0, 1, 1, 0, 1};
const float rotateRightVerticalFlipTextureCoordinates[] = {0, 0, 0, 1, 1, 0, 1, 1};
const float rotateRightHorizontalFlipTextureCoordinates[] = {1, 1, 1, 0, 0, 1, 0, 0};
// This table and the next repeat the horizontal and vertical flip tables, and each rotate-left
// flip table repeats a rotate-right one with the other flip.
const float rotate180VerticalFlipTextureCoordinates[] = {1, 0, 0, 0, 1, 1, 0, 1};
const float rotate180HorizontalFlipTextureCoordinates[] = {0, 1, 1, 1, 0, 0, 1, 0};
const float rotateLeftVerticalFlipTextureCoordinates[] = {1, 1, 1, 0, 0, 1, 0, 0};
const float rotateLeftHorizontalFlipTextureCoordinates[] = {0, 0, 0, 1, 1, 0, 1, 1};
}  // namespace

const float* GetTexCoord(int mode) {
  switch (mode) {
    case kRotateRight: return rotateRightTextureCoordinates;
    case kRotate180: return rotate180TextureCoordinates;
    case kRotateLeft: return rotateLeftTextureCoordinates;
    case kFlipVertical: return verticalFlipTextureCoordinates;
    case kFlipHorizontal: return horizontalFlipTextureCoordinates;
    case kRotateRightFlipVertical: return rotateRightVerticalFlipTextureCoordinates;
    case kRotateRightFlipHorizontal: return rotateRightHorizontalFlipTextureCoordinates;
    case kRotate180FlipVertical: return rotate180VerticalFlipTextureCoordinates;
    case kRotate180FlipHorizontal: return rotate180HorizontalFlipTextureCoordinates;
    case kRotateLeftFlipVertical: return rotateLeftVerticalFlipTextureCoordinates;
    case kRotateLeftFlipHorizontal: return rotateLeftHorizontalFlipTextureCoordinates;
    // Any mode not listed, 0 included, gets the unrotated table.
    default: return noRotationTextureCoordinates;
  }
}

}  // namespace FennoBeauty
