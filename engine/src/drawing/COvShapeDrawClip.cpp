// The eraser: cutting the outline with a circle or a swept rectangle into pieces, and the pieces'
// clip data as carried in shape records.
#include <algorithm>
#include <cmath>

#include "drawing/COvShapeDrawBase.h"

namespace {

constexpr uint8_t kPieceFlags = kOvPtPieceStart | kOvPtPieceEnd;
// Pieces shorter than this next to an eraser cut are dropped.
constexpr float kMinPieceLength = 1.414f;

uint8_t withoutPieceFlags(uint8_t flags) { return static_cast<uint8_t>(flags & ~kPieceFlags); }

float dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// A new point at (x, y) carrying the direction, extrusion, length and extra of `from`.
OvPathPoint pointFrom(const OvPathPoint& from, float x, float y, uint8_t flags) {
  OvPathPoint p = from;
  p.x = x;
  p.y = y;
  p.flags = flags;
  p.erased = 0;
  return p;
}

// For a ring the pieces start at the first piece start.
void rotateToFirstStart(std::vector<OvPathPoint>& out) {
  auto it = std::find_if(out.begin(), out.end(),
                         [](const OvPathPoint& p) { return (p.flags & kOvPtPieceStart) != 0; });
  if (it != out.end()) std::rotate(out.begin(), it, out.end());
}

// The circle eraser's geometry: inside test and the points where p-q enters and leaves it.
struct Circle {
  float cx, cy, r2;
  bool inside(float x, float y) const {
    const float dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy < r2;
  }
  // Foot of the centre on the line p-q; false when p-q is degenerate or the foot lies outside.
  bool foot(const OvPathPoint& p, const OvPathPoint& q, float& fx, float& fy, float& t, float& s) const {
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float dd = dx * dx + dy * dy;
    if (!(dd >= 1e-10f)) return false;
    t = ((cx - p.x) * dx + (cy - p.y) * dy) / dd;
    fx = p.x + t * dx;
    fy = p.y + t * dy;
    if (!inside(fx, fy)) return false;
    const float ex = cx - fx, ey = cy - fy;
    s = std::sqrt(std::max(0.0f, r2 - (ex * ex + ey * ey)));
    return true;
  }
};

// Ends the current piece of `out` at e (the stroke enters the eraser after p). A stub shorter than
// kMinPieceLength is dropped instead.
void closePiece(std::vector<OvPathPoint>& out, const OvPathPoint& p, float ex, float ey,
                OvPathPoint e) {
  const float len = dist(ex, ey, p.x, p.y);
  if (len < kMinPieceLength) {
    if (out.empty()) return;
    if (out.back().flags & kOvPtPieceStart) {
      out.pop_back();
    } else {
      out.back().flags = static_cast<uint8_t>(withoutPieceFlags(out.back().flags) | kOvPtPieceEnd);
    }
    return;
  }
  if (!out.empty()) {
    out.back().dx = (ex - p.x) / len;
    out.back().dy = (ey - p.y) / len;
  }
  out.push_back(e);
}

// Starts a new piece at x (the stroke leaves the eraser before q). Returns false when q is to be
// dropped (a stub shorter than kMinPieceLength that ends a piece).
bool openPiece(std::vector<OvPathPoint>& out, OvPathPoint& q, float xx, float xy, OvPathPoint x) {
  const float len = dist(q.x, q.y, xx, xy);
  if (len < kMinPieceLength) {
    if (q.flags & kOvPtPieceEnd) return false;
    q.flags = static_cast<uint8_t>((q.flags & ~kOvPtPieceEnd) | kOvPtPieceStart);
    return true;
  }
  x.dx = (q.x - xx) / len;
  x.dy = (q.y - xy) / len;
  out.push_back(x);
  return true;
}

}  // namespace

