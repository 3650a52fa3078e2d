/*
 * Keeps the laser pointer's recent points within a count and an age limit, and spreads a sparse
 * trail into evenly spaced points.
 */
#include "ohos/OrvaneLaserTrail.h"

namespace orvane::overlay {

void OrvaneLaserTrail::add(OvPoint point, int64_t now) {
  // The oldest point goes first, so the trail keeps at most kMaxPoints and the newest point is
  // last.
  if (points_.size() >= kMaxPoints) points_.pop_front();
  points_.push_back({point, now});
}

// Pruning stops at the first point young enough, which relies on add() having kept the points in
// time order. A point exactly kLifeMs old stays.
void OrvaneLaserTrail::prune(int64_t now) {
  while (!points_.empty() && points_.front().time < now - kLifeMs) points_.pop_front();
}

std::vector<OvPointEx> densifyLaserTrail(const std::vector<OvPointEx>& trail) {
  const size_t n = trail.size();
  if (n < 3 || n > 15) return trail;
  // Each gap gets c - 1 points at j/c of the way, each stamped with the later point's time. For n
  // = 4, c = 7: 3 gaps of 6 give 22 points. For n = 15, c = 2: one midpoint per gap.
  const size_t c = 30 / n;
  std::vector<OvPointEx> out;
  out.reserve(n + (n - 1) * (c - 1));
  out.push_back(trail.front());
  for (size_t i = 1; i < n; ++i) {
    const OvPointEx& a = trail[i - 1];
    const OvPointEx& b = trail[i];
    for (size_t j = 1; j < c; ++j) {
      const float jf = static_cast<float>(j), cf = static_cast<float>(c);
      out.push_back(
          {{a.point.x + (b.point.x - a.point.x) * jf / cf, a.point.y + (b.point.y - a.point.y) * jf / cf}, b.time});
    }
    out.push_back(b);
  }
  return out;
}

}  // namespace orvane::overlay
