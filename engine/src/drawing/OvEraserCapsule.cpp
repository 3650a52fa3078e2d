#include "drawing/OvEraserCapsule.h"

#include <algorithm>
#include <cmath>

namespace {

struct Range {
  double lo = 1;
  double hi = 0;
  bool empty() const { return !(lo < hi); }
  void unite(const Range& o) {
    if (o.empty()) return;
    if (empty()) {
      *this = o;
      return;
    }
    lo = std::min(lo, o.lo);
    hi = std::max(hi, o.hi);
  }
};

// Where |p + t d - c| < r: the open range between the two roots of the quadratic.
Range discRange(double px, double py, double dx, double dy, double cx, double cy, double r) {
  const double ex = px - cx, ey = py - cy;
  const double A = dx * dx + dy * dy;
  const double B = dx * ex + dy * ey;  // half the linear coefficient
  const double C = ex * ex + ey * ey - r * r;
  const double disc = B * B - A * C;
  if (!(A > 0) || !(disc > 0)) return {};
  const double s = std::sqrt(disc);
  // Stable roots: q = -(B + sign(B) s), t = q / A and C / q.
  const double q = B >= 0 ? -(B + s) : -(B - s);
  double t0 = q / A;
  double t1 = q != 0 ? C / q : -t0;
  if (t0 > t1) std::swap(t0, t1);
  return {t0, t1};
}

// Where lo < v0 + t dv < hi (the open slab), as a range of t.
Range slabRange(double v0, double dv, double lo, double hi) {
  if (dv == 0) {
    if (v0 > lo && v0 < hi) return {-INFINITY, INFINITY};
    return {};
  }
  double t0 = (lo - v0) / dv, t1 = (hi - v0) / dv;
  if (t0 > t1) std::swap(t0, t1);
  return {t0, t1};
}

Range intersect(Range x, Range y) { return {std::max(x.lo, y.lo), std::min(x.hi, y.hi)}; }

}  // namespace

OvEraserCapsule::OvEraserCapsule(OvPoint from, OvPoint to, float r) : a(from), b(to), radius(std::fabs(r)) {
  minX_ = std::min<double>(a.x, b.x) - radius;
  maxX_ = std::max<double>(a.x, b.x) + radius;
  minY_ = std::min<double>(a.y, b.y) - radius;
  maxY_ = std::max<double>(a.y, b.y) + radius;
}

double OvEraserCapsule::distance2(OvPoint q) const {
  const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
  const double aqx = double(q.x) - a.x, aqy = double(q.y) - a.y;
  const double len2 = abx * abx + aby * aby;
  double t = len2 > 0 ? (aqx * abx + aqy * aby) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = aqx - t * abx, ey = aqy - t * aby;
  return ex * ex + ey * ey;
}

bool OvEraserCapsule::contains(OvPoint q) const {
  const double r = radius;
  return distance2(q) < r * r;
}

bool OvEraserCapsule::inside(OvPoint p, OvPoint q, float& t0, float& t1) const {
  // Cheap rejection by bounds first: most segments of a page are nowhere near the eraser.
  if (std::max<double>(p.x, q.x) <= minX_ || std::min<double>(p.x, q.x) >= maxX_ ||
      std::max<double>(p.y, q.y) <= minY_ || std::min<double>(p.y, q.y) >= maxY_)
    return false;
  const double px = p.x, py = p.y;
  const double dx = double(q.x) - px, dy = double(q.y) - py;
  const double r = radius;
  Range hit;
  if (dx == 0 && dy == 0) {
    if (contains(p)) hit = {0, 1};
  } else {
    hit = discRange(px, py, dx, dy, a.x, a.y, r);
    hit.unite(discRange(px, py, dx, dy, b.x, b.y, r));
    // The band between the two discs, in the move's own frame (along, across).
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double len = std::sqrt(ux * ux + uy * uy);
    if (len > 0 && std::isfinite(len)) {
      const double ax = ux / len, ay = uy / len;  // unit along the move
      const double nx = -ay, ny = ax;             // unit across
      const double ex = px - a.x, ey = py - a.y;
      const Range along = slabRange(ex * ax + ey * ay, dx * ax + dy * ay, 0, len);
      const Range across = slabRange(ex * nx + ey * ny, dx * nx + dy * ny, -r, r);
      hit.unite(intersect(along, across));
    }
  }
  // The area is convex, so the ranges overlap and their union is one range.
  hit = intersect(hit, {0, 1});
  if (hit.empty()) return false;
  // A touch of the border shorter than this (in board units) erases nothing: it keeps cut points
  // that lie on the border from being cut again by rounding.
  constexpr double kMinCut = 1e-3;
  const bool whole = hit.lo <= 0 && hit.hi >= 1;
  if (!whole && (hit.hi - hit.lo) * std::sqrt(dx * dx + dy * dy) < kMinCut) return false;
  t0 = static_cast<float>(hit.lo);
  t1 = static_cast<float>(hit.hi);
  return true;
}
