#pragma once
// Drawer of the curve: one cubic curve from start to end through both anchors (at a third and two
// thirds of its parameter).
#include "shapes/COvShapeDrawArc.h"

class COvShapeDrawCurve : public COvShapeDrawArc {
 public:
  ~COvShapeDrawCurve() override;
  // Exactly four points (start, anchor 1, anchor 2, end); anything else is ignored.
  void updatePoints(const std::vector<OvPoint>& points) override;
  using COvShapeDrawArc::updatePoints;
};
