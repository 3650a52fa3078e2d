#pragma once
// Drawer of the vanishing pen: a pen stroke drawn with maximum-alpha blending.
#include "shapes/COvShapeDrawPath.h"

class COvShapeDrawVanishPen : public COvShapeDrawPath {
 public:
  ~COvShapeDrawVanishPen() override;
  void draw(void* frame) override;
};
