#pragma once
// Drawer of the arc: one quadratic curve from start to end that passes through the anchor at its
// middle. Stroked like a line (never filled), drawn as pieces once erased.
#include <vector>

#include "shapes/COvShapeDrawLine.h"

class COvShapeDrawArc : public COvShapeDrawLine {
 public:
  ~COvShapeDrawArc() override;
  // Exactly three points (start, anchor, end); anything else is ignored.
  void updatePoints(const std::vector<OvPoint>& points) override;
  using COvShapeDrawLine::updatePoints;

  bool onShape(OvPoint p, float tolerance);
  bool crossShape(OvPoint a, OvPoint b);
  // Bounds of the flattened outline; false when there is none.
  bool outlineBounds(OvRectRgn& rgn);
};
