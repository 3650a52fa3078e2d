/*
 * Keeps an arc as three board-space points (start, anchor, end) in step with its drawer's
 * flattened curve and with the region. Drag input arrives in view coordinates and is converted
 * first. setStartPoint collapses all points onto the press, setEndPoint moves the end and
 * re-places the anchor, and every edit ends in updateDrawer so the region covers the bulge as well
 * as the ends.
 */
#include "shapes/COvShapeArc.h"

#include <algorithm>
#include <memory>

#include "shapes/COvShapeDrawArc.h"

COvShapeArc::COvShapeArc(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  // Start, one anchor and end; the arc drawer ignores any other count.
  points_.assign(3, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawArc>());
}

COvShapeArc::~COvShapeArc() = default;

void COvShapeArc::updateDrawer() {
  auto* d = drawerAs<COvShapeDrawArc>();
  d->updatePoints(points_);
  const OvPoint s = points_.front(), e = points_.back();
  // The start/end box comes first; the outline, when the drawer has one, then widens it to the
  // bulge.
  rgn_ = {std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y)};
  OvRectRgn outline;
  if (d->outlineBounds(outline)) {
    updateRgn({outline.left, outline.top});
    updateRgn({outline.right, outline.bottom});
  }
}

void COvShapeArc::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setStartPoint(p);
  // Anchor and end sit on the press point until the first drag, and the arc stays hidden
  // meanwhile.
  std::fill(points_.begin(), points_.end(), p);
  visible_ = false;
  updateDrawer();
}

void COvShapeArc::placeAnchors() {
  const OvPoint s = points_.front(), e = points_.back();
  // Worked example: start (0,0) and end (100,100) give the anchor (75,25), off the straight line
  // between them.
  points_[1] = {0.75f * e.x + 0.25f * s.x, 0.75f * s.y + 0.25f * e.y};
}

void COvShapeArc::setEndPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setEndPoint(p);
  endPoint() = p;
  if (points_[0].x != p.x || points_[0].y != p.y) visible_ = true;
  placeAnchors();
  updateDrawer();
}

void COvShapeArc::getAnchors(std::vector<OvPoint>& anchors) {
  anchors.assign(points_.begin() + 1, points_.end() - 1);
  for (OvPoint& a : anchors) transPointToViewCoord(a);
}

void COvShapeArc::setAnchors(const std::vector<OvPoint>& anchors) {
  // Only the interior points are replaced; a wrong count leaves the arc unchanged.
  if (anchors.size() != points_.size() - 2) return;
  for (size_t i = 0; i < anchors.size(); ++i) {
    points_[i + 1] = anchors[i];
    transPointToWbCoord(points_[i + 1]);
  }
  updateDrawer();
}

void COvShapeArc::setPointData(const std::vector<float>& data) {
  // Board coordinates, two floats per point, taken without conversion.
  if (data.size() != points_.size() * 2) return;
  for (size_t i = 0; i < points_.size(); ++i) points_[i] = {data[2 * i], data[2 * i + 1]};
  startPoint_ = points_[0];
  updateDrawer();
}

void COvShapeArc::setShapeRect(const OvRectRgn& r) {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  // The erased pieces follow start and end, axis by axis (a plain shift when an axis is flat).
  const OvPoint s = points_.front(), e = endPoint();
  auto axis = [](float v, float s0, float e0, float s1, float e1) {
    const float d = e0 - s0;
    // Maps v linearly from [s0,e0] onto [s1,e1]: s0 0, e0 100, s1 10, e1 210 take v 50 to 110;
    // with d near zero v moves by s1 - s0 instead.
    return d > 1e-6f || d < -1e-6f ? s1 + (v - s0) * (e1 - s1) / d : v + (s1 - s0);
  };
  mapClipData([&](OvPoint& p) {
    p = {axis(p.x, s.x, e.x, a.x, b.x), axis(p.y, s.y, e.y, a.y, b.y)};
  });
  points_.front() = a;
  endPoint() = b;
  updateDrawer();
  updated();
}

void COvShapeArc::getShapeRect(OvRectRgn& r) {
  OvPoint a = points_.front(), b = points_.back();
  transPointToViewCoord(a);
  transPointToViewCoord(b);
  // Start and end in view space, unsorted, so a reversed drag gives left greater than right.
  r = {a.x, a.y, b.x, b.y};
}

void COvShapeArc::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawArc;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeArc::getType(OvWbDrawType& type) { type = kOvDrawArc; }

bool COvShapeArc::onShape(OvPoint p) {
  transPointToWbCoord(p);
  return drawerAs<COvShapeDrawArc>()->onShape(p, boardTolerance());
}

bool COvShapeArc::crossShape(OvPoint a, OvPoint b) {
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  return drawerAs<COvShapeDrawArc>()->crossShape(a, b);
}
