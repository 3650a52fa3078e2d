// Pixel probes of a picture in tight RGBA rows, top row first: dark ink near a point, a point left
// as the background (the colour of the pixel at (2, 2)), and what an overlay painted (pixels that
// are not transparent) in a box.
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

// The pixels within `radius` of the point (clipped to the picture) whose alpha is not 0; with
// `light`, only those whose colour channels are all above 200 (text on a label).
inline int paintedNear(const uint8_t* rgba, int width, int height, OvPoint p, int radius, bool light = false) {
    int count = 0;
    const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
    for (int y = std::max(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x) {
            const uint8_t* px = pixelOf(rgba, width, x, y);
            if (px[3] == 0) continue;
            if (!light || (px[0] > 200 && px[1] > 200 && px[2] > 200)) ++count;
        }
    return count;
}

}  // namespace enginetest
