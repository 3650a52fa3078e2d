#pragma once
// The drawing type of a canvas entry's shape; unknown for a null shape.
#include <memory>

#include "shapes/IOvShapeObj.h"

inline OvWbDrawType typeOf(const std::shared_ptr<IOvShapeObj>& shape) {
  OvWbDrawType type = kOvDrawUnknown;
  if (shape) shape->getType(type);
  return type;
}
