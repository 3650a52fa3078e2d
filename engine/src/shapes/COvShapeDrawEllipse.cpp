/*
 * Outlines the ellipse inscribed in the box spanned by two corner points as four cubic quarter
 * arcs. Each update rebuilds the flattened path. Draw rebuilds the stroke vertices (the clipped
 * pieces once erased) only when the points, width or fill changed, or when forced.
 */
#include "shapes/COvShapeDrawEllipse.h"

#include <cmath>

#include "shapes/OvHitTest.h"

COvShapeDrawEllipse::COvShapeDrawEllipse() {
  style_.lineWidth = 1;
  style_.fillType = kOvFillNone;
}

COvShapeDrawEllipse::~COvShapeDrawEllipse() = default;

void COvShapeDrawEllipse::updatePoints(OvPoint s, OvPoint e) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  centre_ = {(s.x + e.x) / 2, (s.y + e.y) / 2};
  // fabs makes the corner order irrelevant: (10,0) to (0,20) gives centre (5,10) and radii (5,10).
  radii_ = {std::fabs(e.x - s.x) / 2, std::fabs(e.y - s.y) / 2};
  const float cx = centre_.x, cy = centre_.y, rx = radii_.x, ry = radii_.y, k = kKappa;
  // The path starts at the leftmost point and passes through (cx, cy+ry), the rightmost point and
  // (cx, cy-ry) back to it.
  moveTo({cx - rx, cy});
  bezierTo({cx, cy + ry}, {cx - rx, cy + k * ry}, {cx - k * rx, cy + ry});
  bezierTo({cx + rx, cy}, {cx + k * rx, cy + ry}, {cx + rx, cy + k * ry});
  bezierTo({cx, cy - ry}, {cx + rx, cy - k * ry}, {cx + k * rx, cy - ry});
  bezierTo({cx - rx, cy}, {cx - k * rx, cy - ry}, {cx - rx, cy - k * ry});
  closePath();
  genPathPoint();
  verticesValid_ = false;
}

void COvShapeDrawEllipse::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const uint32_t width = style.lineWidth == 0 ? 1 : style.lineWidth;
  // Width 0 is compared as 1, and only a changed width or fill type discards the cached vertices.
  if (width != style_.lineWidth || style.fillType != style_.fillType) verticesValid_ = false;
  COvShapeDrawBase::setStyle(style);
}

bool COvShapeDrawEllipse::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!force && verticesValid_) return true;
  const bool ok = clipped_ ? setupClippedVertex() : setupVertex();
  if (!ok || vertices_.empty()) return false;
  return uploadVertices();
}

void COvShapeDrawEllipse::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  drawStroke(true);
}

bool COvShapeDrawEllipse::crossShape(OvPoint a, OvPoint b) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<OvPathPoint> ring = points_;
  // Repeating the first point closes the ring, so the segment back to the start is tested too.
  if (closed_ && !ring.empty()) ring.push_back(ring.front());
  return ovhit::crossPolyline(ring, a, b);
}
