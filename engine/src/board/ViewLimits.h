// Bounds on the numbers that may enter the stored view state. Scales and offsets come from the host
// and from peers; anything non-finite or absurd is refused before it is stored, so every later
// division by a scale stays finite.
#pragma once

#include <cmath>

#include "board/OvVision.h"
#include "drawing/OvGeometry.h"

namespace orvane {

// Largest magnitude of a board coordinate, offset, size or view extent kept in the view state.
inline constexpr float kMaxViewMagnitude = 1.0e7f;
// Largest side of a view in pixels; a bigger view size from the host is refused.
inline constexpr float kMaxViewPixels = 65536.0f;
// Scale range that the stored state accepts at all (the zoom range is much narrower).
inline constexpr float kMinSaneScale = 1.0e-6f;
inline constexpr float kMaxSaneScale = 1.0e6f;

inline bool isSaneValue(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxViewMagnitude; }
// A side of a view size the host may set: more than 1 pixel and at most kMaxViewPixels (NaN is not).
inline bool isUsableViewSide(float v) { return v > 1.0f && v <= kMaxViewPixels; }
inline bool isSanePoint(const OvPoint& p) { return isSaneValue(p.x) && isSaneValue(p.y); }
inline bool isSaneScaleValue(float v) { return std::isfinite(v) && v >= kMinSaneScale && v <= kMaxSaneScale; }
inline bool isSaneScale(const OvPoint& s) { return isSaneScaleValue(s.x) && isSaneScaleValue(s.y); }
// A size whose sides are finite, not negative and not absurd (zero is allowed).
inline bool isSaneSize(const OvSize& s) {
    return isSaneValue(s.width) && isSaneValue(s.height) && s.width >= 0 && s.height >= 0;
}
inline bool isSaneVision(const OvVision& v) {
    return isSaneValue(v.x) && isSaneValue(v.y) && isSaneValue(v.width) && isSaneValue(v.height);
}

}  // namespace orvane
