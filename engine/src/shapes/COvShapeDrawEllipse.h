#pragma once
// Drawer of the ellipse: four cubic curves around its box, outlined and/or filled.
#include "drawing/COvShapeDrawBase.h"

class COvShapeDrawEllipse : public COvShapeDrawBase {
 public:
  // 4 * (sqrt(2) - 1) / 3: control distance of a quarter circle.
  static constexpr float kKappa = 0.5522848f;

  COvShapeDrawEllipse();
  ~COvShapeDrawEllipse() override;
  void draw(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void updatePoints(OvPoint start, OvPoint end) override;

  bool prepareDraw(bool force);
  bool crossShape(OvPoint a, OvPoint b);

 private:
  OvPoint centre_;
  OvPoint radii_;
};
