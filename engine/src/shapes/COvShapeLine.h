#pragma once
// The straight line (kind 5): exactly two points, start and end, in board coordinates and drawing
// order. Hit in view units near the segment; removed whole by the eraser.
#include "shapes/COvShapeBase.h"

class COvShapeLine : public COvShapeBase {
 public:
  COvShapeLine(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeLine() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeRect(OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool inShapeRectRgn(OvPoint p) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

 private:
  bool eraserHits(OvPoint boardPoint, float width) const override;
};
