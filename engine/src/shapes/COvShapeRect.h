#pragma once
// The rectangle (kind 6): two corners in drag order (points[0] where the drag began); the region is
// their normalised bounds. Outlined or filled; removed whole by the eraser, interior included.
#include "shapes/COvShapeBase.h"

class COvShapeRect : public COvShapeBase {
 public:
  COvShapeRect(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeRect() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;

  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

 private:
  bool eraserHits(OvPoint boardPoint, float width) const override;

};
