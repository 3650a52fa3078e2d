#pragma once
// The eraser stroke (kind 12): the visible track of the eraser, drawn like a pen stroke; it can be
// neither hit nor erased.
#include "shapes/COvShapePath.h"

class COvShapeEraser : public COvShapePath {
 public:
  COvShapeEraser(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeEraser() override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool shapeInRectRgn(OvRectRgn rgn) override;
  bool inShapeRectRgn(OvPoint p) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;
};
