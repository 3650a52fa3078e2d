/*
 * Fits one cubic to four points, recomputing both controls on each update and leaving the vertices
 * stale until the next draw.
 */
#include "shapes/COvShapeDrawCurve.h"

COvShapeDrawCurve::~COvShapeDrawCurve() = default;

void COvShapeDrawCurve::updatePoints(const std::vector<OvPoint>& p) {
  if (p.size() != 4) return;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // For example, x = 0, 3, 6, 9 gives c1.x = 3 and c2.x = 6, so evenly spaced collinear points are
  // their own controls.
  const float a = 0.8333333f, b = 0.33333334f;
  const OvPoint c1{-a * p[0].x + 3 * p[1].x - 1.5f * p[2].x + b * p[3].x,
                   -a * p[0].y + 3 * p[1].y - 1.5f * p[2].y + b * p[3].y};
  const OvPoint c2{b * p[0].x - 1.5f * p[1].x + 3 * p[2].x - a * p[3].x,
                   b * p[0].y - 1.5f * p[1].y + 3 * p[2].y - a * p[3].y};
  moveTo(p[0]);
  bezierTo(p[3], c1, c2);
  genPathPoint();
  verticesValid_ = false;
}
