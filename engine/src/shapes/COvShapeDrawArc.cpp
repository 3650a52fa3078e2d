/*
 * Turns the arc's three points into a flattened path used for stroking, hit tests and bounds, each
 * step under the drawer's recursive mutex.
 */
#include "shapes/COvShapeDrawArc.h"

#include <algorithm>

#include "shapes/OvHitTest.h"

COvShapeDrawArc::~COvShapeDrawArc() = default;

void COvShapeDrawArc::updatePoints(const std::vector<OvPoint>& pts) {
  if (pts.size() != 3) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  texCoords_.clear();
  // Control point chosen so the quadratic passes through the anchor at t = 0.5: start (0,0),
  // anchor (50,50), end (100,0) give q (50,100).
  const OvPoint q{2 * pts[1].x - 0.5f * pts[0].x - 0.5f * pts[2].x, 2 * pts[1].y - 0.5f * pts[0].y - 0.5f * pts[2].y};
  moveTo(pts[0]);
  bezierTo(pts[2], q);
  genPathPoint();
  genStrokePoint();
  // Marks the vertices stale so the next draw rebuilds them.
  verticesValid_ = false;
}

bool COvShapeDrawArc::onShape(OvPoint p, float tolerance) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return ovhit::nearPolyline(points_, p, tolerance);
}

bool COvShapeDrawArc::crossShape(OvPoint a, OvPoint b) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return ovhit::crossPolyline(points_, a, b);
}

bool COvShapeDrawArc::outlineBounds(OvRectRgn& r) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // An empty path gives no bounds and leaves r untouched.
  if (points_.empty()) return false;
  r = {points_[0].x, points_[0].y, points_[0].x, points_[0].y};
  for (const OvPathPoint& p : points_) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y);
    r.bottom = std::max(r.bottom, p.y);
  }
  return true;
}
