/*
 * Provides 2D vector arithmetic, clamping, normalization, tolerance comparisons, angles and pivot
 * rotation, plus tests on lines or segments AB and CD. The line tests share crossProduct2Vector,
 * which returns (B − A) × (D − C) and is zero for parallel directions. isLineIntersect yields the
 * parameters S along AB and T along CD that isSegmentIntersect and getIntersectPoint use, and
 * isSegmentOverlap runs the one-axis overlap on x and y once the lines are collinear.
 */
#include "math/Vec2.h"

#include <algorithm>
#include <cmath>

namespace FennoBeauty {

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& v) const { return (*this - v).length(); }

void Vec2::add(const Vec2& a, const Vec2& b, Vec2* dst) { *dst = a + b; }

void Vec2::subtract(const Vec2& a, const Vec2& b, Vec2* dst) { *dst = a - b; }

void Vec2::clamp(const Vec2& min, const Vec2& max) { clamp(*this, min, max, this); }

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst) {
  // Min is applied before max, so when min exceeds max the max wins: x = 5 with min 3 and max 2
  // gives 2.
  float cx = v.x < min.x ? min.x : v.x;
  float cy = v.y < min.y ? min.y : v.y;
  dst->x = cx > max.x ? max.x : cx;
  dst->y = cy > max.y ? max.y : cy;
}

void Vec2::normalize() {
  float n = x * x + y * y;
  // Unit length returns before the sqrt; a length below kMathTolerance leaves the vector as it is,
  // so a zero vector stays zero.
  if (n == 1.0f) return;
  n = std::sqrt(n);
  if (n < kMathTolerance) return;
  n = 1.0f / n;
  x *= n;
  y *= n;
}

Vec2 Vec2::getNormalized() const {
  Vec2 v(*this);
  v.normalize();
  return v;
}

bool Vec2::equals(const Vec2& v) const {
  return std::fabs(x - v.x) < kMathEpsilon && std::fabs(y - v.y) < kMathEpsilon;
}

bool Vec2::fuzzyEquals(const Vec2& v, float var) const {
  // Bounds are inclusive, so var = 0 means exact equality.
  return x - var <= v.x && v.x <= x + var && y - var <= v.y && v.y <= y + var;
}

float Vec2::angle(const Vec2& a, const Vec2& b) {
  // The absolute cross product keeps the result in [0, π] whatever the lengths: a = (1, 0), b =
  // (0, 2) gives atan2(2, 0) = π/2.
  return std::atan2(std::fabs(a.x * b.y - a.y * b.x) + kFloatSmall, dot(a, b));
}

float Vec2::getAngle(const Vec2& other) const {
  Vec2 a = getNormalized();
  Vec2 b = other.getNormalized();
  // Signed: positive when other lies counterclockwise from this, e.g. (1, 0) to (0, 1) gives +π/2.
  float result = std::atan2(a.x * b.y - a.y * b.x, dot(a, b));
  return std::fabs(result) < kMathEpsilon ? 0.0f : result;
}

void Vec2::rotate(const Vec2& point, float angle) {
  const float s = std::sin(angle), c = std::cos(angle);
  if (point.x == 0 && point.y == 0) {
    // nx holds the new x because the y update still needs the old x.
    const float nx = x * c - y * s;
    y = y * c + x * s;
    x = nx;
  } else {
    *this = rotateByAngle(point, angle);
  }
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
  const float s = std::sin(angle), c = std::cos(angle);
  const float dx = x - pivot.x, dy = y - pivot.y;
  return {dx * c - dy * s + pivot.x, dy * c + dx * s + pivot.y};
}

float crossProduct2Vector(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  return (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
}

bool isOneDimensionSegmentOverlap(float A, float B, float C, float D, float* S, float* E) {
  const float lo1 = std::min(A, B), hi1 = std::max(A, B);
  const float lo2 = std::min(C, D), hi2 = std::max(C, D);
  // Ranges that only touch at an end still count as overlapping.
  if (hi1 < lo2 || hi2 < lo1) return false;
  float s, e;
  // A = 0, B = 5, C = 3, D = 8: the first range does not start inside the second, but its end 5
  // does, so S = 3 and E = 5.
  if (lo2 <= lo1 && lo1 <= hi2) {
    s = lo1;
    e = std::min(hi2, hi1);
  } else if (lo2 <= hi1 && hi1 <= hi2) {
    s = lo2;
    e = hi1;
  } else {
    s = lo2;
    e = hi2;
  }
  if (S) *S = s;
  if (E) *E = e;
  return true;
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T) {
  // Zero-length segments and parallel lines return false and leave S and T untouched.
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
  const float denom = crossProduct2Vector(A, B, C, D);
  if (denom == 0) return false;
  // Example A(0, 0), B(2, 0), C(1, −1), D(1, 1): denom is 4 and both cross terms are 2, so S = T =
  // 0.5 and the point is (1, 0) on both lines.
  if (S) *S = crossProduct2Vector(C, D, C, A) / denom;
  if (T) *T = crossProduct2Vector(A, B, C, A) / denom;
  return true;
}

bool Vec2::isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
  if (crossProduct2Vector(A, B, C, D) != 0) return false;
  // Parallel but not collinear: the terms are nonzero only when A lies off line CD and C lies off
  // line AB; collinear pairs are left to isLineOverlap.
  return crossProduct2Vector(C, D, C, A) != 0 && crossProduct2Vector(A, B, C, A) != 0;
}

bool Vec2::isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
  if (crossProduct2Vector(A, B, C, D) != 0) return false;
  return crossProduct2Vector(C, D, C, A) == 0 || crossProduct2Vector(A, B, C, A) == 0;
}

bool Vec2::isSegmentOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, Vec2* S, Vec2* E) {
  if (!isLineOverlap(A, B, C, D)) return false;
  return isOneDimensionSegmentOverlap(A.x, B.x, C.x, D.x, S ? &S->x : nullptr, E ? &E->x : nullptr) &&
         isOneDimensionSegmentOverlap(A.y, B.y, C.y, D.y, S ? &S->y : nullptr, E ? &E->y : nullptr);
}

bool Vec2::isSegmentIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  float s = 0, t = 0;
  // Both parameters must lie in [0, 1] inclusive, so segments sharing only an endpoint count as
  // intersecting.
  return isLineIntersect(A, B, C, D, &s, &t) && s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D) {
  float s = 0, t = 0;
  if (isLineIntersect(A, B, C, D, &s, &t)) return {A.x + s * (B.x - A.x), A.y + s * (B.y - A.y)};
  // Parallel, collinear or degenerate input returns a default-constructed Vec2.
  return {};
}

}  // namespace FennoBeauty
