/*
 * The ellipse shape sits inside the box of two dragged corners, kept in rgn_. Hit tests use the
 * ellipse equation in board coordinates. A filled ellipse is hit anywhere inside; an outline one
 * only within a ring around its edge. Boxes with no width or height fall back to a segment test.
 * Both clipShape overloads remove the shape whole, and eraserHits decides whether an eraser of a
 * given width reaches it.
 */
#include "shapes/COvShapeEllipse.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "shapes/COvShapeDrawEllipse.h"
#include "shapes/OvHitTest.h"

COvShapeEllipse::COvShapeEllipse(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  // Two slots for the start and end corners that beginCorners and dragCorner fill.
  points_.assign(2, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawEllipse>());
}

COvShapeEllipse::~COvShapeEllipse() = default;

void COvShapeEllipse::setStartPoint(OvPoint p) { beginCorners(p, true); }

void COvShapeEllipse::setEndPoint(OvPoint p) { dragCorner(p, true); }

void COvShapeEllipse::setPointData(const std::vector<float>& data) { setCornerData(data); }

void COvShapeEllipse::setShapeRect(const OvRectRgn& r) { setCornerRect(r); }

void COvShapeEllipse::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawEllipse;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeEllipse::getType(OvWbDrawType& type) { type = kOvDrawEllipse; }

bool COvShapeEllipse::clipShape(OvPoint p, float width) { return clipWhole(p, width); }

bool COvShapeEllipse::clipShape(OvWidthSegment segment) { return clipWhole(segment); }

bool COvShapeEllipse::degenerate() const {
  // Written as !(x > 0), so a NaN extent also counts as degenerate.
  return !(rgn_.right - rgn_.left > 0) || !(rgn_.bottom - rgn_.top > 0);
}

bool COvShapeEllipse::nearCollapsed(OvPoint p, float tol) const {
  const float cx = (rgn_.left + rgn_.right) / 2, cy = (rgn_.top + rgn_.bottom) / 2;
  // The collapsed segment runs through the centre along the longer side of the box.
  if (rgn_.right - rgn_.left > rgn_.bottom - rgn_.top)
    return ovhit::nearSegment(p, {rgn_.left, cy}, {rgn_.right, cy}, tol);
  return ovhit::nearSegment(p, {cx, rgn_.top}, {cx, rgn_.bottom}, tol);
}

bool COvShapeEllipse::onShape(OvPoint p) {
  transPointToWbCoord(p);
  const float tx = boardTolerance();
  if (degenerate()) return nearCollapsed(p, tx);
  const float rx = (rgn_.right - rgn_.left) / 2, ry = (rgn_.bottom - rgn_.top) / 2;
  const float dx = p.x - (rgn_.left + rx), dy = p.y - (rgn_.top + ry);
  // Filled: hit when the normalised equation is at most 1.
  if (fillType_ == kOvFillColor || fillType_ == kOvFillColorBorder)
    return dx * dx / (rx * rx) + dy * dy / (ry * ry) <= 1;
  // Fill types other than none and the two colour fills are never hit.
  if (fillType_ != kOvFillNone) return false;
  // The vertical tolerance uses the y scale, so it can differ from tx. The ring lies between the
  // ellipse shrunk and grown by the tolerances: rx=10, ry=5 and tx=ty=2 give a ring between 8×3
  // and 12×7.
  const float ty = context_ != nullptr ? context_->hitDistance / context_->scale.y : tx;
  const float irx = rx - tx, iry = ry - ty;
  // A ring thinner than the tolerance has no hole.
  const bool outsideInner = irx <= 0 || iry <= 0 || dx * dx / (irx * irx) + dy * dy / (iry * iry) >= 1;
  const float orx = rx + tx, ory = ry + ty;
  return outsideInner && dx * dx / (orx * orx) + dy * dy / (ory * ory) <= 1;
}

bool COvShapeEllipse::crossShape(OvPoint a, OvPoint b) {
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  return drawerAs<COvShapeDrawEllipse>()->crossShape(a, b);
}

bool COvShapeEllipse::eraserHits(OvPoint p, float w) const {
  if (degenerate()) return nearCollapsed(p, w);
  const float rx = (rgn_.right - rgn_.left) / 2, ry = (rgn_.bottom - rgn_.top) / 2;
  const float cx = rgn_.left + rx, cy = rgn_.top + ry;
  auto inside = [&](OvPoint q) {
    // The ellipse equation multiplied through by rx²ry², so no division is needed.
    return (q.x - cx) * (q.x - cx) * ry * ry + rx * rx * (q.y - cy) * (q.y - cy) < rx * rx * ry * ry;
  };
  if (inside(p)) return true;
  // A point outside is moved w toward the centre and tested again. With centre (0,0), rx=ry=10,
  // p=(13,0) and w=4, the moved point (9,0) is inside, so it hits.
  const float dx = cx - p.x, dy = cy - p.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // Guards the division by d.
  if (!(d > 0)) return false;
  return inside({p.x + dx / d * w, p.y + dy / d * w});
}
