#pragma once
// The curve (kind 17): start, two anchors and end; a cubic curve through both anchors.
#include "shapes/COvShapeArc.h"

class COvShapeCurve : public COvShapeArc {
 public:
  COvShapeCurve(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeCurve() override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;

 protected:
  void placeAnchors() override;
};
