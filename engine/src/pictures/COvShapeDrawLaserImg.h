#pragma once
// Drawer of the laser pointer: the picture centred on one point at its own pixel size on screen,
// whatever the view's scale; the quad is rebuilt at every draw.
#include "pictures/COvShapeDrawImg.h"

class COvShapeDrawLaserImg : public COvShapeDrawImg {
 public:
  COvShapeDrawLaserImg();
  ~COvShapeDrawLaserImg() override;

  // The first point is the centre; the second is ignored.
  void updatePoints(OvPoint centre, OvPoint unused) override;
  using COvShapeDrawImg::updatePoints;
  bool setupVertex() override;
  bool prepareDraw(bool force) override;

 private:
  OvPoint centre_;
};
