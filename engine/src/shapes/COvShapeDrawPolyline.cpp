/*
 * Keeps a polyline's path commands: a start point with a zero-length rubber-band segment, fixed
 * points appended by addPoint, and a last command that updateEndPoints replaces with the moving
 * end before regenerating points.
 */
#include "shapes/COvShapeDrawPolyline.h"

COvShapeDrawPolyline::~COvShapeDrawPolyline() = default;

void COvShapeDrawPolyline::updateStartPoints(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  moveTo(p);
  lineTo(p);
  genPathPoint();
  verticesValid_ = false;
}

void COvShapeDrawPolyline::addPoint(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Doesn't invalidate vertices itself; COvShapePolyline follows each call with updateEndPoints.
  lineTo(p);
}

void COvShapeDrawPolyline::updateEndPoints(OvPoint p) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (paths_.empty()) {
    updateStartPoints(p);
    return;
  }
  // A lone moveTo is kept, so the start point is never lost.
  if (paths_.size() > 1) paths_.pop_back();
  lineTo(p);
  genPathPoint();
  verticesValid_ = false;
}
