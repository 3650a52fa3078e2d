#pragma once
// Receives a shape's region, in board coordinates, whenever the region or the visibility of the
// shape changes. Implemented by the controller; called on the thread that changed the shape.
#include "drawing/OvGeometry.h"

class IOvShapeObjSink {
 public:
  virtual ~IOvShapeObjSink() = default;
  virtual void shapeUpdated(OvRect rect) = 0;
};
