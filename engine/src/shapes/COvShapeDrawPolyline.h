#pragma once
// Drawer of the polyline: the fixed vertices joined by straight segments, then the rubber-band
// segment to the moving end point. Stroked like a line.
#include "shapes/COvShapeDrawLine.h"

class COvShapeDrawPolyline : public COvShapeDrawLine {
 public:
  ~COvShapeDrawPolyline() override;
  void addPoint(OvPoint p) override;
  virtual void updateStartPoints(OvPoint p);
  virtual void updateEndPoints(OvPoint p);
};
