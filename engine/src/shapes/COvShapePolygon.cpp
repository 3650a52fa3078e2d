/*
 * A polyline whose end point snaps exactly onto the first point when it comes within 10 board
 * units, which closes the outline. Both setEndPoint and addPoint apply the snap and let the
 * drawer's closing rule turn the edge into a close command. A closed, filled polygon is hit
 * anywhere inside by a crossing-number test. Outline polygons use the polyline's edge test and are
 * clipped piecewise. Filled ones are never clipped.
 */
#include "shapes/COvShapePolygon.h"

#include <memory>

#include "shapes/COvShapeDrawPolygon.h"

COvShapePolygon::COvShapePolygon(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapePolyline(std::move(id), std::move(pageId), std::move(user)) {
  setDrawer(std::make_unique<COvShapeDrawPolygon>());
}

COvShapePolygon::~COvShapePolygon() = default;

bool COvShapePolygon::readyToCloseForUser(OvPoint p) const {
  if (points_.empty()) return false;
  const float dx = p.x - points_[0].x, dy = p.y - points_[0].y;
  // Squared bound 100, so within 10 board units. dx=6 and dy=8 give 100, which snaps.
  return dx * dx + dy * dy <= 100.0f;
}


void COvShapePolygon::setEndPoint(OvPoint p) {
  // Without a start point there is nothing to snap to.
  if (points_.empty()) return COvShapePolyline::setEndPoint(p);
  OvPoint q = p;
  transPointToWbCoord(q);
  if (!readyToCloseForUser(q)) return COvShapePolyline::setEndPoint(p);
  // Store the exact first point, not a round trip through the view mapping.
  points_.back() = points_[0];
  // The region goes back to the fixed points before the moving end, then grows by the snapped end.
  rgn_ = preRgn_;
  updateRgn(points_[0]);
  polyDrawer()->updateEndPoints(points_[0]);
}

void COvShapePolygon::addPoint(OvPoint p) {
  OvPoint q = p;
  transPointToWbCoord(q);
  // An empty point list fails the test, so the polyline path starts the shape.
  if (!readyToCloseForUser(q)) return COvShapePolyline::addPoint(p);
  // The exact first point becomes the new moving end, and the drawer's closing rule closes the
  // outline.
  points_.push_back(points_[0]);
  preRgn_ = rgn_;
  updateRgn(points_[0]);
  polyDrawer()->addPoint(points_[0]);
  polyDrawer()->updateEndPoints(points_[0]);
}

void COvShapePolygon::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawPolygon;
  COvShapeBase::getShapeInfo(info);
}

void COvShapePolygon::getType(OvWbDrawType& type) { type = kOvDrawPolygon; }

bool COvShapePolygon::inside(OvPoint p) const {
  bool in = false;
  const size_t n = points_.size();
  // j trails i, so the last edge joins the final point back to the first.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const OvPoint a = points_[j], b = points_[i];
    if ((a.y > p.y) == (b.y > p.y)) continue;  // each vertex belongs to one side only
    // The skip above guarantees a.y != b.y, so the division is defined. This is the x where the
    // edge meets the horizontal line through p; each crossing to the right of p toggles the
    // result.
    const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (p.x < x) in = !in;
  }
  return in;
}

bool COvShapePolygon::onShape(OvPoint p) {
  // Only a closed, filled polygon has an inside. Otherwise only the edges count.
  if (fillType_ != kOvFillNone && closed() && !points_.empty()) {
    transPointToWbCoord(p);
    return inside(p);
  }
  return COvShapePolyline::onShape(p);
}

bool COvShapePolygon::clipShape(OvPoint p, float width) {
  // A filled polygon is never clipped by the eraser.
  return fillType_ == kOvFillNone ? COvShapeBase::clipShape(p, width) : false;
}

bool COvShapePolygon::clipShape(OvWidthSegment segment) {
  return fillType_ == kOvFillNone ? COvShapeBase::clipShape(segment) : false;
}
