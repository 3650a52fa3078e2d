#pragma once
// The ellipse (kind 7) inside the box of two corners in drag order. Outlined or filled; removed whole
// by the eraser, interior included. An ellipse with a zero-width or zero-height box is hit and
// erased like the segment it has collapsed to.
#include "shapes/COvShapeBase.h"

class COvShapeEllipse : public COvShapeBase {
 public:
  COvShapeEllipse(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeEllipse() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

 private:
  bool eraserHits(OvPoint boardPoint, float width) const override;
  // The segment a zero-width or zero-height box collapses to.
  bool degenerate() const;
  bool nearCollapsed(OvPoint boardPoint, float tol) const;
};
