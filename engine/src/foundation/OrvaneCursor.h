// A remote cursor or label as the overlay draws it: the controller fills it from received cursor
// messages and the overlay paints it.
#pragma once

#include <string>

#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

struct OrvaneCursor {
    orvane::UserID user;
    std::string name;
    float x = 0;
    float y = 0;
    OrvaneCursorType type = kOrvaneCursorNone;
    OvColor color;
    OrvaneAlign align = kOrvaneAlignLeft;
};
