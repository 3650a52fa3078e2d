#pragma once
// How a drawer reports back to its shape (the text drawer reports its laid-out region).
#include "drawing/OvGeometry.h"

class COvShapeDrawNotifier {
 public:
  virtual ~COvShapeDrawNotifier() = default;
  virtual void onTextRgnUpdated(const OvRectRgn& rgn) = 0;
};
