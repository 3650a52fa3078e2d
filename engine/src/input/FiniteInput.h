// Checks of input values: positions, regions and point lists with a NaN or an infinity are
// refused, since peers' readers refuse them and the canvas cannot place them.
#pragma once

#include <cmath>
#include <vector>

#include "drawing/OvGeometry.h"

namespace inputcheck {

inline bool finite(OvPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool finite(const OvRectRgn& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}

inline bool finite(const OvRect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

inline bool finite(const std::vector<OvPoint>& points) {
    for (const OvPoint& p : points)
        if (!finite(p)) return false;
    return true;
}

}  // namespace inputcheck
