#pragma once
// The arrow (kind 13): a line drawn with an arrow head at its end point.
#include "shapes/COvShapeLine.h"

class COvShapeArrow : public COvShapeLine {
 public:
  COvShapeArrow(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeArrow() override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
};
