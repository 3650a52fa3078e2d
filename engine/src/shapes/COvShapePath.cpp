/*
 * A freehand stroke keeps its raw board points in points_ and feeds them to a COvShapeDrawPath
 * drawer. Drawing calls run setStartPoint, then addPoint for each move, then setEndPoint, which
 * finishes the path. setPointData and setShapeRect rebuild the drawer from the whole list. Each
 * change passes the updated region on to the drawer. Hit tests treat a single-point stroke as a
 * dot within one view unit and pass longer strokes to the drawer's own path tests.
 */
#include "shapes/COvShapePath.h"

#include <algorithm>
#include <memory>

COvShapePath::COvShapePath(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  setDrawer(std::make_unique<COvShapeDrawPath>());
}

COvShapePath::~COvShapePath() = default;

void COvShapePath::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setStartPoint(p);
  // The stroke restarts with one point and stays hidden until a second point arrives.
  points_.assign(1, p);
  visible_ = false;
  pathDrawer()->beginPath(p);
  pathDrawer()->setShapeRect(rgn_);
}

void COvShapePath::addPoint(OvPoint p) {
  transPointToWbCoord(p);
  // A repeated point is dropped, so a stationary pointer adds nothing.
  if (!points_.empty() && points_.back().x == p.x && points_.back().y == p.y) return;
  // With no start point yet, the first added point starts both the region and the drawer path.
  if (points_.empty()) {
    initRgn(p);
  } else {
    updateRgn(p);
  }
  points_.push_back(p);
  visible_ = true;
  if (points_.size() == 1) {
    pathDrawer()->beginPath(p);
  } else {
    pathDrawer()->addPoint(p);
  }
  pathDrawer()->setShapeRect(rgn_);
}

void COvShapePath::setEndPoint(OvPoint p) {
  // An end without a start is ignored.
  if (points_.empty()) return;
  transPointToWbCoord(p);
  // The end is stored only if it differs from the last point, but the drawer still gets it before
  // finishPath.
  if (points_.back().x != p.x || points_.back().y != p.y) {
    points_.push_back(p);
    updateRgn(p);
  }
  visible_ = true;
  pathDrawer()->addPoint(p);
  // Finished explicitly: a stroke that ends on its first point is a closed loop, not a new path.
  pathDrawer()->finishPath();
  pathDrawer()->setShapeRect(rgn_);
}

void COvShapePath::setPointData(const std::vector<float>& data) {
  // Fewer than two floats is no point. An odd trailing float is dropped: 7 floats make 3 points.
  if (data.size() < 2) return;
  points_.resize(data.size() / 2);
  COvShapeBase::setPointData(data);
  visible_ = !points_.empty();
  pathDrawer()->updatePoints(points_);
  pathDrawer()->setShapeRect(rgn_);
}

void COvShapePath::setShapeRect(const OvRectRgn& r) {
  if (points_.empty()) return;
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  const OvRectRgn newRgn{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  // Points and clip data are mapped into the new rectangle. The drawer is rebuilt before the base
  // takes the new region.
  for (OvPoint& p : points_) transformPoint(p, newRgn);
  mapClipData([&](OvPoint& p) { transformPoint(p, newRgn); });
  pathDrawer()->updatePoints(points_);
  COvShapeBase::setShapeRect(newRgn);
  pathDrawer()->setShapeRect(rgn_);
}

void COvShapePath::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawPen;
  COvShapeBase::getShapeInfo(info);
}

void COvShapePath::getType(OvWbDrawType& type) { type = kOvDrawPen; }

bool COvShapePath::nearSinglePoint(OvPoint viewPoint) const {
  OvPoint q = points_[0];
  transPointToViewCoord(q);
  const float dx = q.x - viewPoint.x, dy = q.y - viewPoint.y;
  // Squared distance at most 1, so within one view unit.
  return dx * dx + dy * dy <= 1.0f;
}

bool COvShapePath::onShape(OvPoint p) {
  if (points_.empty()) return false;
  // A single point has no segment for the drawer to test.
  if (points_.size() == 1) return nearSinglePoint(p);
  transPointToWbCoord(p);
  return pathDrawer()->onShape(p, boardTolerance());
}

bool COvShapePath::crossShape(OvPoint a, OvPoint b) {
  if (points_.empty()) return false;
  if (points_.size() == 1) return nearSinglePoint(a);
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  return pathDrawer()->crossShape(a, b);
}
