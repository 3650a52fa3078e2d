/*
 * Strokes one segment between two points. Updates rebuild the flattened path and mark the vertices
 * stale. Draw re-tessellates (only the clipped pieces once erased) and uploads only when stale or
 * forced.
 */
#include "shapes/COvShapeDrawLine.h"

COvShapeDrawLine::COvShapeDrawLine() {
  style_.lineWidth = 1;
  style_.fillType = kOvFillNone;
}

COvShapeDrawLine::~COvShapeDrawLine() = default;

void COvShapeDrawLine::updatePoints(OvPoint start, OvPoint end) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  start_ = start;
  end_ = end;
  moveTo(start);
  lineTo(end);
  genPathPoint();
  verticesValid_ = false;
}

void COvShapeDrawLine::updatePoints(const std::vector<OvPoint>& points) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points.size() == 2) updatePoints(points[0], points[1]);
}

void COvShapeDrawLine::setStyle(const OvShapeObjStyle& style) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Width 0 is compared as 1, so only a real width change invalidates the cached vertices.
  const uint32_t width = style.lineWidth == 0 ? 1 : style.lineWidth;
  if (width != style_.lineWidth) verticesValid_ = false;
  COvShapeDrawBase::setStyle(style);
  // This is reset after the base copies the style, so a requested fill never sticks.
  style_.fillType = kOvFillNone;
}

bool COvShapeDrawLine::prepareDraw(bool force) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!force && verticesValid_) return true;
  const bool ok = clipped_ ? setupClippedVertex() : setupVertex();
  if (!ok || vertices_.empty()) return false;
  return uploadVertices();
}

void COvShapeDrawLine::draw(void* frame) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  COvShapeDrawBase::draw(frame);
  if (!prepareDraw(false) || frame_ == nullptr) return;
  drawStroke(false);
}
