// Checks of the host's input that every input operation shares: peers refuse a record with a
// non-finite coordinate, so none is made from one.
#pragma once

#include <cmath>

#include "drawing/OvGeometry.h"

namespace inputcheck {

inline bool finite(OvPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool finite(const OvRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

}  // namespace inputcheck
