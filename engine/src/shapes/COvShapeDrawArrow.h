#pragma once
// Drawer of the arrow: a triangular head at the end point (first three vertices) and the shaft
// stroked up to the head's base (butt caps). An erased arrow draws nothing.
#include "shapes/COvShapeDrawLine.h"

class COvShapeDrawArrow : public COvShapeDrawLine {
 public:
  // 3 * sqrt(3): the head's height in half line widths.
  static constexpr float kHeadHeight = 5.196152f;

  COvShapeDrawArrow();
  ~COvShapeDrawArrow() override;

  void draw(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void updatePoints(OvPoint start, OvPoint end) override;

  bool setupVertex();
  bool prepareDraw(bool force);
  void genArrowPath();
};
