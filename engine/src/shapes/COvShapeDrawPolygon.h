#pragma once
// Drawer of the polygon: like the polyline, but an end point on the first point closes the
// outline, which can then be filled (stencil fill) and outlined.
#include "shapes/COvShapeDrawPolyline.h"

class COvShapeDrawPolygon : public COvShapeDrawPolyline {
 public:
  ~COvShapeDrawPolygon() override;
  void draw(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void addPoint(OvPoint p) override;
  void updateStartPoints(OvPoint p) override;
  void updateEndPoints(OvPoint p) override;

  bool readyToClose();
  bool setupVertex();
  bool prepareDraw(bool force);

 private:
  bool lastOnFirst() const;
  void applyClosingRule();
};
