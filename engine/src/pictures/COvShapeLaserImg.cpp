/*
 * Keeps the laser pointer as a single board-coordinate point. Every edit converts it, stores it in
 * points_[0] and passes it twice to a COvShapeDrawLaserImg, which centres the picture on the first
 * argument. The picture comes from the built-in key space through the inherited setImageInfo.
 */
#include "pictures/COvShapeLaserImg.h"

#include <memory>
#include <utility>

#include "pictures/COvShapeDrawLaserImg.h"

COvShapeLaserImg::COvShapeLaserImg(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeImg(std::move(id), std::move(pageId), std::move(user)) {
  // Replaces the base image's two corners and drawer with one point and the laser drawer.
  points_.assign(1, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawLaserImg>());
}

COvShapeLaserImg::~COvShapeLaserImg() = default;

void COvShapeLaserImg::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setStartPoint(p);
  points_[0] = p;
  drawer()->updatePoints(p, p);
}

void COvShapeLaserImg::setEndPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setEndPoint(p);
  points_[0] = p;
  drawer()->updatePoints(p, p);
}

void COvShapeLaserImg::setPointData(const std::vector<float>& data) {
  if (data.empty()) return;
  COvShapeBase::setPointData(data);
  // Read after the base has stored the new data in points_[0].
  drawer()->updatePoints(points_[0], points_[0]);
}

void COvShapeLaserImg::setShapeRect(const OvRectRgn& r) {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  // The pointer sits at the rectangle's centre: (0,0)-(10,4) puts it at (5,2).
  points_[0] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  drawer()->updatePoints(points_[0], points_[0]);
  COvShapeBase::setShapeRect({a.x, a.y, b.x, b.y});
}

void COvShapeLaserImg::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawLaserImage;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeLaserImg::getType(OvWbDrawType& type) { type = kOvDrawLaserImage; }
bool COvShapeLaserImg::clipShape(OvPoint, float) { return false; }
bool COvShapeLaserImg::clipShape(OvWidthSegment) { return false; }
