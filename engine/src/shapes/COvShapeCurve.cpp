/*
 * A curve is the arc with four points (start, two anchors, end) and its own drawer; placeAnchors
 * spaces the anchors at thirds.
 */
#include "shapes/COvShapeCurve.h"

#include <memory>

#include "shapes/COvShapeDrawCurve.h"

COvShapeCurve::COvShapeCurve(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeArc(std::move(id), std::move(pageId), std::move(user)) {
  // Replaces the three points the arc constructor set.
  points_.assign(4, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawCurve>());
}

COvShapeCurve::~COvShapeCurve() = default;

void COvShapeCurve::placeAnchors() {
  const OvPoint s = points_.front(), e = points_.back();
  // Start (0,0) and end (90,90) give anchors (30,60) and (60,30).
  points_[1] = {2.0f / 3 * s.x + 1.0f / 3 * e.x, 1.0f / 3 * s.y + 2.0f / 3 * e.y};
  points_[2] = {1.0f / 3 * s.x + 2.0f / 3 * e.x, 2.0f / 3 * s.y + 1.0f / 3 * e.y};
}

void COvShapeCurve::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawCurve;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeCurve::getType(OvWbDrawType& type) { type = kOvDrawCurve; }
