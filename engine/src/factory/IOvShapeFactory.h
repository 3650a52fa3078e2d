// Creates the shape object of a drawing kind. The controller owns one factory and gives it to
// every canvas.
#pragma once

#include <string>

#include "drawing/OvShapeID.h"
#include "drawing/OvShapeTypes.h"
#include "foundation/UserID.h"

class IOvShapeObj;

class IOvShapeFactory {
public:
    // A new shape of the kind, owned by the caller; null for a type that names no shape kind.
    virtual IOvShapeObj* createShapeObj(OvShapeID id, std::string pageId, orvane::UserID user,
                                        OvWbDrawType type) = 0;
    virtual ~IOvShapeFactory() = default;
};
