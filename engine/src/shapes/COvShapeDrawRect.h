#pragma once
// Drawer of the rectangle: a closed outline with mitred corners, outlined and/or filled.
#include "shapes/COvShapeDrawLine.h"

class COvShapeDrawRect : public COvShapeDrawLine {
 public:
  COvShapeDrawRect();
  ~COvShapeDrawRect() override;
  void draw(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void updatePoints(OvPoint start, OvPoint end) override;
};
