#pragma once
// One entry of a canvas's ordered shape lists.
#include <list>
#include <memory>

#include "drawing/OvShapeID.h"
#include "foundation/UserID.h"

class IOvShapeObj;

struct ShapeObjElement {
  OvShapeID id;
  orvane::UserID user;
  std::shared_ptr<IOvShapeObj> shape;
};

using ShapeObjList = std::list<ShapeObjElement>;
