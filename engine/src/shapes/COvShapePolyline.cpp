/*
 * A polyline keeps a fixed list of points whose last entry is the moving end. setStartPoint stores
 * two copies of the start. setEndPoint moves the last point. addPoint appends a point that becomes
 * the new moving end. preRgn_ holds the region without the moving end, so each end move recomputes
 * the region from it. setPointData and setShapeRect replay the whole list into the drawer. Hit and
 * crossing tests check each consecutive pair of points in board units.
 */
#include "shapes/COvShapePolyline.h"

#include <algorithm>
#include <memory>

#include "shapes/COvShapeDrawPolyline.h"
#include "shapes/OvHitTest.h"

COvShapePolyline::COvShapePolyline(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  setDrawer(std::make_unique<COvShapeDrawPolyline>());
}

COvShapePolyline::~COvShapePolyline() = default;

COvShapeDrawPolyline* COvShapePolyline::polyDrawer() const { return drawerAs<COvShapeDrawPolyline>(); }

void COvShapePolyline::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  // The fixed start point plus the moving end, both at p for now.
  points_.assign(2, p);
  COvShapeBase::setStartPoint(p);
  // The region before the moving end is added.
  preRgn_ = rgn_;
  polyDrawer()->updateStartPoints(p);
}

void COvShapePolyline::setEndPoint(OvPoint p) {
  transPointToWbCoord(p);
  if (points_.empty()) return;
  points_.back() = p;
  // Recomputed from preRgn_ so a retracted end also shrinks the region.
  rgn_ = preRgn_;
  updateRgn(p);
  polyDrawer()->updateEndPoints(p);
}

void COvShapePolyline::addPoint(OvPoint p) {
  transPointToWbCoord(p);
  if (points_.empty()) {
    initRgn(p);
  }
  points_.push_back(p);
  // The region snapshot is taken before p, because p is the new moving end; the previous end
  // becomes fixed.
  preRgn_ = rgn_;
  updateRgn(p);
  polyDrawer()->addPoint(p);
  // Turns the lineTo just added into the drawer's rubber-band end and regenerates its points.
  polyDrawer()->updateEndPoints(p);
}

void COvShapePolyline::rebuildDrawer() {
  // Requires at least one point: it replays the start, every later point, then the end as the
  // rubber band.
  polyDrawer()->updateStartPoints(points_[0]);
  for (size_t i = 1; i < points_.size(); ++i) polyDrawer()->addPoint(points_[i]);
  polyDrawer()->updateEndPoints(points_.back());
}

void COvShapePolyline::setPointData(const std::vector<float>& data) {
  if (data.size() < 2) return;
  points_.resize(data.size() / 2);
  for (size_t i = 0; i < points_.size(); ++i) points_[i] = {data[2 * i], data[2 * i + 1]};
  initRgn(points_[0]);
  // With 3 points: start from p0, add p1, snapshot as preRgn_, then add the end point p2.
  for (size_t i = 1; i + 1 < points_.size(); ++i) updateRgn(points_[i]);
  preRgn_ = rgn_;
  updateRgn(points_.back());
  rebuildDrawer();
}

void COvShapePolyline::setShapeRect(const OvRectRgn& r) {
  if (points_.empty()) return;
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  const OvRectRgn newRgn{std::min(a.x, b.x), a.y, std::max(a.x, b.x), b.y};
  // Points and clip data are mapped into the new rectangle before the drawer is replayed.
  for (OvPoint& p : points_) transformPoint(p, newRgn);
  mapClipData([&](OvPoint& p) { transformPoint(p, newRgn); });
  rebuildDrawer();
  COvShapeBase::setShapeRect(newRgn);
}

void COvShapePolyline::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawPolyline;
  COvShapeBase::getShapeInfo(info);
}

void COvShapePolyline::getType(OvWbDrawType& type) { type = kOvDrawPolyline; }

bool COvShapePolyline::nearEdges(OvPoint p, float tol) const {
  // Fewer than two points gives no segment, so nothing is hit.
  for (size_t i = 1; i < points_.size(); ++i)
    if (ovhit::nearSegment(p, points_[i - 1], points_[i], tol)) return true;
  return false;
}

bool COvShapePolyline::onShape(OvPoint p) {
  transPointToWbCoord(p);
  // The tolerance is in board units to match the stored points.
  return nearEdges(p, boardTolerance());
}

bool COvShapePolyline::crossShape(OvPoint a, OvPoint b) {
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  for (size_t i = 1; i < points_.size(); ++i)
    if (ovhit::segmentsCross(a, b, points_[i - 1], points_[i])) return true;
  return false;
}
