/*
 * A straight line of two board points, filled by corner dragging or set from a rectangle whose
 * corner order carries the line's direction. getShapeRect returns the two points rather than the
 * normalised region, so a rectangle read and written back keeps the direction. Clicks are tested
 * in view units against viewTolerance; crossing and eraser tests work in board units. Both
 * clipShape overloads remove the line whole.
 */
#include "shapes/COvShapeLine.h"

#include <algorithm>
#include <memory>

#include "shapes/COvShapeDrawLine.h"
#include "shapes/OvHitTest.h"

COvShapeLine::COvShapeLine(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  points_.assign(2, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawLine>());
}

COvShapeLine::~COvShapeLine() = default;

void COvShapeLine::setStartPoint(OvPoint p) { beginCorners(p, true); }

void COvShapeLine::setEndPoint(OvPoint p) { dragCorner(p, true); }

void COvShapeLine::setPointData(const std::vector<float>& data) { setCornerData(data); }

void COvShapeLine::setShapeRect(const OvRectRgn& r) {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  // The region is normalised, but the points keep r's order. With left 10 and right 2 the line
  // runs from x 10 to x 2.
  rgn_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  points_[0] = a;
  points_[1] = b;
  drawer()->updatePoints(a, b);
  updated();
}

void COvShapeLine::getShapeRect(OvRectRgn& r) {
  OvPoint a = points_[0], b = points_[1];
  transPointToViewCoord(a);
  transPointToViewCoord(b);
  // May have left > right or top > bottom; it mirrors setShapeRect's corner order.
  r = {a.x, a.y, b.x, b.y};
}

void COvShapeLine::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawLine;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeLine::getType(OvWbDrawType& type) { type = kOvDrawLine; }

bool COvShapeLine::onShape(OvPoint p) {
  OvPoint a = points_[0], b = points_[1];
  transPointToViewCoord(a);
  transPointToViewCoord(b);
  // Both end points go to view coordinates, so the tolerance stays constant on screen at any zoom.
  return ovhit::nearSegment(p, a, b, viewTolerance());
}

bool COvShapeLine::crossShape(OvPoint a, OvPoint b) {
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  // The query segment goes to board coordinates to match the stored points.
  return ovhit::segmentsCross(a, b, points_[0], points_[1]);
}

// A line has no interior, so no point is ever inside it.
bool COvShapeLine::inShapeRectRgn(OvPoint) { return false; }

bool COvShapeLine::eraserHits(OvPoint p, float width) const {
  // Already in board units; width is the eraser's reach from the segment.
  return ovhit::nearSegment(p, points_[0], points_[1], width);
}

bool COvShapeLine::clipShape(OvPoint p, float width) { return clipWhole(p, width); }

bool COvShapeLine::clipShape(OvWidthSegment segment) { return clipWhole(segment); }
