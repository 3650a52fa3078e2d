#pragma once
// The vanishing-pen stroke (kind 22): drawn with maximum-alpha blending; it can be neither hit nor
// erased (its owners take it off the board).
#include "shapes/COvShapePath.h"

class COvShapeVanishPen : public COvShapePath {
 public:
  COvShapeVanishPen(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeVanishPen() override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool shapeInRectRgn(OvRectRgn rgn) override;
  bool inShapeRectRgn(OvPoint p) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;
};
