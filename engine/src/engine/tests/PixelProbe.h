// Pixel probes of a picture in tight RGBA rows, top row first: dark ink near a point, and a point
// left as the background (the colour of the pixel at (2, 2)).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "drawing/OvGeometry.h"

namespace enginetest {

inline const uint8_t* pixelOf(const uint8_t* rgba, int width, int x, int y) {
    return rgba + (static_cast<size_t>(y) * width + x) * 4;
}

// Whether a pixel within 3 of the point is dark (the sum of its colour below 300).
inline bool darkNear(const uint8_t* rgba, int width, OvPoint p) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const uint8_t* px = pixelOf(rgba, width, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
            if (px[0] + px[1] + px[2] < 3 * 100) return true;
        }
    return false;
}

inline bool background(const uint8_t* rgba, int width, OvPoint p) {
    const uint8_t* corner = pixelOf(rgba, width, 2, 2);
    return std::equal(corner, corner + 4, pixelOf(rgba, width, static_cast<int>(p.x), static_cast<int>(p.y)));
}

}  // namespace enginetest
