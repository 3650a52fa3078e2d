// The laser pointer's trail: the recent pointer positions with the time each was added, oldest
// first. Plain values; the overlay delegate keeps it under its laser mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "drawing/OvGeometry.h"

// One laser-trail point: its position and the tick (ms) at which it was added.
struct OvPointEx {
  OvPoint point;
  int64_t time = 0;
};

namespace orvane::overlay {

class OrvaneLaserTrail {
 public:
  static constexpr size_t kMaxPoints = 30;
  static constexpr int64_t kLifeMs = 300;

  // Appends a point, dropping the oldest when the trail already holds kMaxPoints.
  void add(OvPoint point, int64_t now);
  // Drops points older than now - kLifeMs from the front; a point exactly kLifeMs old stays.
  void prune(int64_t now);
  bool empty() const { return points_.empty(); }
  size_t size() const { return points_.size(); }
  std::vector<OvPointEx> points() const { return {points_.begin(), points_.end()}; }

 private:
  std::deque<OvPointEx> points_;
};

// A short trail (3 to 15 points) with c = 30 / n - 1 points inserted evenly between every two
// neighbours (each taking the later neighbour's time), so the drawn curve stays smooth; any other
// trail is returned as it is.
std::vector<OvPointEx> densifyLaserTrail(const std::vector<OvPointEx>& trail);

}  // namespace orvane::overlay
