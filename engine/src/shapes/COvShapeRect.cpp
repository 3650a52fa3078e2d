/*
 * Rectangle shape. The constructor makes two corner slots and installs a rectangle drawer, and the
 * point setters hand the corners to the base-class corner helpers. Hit testing depends on the
 * fill: a filled rectangle uses the base test, while an outlined one is hit only near its four
 * edges. Erasing removes the whole shape through clipWhole, and eraserHits decides contact with
 * ovhit::eraserTouchesBox, interior included.
 */
#include "shapes/COvShapeRect.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "shapes/COvShapeDrawRect.h"
#include "shapes/OvHitTest.h"

COvShapeRect::COvShapeRect(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  // Both corner slots exist before any point is set.
  points_.assign(2, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawRect>());
}

COvShapeRect::~COvShapeRect() = default;

void COvShapeRect::setStartPoint(OvPoint p) { beginCorners(p, true); }

void COvShapeRect::setEndPoint(OvPoint p) { dragCorner(p, true); }

void COvShapeRect::setPointData(const std::vector<float>& data) { setCornerData(data); }

void COvShapeRect::setShapeRect(const OvRectRgn& r) { setCornerRect(r); }

void COvShapeRect::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawRect;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeRect::getType(OvWbDrawType& type) { type = kOvDrawRect; }

bool COvShapeRect::clipShape(OvPoint p, float width) { return clipWhole(p, width); }

bool COvShapeRect::clipShape(OvWidthSegment segment) { return clipWhole(segment); }

bool COvShapeRect::onShape(OvPoint p) {
  // Only an unfilled outline needs the edge test below; a filled one defers to the base test.
  if (fillType_ != kOvFillNone) return COvShapeBase::onShape(p);
  // p arrives in view coordinates and is converted to board units so it compares with rgn_ and the
  // board tolerance.
  transPointToWbCoord(p);
  const float t = boardTolerance();
  const OvPoint lt{rgn_.left, rgn_.top}, lb{rgn_.left, rgn_.bottom};
  const OvPoint rb{rgn_.right, rgn_.bottom}, rt{rgn_.right, rgn_.top};
  // Example: with rgn_ (0,0)-(100,50) and t 5, the point (50,3) is near the top edge and hits, but
  // the centre (50,25) of an unfilled rectangle hits none of the edges.
  return ovhit::nearSegment(p, lt, lb, t) || ovhit::nearSegment(p, lb, rb, t) ||
         ovhit::nearSegment(p, rb, rt, t) || ovhit::nearSegment(p, rt, lt, t);
}

bool COvShapeRect::eraserHits(OvPoint p, float w) const { return ovhit::eraserTouchesBox(rgn_, p, w); }