void COvShapeDrawBase::setClipData(const std::vector<float>& data, const std::vector<size_t>& segments) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  clipPoints_.clear();
  verticesValid_ = false;
  if (data.empty()) {
    clipped_ = true;
    return;
  }
  // The data comes from peers: a count larger than what is left ends the pieces, an odd value
  // at the end of the data is never read, and the total is capped.
  size_t pos = 0;
  for (size_t n : segments) {
    if (n > data.size() - pos) break;
    if (n < 2) continue;
    const size_t take = (n / 2) * 2;
    if (pos + take > kMaxClipValues) break;
    for (size_t k = 0; k < take; k += 2) {
      OvPathPoint p;
      p.x = data[pos + k];
      p.y = data[pos + k + 1];
      p.flags = k == 0 ? kOvPtPieceStart : 0;
      clipPoints_.push_back(p);
    }
    pos += take;
    clipped_ = true;
    if (!clipPoints_.empty()) clipPoints_.back().flags |= kOvPtPieceEnd;
  }
  computeDirections(clipPoints_, 0);
  calculateJoin(clipPoints_);
}

void COvShapeDrawBase::getClipData(std::vector<float>& data, std::vector<size_t>& segments) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!clipped_) return;
  size_t count = data.size();
  for (const OvPathPoint& p : clipPoints_) {
    data.push_back(p.x);
    data.push_back(p.y);
    if (p.flags & kOvPtPieceEnd) {
      segments.push_back(data.size() - count);
      count = data.size();
    }
  }
}

bool COvShapeDrawBase::clipShape(OvPoint centre, float radius) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return clipWithCircle(centre, radius);
}

bool COvShapeDrawBase::clipWithCircle(OvPoint centre, float radius) {
  const std::vector<OvPathPoint>& source = clipped_ ? clipPoints_ : points_;
  if (source.empty()) {
    clipPoints_.clear();
    return false;
  }
  std::vector<OvPathPoint> w = source;
  const bool ring = closed_ && !clipped_;
  if (ring) w.push_back(w.front());
  std::vector<OvPathPoint> out;
  out.reserve(w.size() + 8);
  const Circle circle{centre.x, centre.y, radius * radius};
  const float near = 1.16f * radius;
  bool result = false;

  if (circle.inside(w[0].x, w[0].y)) {
    w[0].erased = 1;
    if (ring) {
      w.front().flags |= kOvPtPieceStart;
      w.back().flags |= kOvPtPieceEnd;
    }
    clipped_ = true;
    result = true;
  } else {
    out.push_back(w[0]);
  }

  for (size_t k = 1; k < w.size(); ++k) {
    const OvPathPoint& p = w[k - 1];
    OvPathPoint& q = w[k];
    float fx = 0, fy = 0, t = 0, s = 0;
    if (circle.inside(q.x, q.y)) {
      q.erased = 1;
      result = true;
      if (!(q.flags & kOvPtPieceStart) && !p.erased && circle.foot(p, q, fx, fy, t, s)) {
        const float ex = fx - s * p.dx, ey = fy - s * p.dy;
        closePiece(out, p, ex, ey,
                   pointFrom(q, ex, ey, static_cast<uint8_t>(withoutPieceFlags(q.flags) | kOvPtPieceEnd)));
        clipped_ = true;
      }
      continue;
    }
    if (q.flags & kOvPtPieceStart) {
      out.push_back(q);
      continue;
    }
    if (p.erased) {
      result = true;
      if (circle.foot(p, q, fx, fy, t, s)) {
        const float xx = fx + s * p.dx, xy = fy + s * p.dy;
        clipped_ = true;
        if (!openPiece(out, q, xx, xy, pointFrom(p, xx, xy, static_cast<uint8_t>(p.flags | kOvPtPieceStart))))
          continue;
      }
      out.push_back(q);
      continue;
    }
    if (std::fabs(q.x - p.x) < near && std::fabs(q.y - p.y) < near) {
      out.push_back(q);
      continue;
    }
    if (circle.foot(p, q, fx, fy, t, s) && t >= 0 && t <= 1) {
      // The segment passes through the circle: cut it out of the middle.
      const uint8_t base = withoutPieceFlags(p.flags);
      const float ex = fx - s * p.dx, ey = fy - s * p.dy;
      const float xx = fx + s * p.dx, xy = fy + s * p.dy;
      closePiece(out, p, ex, ey, pointFrom(p, ex, ey, static_cast<uint8_t>(base | kOvPtPieceEnd)));
      clipped_ = true;
      result = true;
      if (!openPiece(out, q, xx, xy, pointFrom(p, xx, xy, static_cast<uint8_t>(base | kOvPtPieceStart))))
        continue;
    }
    out.push_back(q);
  }

  verticesValid_ = false;
  if (ring) rotateToFirstStart(out);
  clipPoints_.swap(out);
  return result;
}

