#pragma once
// The laser pointer (kind 18): one point showing the pointer picture at its own pixel size.
#include "pictures/COvShapeImg.h"

class COvShapeLaserImg : public COvShapeImg {
 public:
  COvShapeLaserImg(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeLaserImg() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  // The point moves to the rectangle's centre; the region becomes the rectangle.
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

 protected:
  // The pointer picture ships with the library.
  orvane::OrvaneImageKeyKind cacheKeyKind() const override { return orvane::OrvaneImageKeyKind::kBuiltIn; }
};
