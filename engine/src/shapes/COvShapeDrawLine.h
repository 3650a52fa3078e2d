#pragma once
// Drawer of the straight line, and the base of the arrow, rectangle, arc, curve and polyline
// drawers: an outline stroked with the line colour (never filled), drawn as pieces once erased.
#include <vector>

#include "drawing/COvShapeDrawBase.h"

class COvShapeDrawLine : public COvShapeDrawBase {
 public:
  COvShapeDrawLine();
  ~COvShapeDrawLine() override;

  void draw(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void updatePoints(OvPoint start, OvPoint end) override;
  // Exactly two points: updatePoints(points[0], points[1]); anything else is ignored.
  void updatePoints(const std::vector<OvPoint>& points) override;

  bool prepareDraw(bool force);

 protected:
  OvPoint start_;
  OvPoint end_;
};
