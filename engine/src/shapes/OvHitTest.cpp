/*
 * Geometry predicates for the shapes' hit tests. nearSegment and segmentsCross each test one
 * segment, and the polyline forms run them over consecutive flattened points, stopping at the
 * first hit. eraserTouchesBox tests a round eraser against an axis-aligned box.
 */
#include "shapes/OvHitTest.h"

#include <algorithm>
#include <cmath>

namespace ovhit {
namespace {
// The sign of the cross product tells which side of the line o-a the point b lies on; it is zero
// when the three points are collinear.
float cross(OvPoint o, OvPoint a, OvPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

bool nearSegment(OvPoint p, OvPoint a, OvPoint b, float tol) {
  if (p.x < std::min(a.x, b.x) - tol || p.x > std::max(a.x, b.x) + tol) return false;
  if (p.y < std::min(a.y, b.y) - tol || p.y > std::max(a.y, b.y) + tol) return false;
  // |c| divided by the segment length is p's distance to the line, and comparing squares avoids a
  // square root. Example: a (0,0), b (100,0), p (50,4), tol 5 gives c = -400, and 160000 <=
  // 25*10000 is true. If a equals b, both sides are 0, so the bounding-box checks alone decide.
  const float c = (p.x - a.x) * (b.y - a.y) - (b.x - a.x) * (p.y - a.y);
  const float dx = b.x - a.x, dy = b.y - a.y;
  return c * c <= tol * tol * (dx * dx + dy * dy);
}

bool segmentsCross(OvPoint a, OvPoint b, OvPoint c, OvPoint d) {
  if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x)) return false;
  if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y)) return false;
  // The product is positive only when c and d lie strictly on the same side of a-b; a zero
  // (touching or collinear) passes on to the next check.
  if (cross(a, b, c) * cross(a, b, d) > 0) return false;
  return !(cross(c, d, a) * cross(c, d, b) > 0);
}

bool nearPolyline(const std::vector<OvPathPoint>& pts, OvPoint p, float tol) {
  for (size_t i = 1; i < pts.size(); ++i)
    if (nearSegment(p, {pts[i - 1].x, pts[i - 1].y}, {pts[i].x, pts[i].y}, tol)) return true;
  return false;
}

bool crossPolyline(const std::vector<OvPathPoint>& pts, OvPoint a, OvPoint b) {
  for (size_t i = 1; i < pts.size(); ++i)
    if (segmentsCross(a, b, {pts[i - 1].x, pts[i - 1].y}, {pts[i].x, pts[i].y})) return true;
  return false;
}

bool eraserTouchesBox(const OvRectRgn& box, OvPoint p, float w) {
  const float l = box.left, t = box.top, r = box.right, b = box.bottom;
  // dx and dy are the distances to the nearest vertical and horizontal edge lines, so being within
  // w of both means p is near a corner.
  const float dx = std::min(std::fabs(r - p.x), std::fabs(l - p.x));
  const float dy = std::min(std::fabs(b - p.y), std::fabs(t - p.y));
  if (dx * dx + dy * dy < w * w) return true;
  const float ax = std::fabs((l + r) / 2 - p.x), ay = std::fabs((t + b) / 2 - p.y);
  const float hx = (r - l) / 2, hy = (b - t) / 2;
  // Otherwise p must lie inside the box widened by w on one axis and within the box's extent on
  // the other. Example: box (0,0)-(100,50), p (50,25), w 10 gives ax 0 < 60 and ay 0 < 25, so the
  // interior counts.
  return (ax < hx + w && ay < hy) || (ay < hy + w && ax < hx);
}

}  // namespace ovhit
