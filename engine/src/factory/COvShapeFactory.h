// The shape factory: maps every drawing kind 4-23 to its shape class. Holds no state.
#pragma once

#include "factory/IOvShapeFactory.h"

class COvShapeFactory : public IOvShapeFactory {
public:
    IOvShapeObj* createShapeObj(OvShapeID id, std::string pageId, orvane::UserID user, OvWbDrawType type) override;
};