bool COvShapeDrawBase::clipShape(OvWidthSegment segment) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) return false;
  bool result = clipWithCircle(segment.p1, segment.halfWidth);
  if (!(segment.len2 > 2)) return result;

  const std::vector<OvPathPoint>& source = clipped_ ? clipPoints_ : points_;
  if (source.empty()) {
    clipPoints_.clear();
    return result;
  }
  std::vector<OvPathPoint> w = source;
  const bool ring = closed_ && !clipped_;
  if (ring) w.push_back(points_.front());
  std::vector<OvPathPoint> out;
  out.reserve(w.size() + 8);

  if (segment.containsPoint({w[0].x, w[0].y})) {
    w[0].erased = 1;
    if (ring) {
      w.front().flags |= kOvPtPieceStart;
      w.back().flags |= kOvPtPieceEnd;
    }
    clipped_ = true;
    result = true;
  } else {
    out.push_back(w[0]);
  }

  for (size_t k = 1; k < w.size(); ++k) {
    const OvPathPoint& p = w[k - 1];
    OvPathPoint& q = w[k];
    const OvPoint pp{p.x, p.y}, qq{q.x, q.y};
    OvPoint x1, x2;
    if (segment.containsPoint(qq)) {
      q.erased = 1;
      result = true;
      if (!(q.flags & kOvPtPieceStart) && !p.erased) {
        if (segment.getIntersectionOfSegment(pp, qq, x1))
          out.push_back(pointFrom(p, x1.x, x1.y, static_cast<uint8_t>(withoutPieceFlags(p.flags) | kOvPtPieceEnd)));
        else
          out.push_back(pointFrom(q, q.x, q.y, static_cast<uint8_t>(withoutPieceFlags(q.flags) | kOvPtPieceEnd)));
        clipped_ = true;
      }
      continue;
    }
    if (q.flags & kOvPtPieceStart) {
      out.push_back(q);
      continue;
    }
    if (p.erased) {
      const uint8_t flags = static_cast<uint8_t>(p.flags | kOvPtPieceStart);
      if (segment.getIntersectionOfSegment(pp, qq, x1))
        out.push_back(pointFrom(p, x1.x, x1.y, flags));
      else
        out.push_back(pointFrom(p, p.x, p.y, flags));
      clipped_ = true;
      result = true;
      out.push_back(q);
      continue;
    }
    if (segment.containsSegment(pp, qq) && segment.getIntersectionOfSegment2(pp, qq, x1, x2) &&
        ((x1.x > p.x && x2.x < q.x) || (x1.x < p.x && x2.x > q.x))) {
      if ((p.dx > 0 && x1.x > x2.x) || (p.dx < 0 && x1.x < x2.x)) std::swap(x1, x2);
      const uint8_t base = withoutPieceFlags(p.flags);
      out.push_back(pointFrom(p, x1.x, x1.y, static_cast<uint8_t>(base | kOvPtPieceEnd)));
      out.push_back(pointFrom(p, x2.x, x2.y, static_cast<uint8_t>(base | kOvPtPieceStart)));
      clipped_ = true;
      result = true;
    }
    out.push_back(q);
  }

  verticesValid_ = false;
  if (ring) rotateToFirstStart(out);
  clipPoints_.swap(out);
  return result;
}
