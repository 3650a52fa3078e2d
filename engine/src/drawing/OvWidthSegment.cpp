/*
 * Models a segment widened into a rectangle. init derives directions, four corners and two sets of
 * bounds that every query reads, so it must run after p0, p1 or halfWidth change. c1 and c2 lie on
 * one side of p0-p1 and c3 and c4 on the other; c1-c3 is the side at p0 and c2-c4 the side at p1.
 * The intersection methods classify the corners by the side of line a-b each lies on.
 */
#include "drawing/OvWidthSegment.h"

#include <algorithm>
#include <cmath>

namespace {

float cross(OvPoint a, OvPoint b) { return a.x * b.y - a.y * b.x; }
OvPoint sub(OvPoint a, OvPoint b) { return {a.x - b.x, a.y - b.y}; }
bool same(OvPoint a, OvPoint b) { return a.x == b.x && a.y == b.y; }
OvPoint lerp(OvPoint u, OvPoint v, float t) { return {u.x + t * (v.x - u.x), u.y + t * (v.y - u.y)}; }

// Parameter su / (su - sv) of the crossing on side u-v; NaN when both values are equal.
float sideParam(float su, float sv) {
  const float den = su - sv;
  return den != 0 ? su / den : NAN;
}

// The side u-v is crossed strictly by a-b: its corners lie on opposite sides of the line a-b and
// a, b lie strictly on opposite sides of the side's line.
bool strictCross(OvPoint a, OvPoint b, OvPoint u, OvPoint v, float su, float sv, OvPoint& out) {
  // The test is negated so that a NaN product also fails; a corner exactly on the line (product 0)
  // is left to the callers' corner cases.
  if (!(su * sv < 0)) return false;
  const OvPoint side = sub(v, u);
  if (!(cross(side, sub(a, u)) * cross(side, sub(b, u)) < 0)) return false;
  out = lerp(u, v, su / (su - sv));
  return true;
}

bool inOpenClosed(float t) { return t > 0 && t <= 1; }
bool inClosedOpen(float t) { return t >= 0 && t < 1; }

}  // namespace

bool OvWidthSegment::init() {
  const float dx = p1.x - p0.x;
  const float dy = p1.y - p0.y;
  len2 = dx * dx + dy * dy;
  dirA = {dx, dy};
  dirB = {-dx, -dy};
  dirD = {-dy, dx};
  const float len = std::sqrt(len2);
  const bool longEnough = len > 1e-6f;
  // Example: p0 (0,0) and p1 (10,0) give normal (0,-1). With halfWidth 2 the corners are c1
  // (0,-2), c2 (10,-2), c3 (0,2) and c4 (10,2).
  normal = longEnough ? OvPoint{dy / len, -dx / len} : OvPoint{dy, -dx};

  looseMinX = std::min(p0.x, p1.x) - halfWidth;
  looseMinY = std::min(p0.y, p1.y) - halfWidth;
  looseMaxX = std::max(p0.x, p1.x) + halfWidth;
  looseMaxY = std::max(p0.y, p1.y) + halfWidth;

  if (!longEnough) {
    // Only the circle at p1 erases for such a segment; keep the rectangle degenerate.
    c1 = c3 = p0;
    c2 = c4 = p1;
    minX = std::min(p0.x, p1.x);
    maxX = std::max(p0.x, p1.x);
    minY = std::min(p0.y, p1.y);
    maxY = std::max(p0.y, p1.y);
    return false;
  }
  const OvPoint n{normal.x * halfWidth, normal.y * halfWidth};
  c1 = {p0.x + n.x, p0.y + n.y};
  c2 = {p1.x + n.x, p1.y + n.y};
  c3 = {p0.x - n.x, p0.y - n.y};
  c4 = {p1.x - n.x, p1.y - n.y};
  minX = std::min({c1.x, c2.x, c3.x, c4.x});
  maxX = std::max({c1.x, c2.x, c3.x, c4.x});
  minY = std::min({c1.y, c2.y, c3.y, c4.y});
  maxY = std::max({c1.y, c2.y, c3.y, c4.y});
  return true;
}

bool OvWidthSegment::containsPoint(OvPoint q) const {
  if (!(q.x >= looseMinX && q.x <= looseMaxX && q.y >= looseMinY && q.y <= looseMaxY)) return false;
  // q must lie between both long sides' lines and between both short sides' lines, and boundary
  // points give 0 and count. In the example, (5, 1.9) gives 39 * 1 and is inside; (5, 2.5) gives
  // 45 * -5 and is not.
  return cross(dirA, sub(q, c1)) * cross(dirB, sub(q, c4)) >= 0 &&
         cross(dirD, sub(q, c3)) * cross(normal, sub(q, c2)) >= 0;
}

bool OvWidthSegment::containsSegment(OvPoint a, OvPoint b) const {
  // Only the bounding boxes are compared, so this can be true for a segment passing beside a
  // slanted rectangle.
  return std::min(a.x, b.x) <= maxX && std::max(a.x, b.x) >= minX && std::min(a.y, b.y) <= maxY &&
         std::max(a.y, b.y) >= minY;
}

bool OvWidthSegment::getIntersectionOfSegment(OvPoint a, OvPoint b, OvPoint& out) const {
  const OvPoint ab = sub(b, a);
  // s1..s4 tell which side of line a-b each corner lies on; 0 means on the line.
  const float s1 = cross(ab, sub(c1, a));
  const float s2 = cross(ab, sub(c2, a));
  const float s3 = cross(ab, sub(c3, a));
  const float s4 = cross(ab, sub(c4, a));
  auto leftOf = [&](OvPoint c) { return a.x < c.x || b.x < c.x; };
  auto touches = [&](OvPoint c) { return same(a, c) || same(b, c); };

  // Long sides are tried first. For a (5,10) and b (5,0) in the example, c1-c2 is not reached;
  // c3-c4 gives s3 -50 and s4 50, so t 0.5 and the result (5,2).
  if (strictCross(a, b, c1, c2, s1, s2, out)) return true;
  if (strictCross(a, b, c3, c4, s3, s4, out)) return true;

  if (s1 == 0) {
    if (s2 == 0) {
      // When a whole long side lies on the line, its corner of smaller x is taken if a or b lies
      // left of it; otherwise the other corner is taken.
      out = dirA.x > 0 ? (leftOf(c1) ? c1 : c2) : (leftOf(c2) ? c2 : c1);
    } else if (s3 == 0) {
      out = dirD.x > 0 ? (leftOf(c1) ? c1 : c3) : (leftOf(c3) ? c3 : c1);
    } else if (touches(c1)) {
      const float t34 = sideParam(s3, s4);
      const float t24 = sideParam(s2, s4);
      out = inOpenClosed(t34) ? lerp(c3, c4, t34) : inOpenClosed(t24) ? lerp(c2, c4, t24) : c1;
    } else {
      out = c1;
    }
    return true;
  }
  if (s2 == 0) {
    if (s4 == 0) {
      out = dirD.x > 0 ? (leftOf(c2) ? c2 : c4) : (leftOf(c4) ? c4 : c2);
    } else if (touches(c2)) {
      const float t13 = sideParam(s1, s3);
      out = inOpenClosed(t13) ? lerp(c1, c3, t13) : c2;
    } else {
      out = c2;
    }
    return true;
  }
  if (s3 == 0) {
    if (s4 == 0) {
      out = dirA.x > 0 ? (leftOf(c3) ? c3 : c4) : (leftOf(c4) ? c4 : c3);
    } else if (touches(c3)) {
      const float t12 = sideParam(s1, s2);
      const float t24 = sideParam(s2, s4);
      out = inOpenClosed(t12) ? lerp(c1, c2, t12) : inClosedOpen(t24) ? lerp(c2, c4, t24) : c3;
    } else {
      out = c3;
    }
    return true;
  }
  if (s4 == 0) {
    if (touches(c4)) {
      const float t12 = sideParam(s1, s2);
      const float t13 = sideParam(s1, s3);
      out = inClosedOpen(t12) ? lerp(c1, c2, t12) : inClosedOpen(t13) ? lerp(c1, c3, t13) : c4;
    } else {
      out = c4;
    }
    return true;
  }
  // The short sides are tried only when no corner lies on the line. False means a-b strictly
  // crosses no side.
  if (strictCross(a, b, c1, c3, s1, s3, out)) return true;
  if (strictCross(a, b, c2, c4, s2, s4, out)) return true;
  return false;
}

bool OvWidthSegment::getIntersectionOfSegment2(OvPoint a, OvPoint b, OvPoint& first,
                                               OvPoint& second) const {
  const OvPoint ab = sub(b, a);
  const OvPoint corners[4] = {c1, c2, c3, c4};
  float s[4];
  for (int i = 0; i < 4; ++i) s[i] = cross(ab, sub(corners[i], a));
  // Sides in collection order: long c1-c2, long c3-c4, short c1-c3, short c2-c4.
  const int sides[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
  const float abLen2 = ab.x * ab.x + ab.y * ab.y;

  OvPoint found[2];
  int count = 0;
  bool cornerTaken[4] = {false, false, false, false};
  // count keeps rising past 2, so three or more hits fail the final test.
  auto add = [&](OvPoint p) {
    if (count < 2) found[count] = p;
    ++count;
  };
  for (const auto& side : sides) {
    const int u = side[0], v = side[1];
    OvPoint x;
    if (strictCross(a, b, corners[u], corners[v], s[u], s[v], x)) {
      add(x);
      continue;
    }
    // A corner exactly on the line a-b (and within a-b) counts once, at the side it is met first.
    for (int c : {u, v}) {
      if (s[c] != 0 || cornerTaken[c]) continue;
      const OvPoint ac = sub(corners[c], a);
      const float along = ac.x * ab.x + ac.y * ab.y;
      // along is the corner's projection on a-b scaled by its length; 0..abLen2 means the corner
      // lies between a and b, ends included.
      if (along < 0 || along > abLen2) continue;
      cornerTaken[c] = true;
      add(corners[c]);
    }
  }
  // Example: a (5,10) to b (5,-10) crosses c1-c2 at (5,-2) first, then c3-c4 at (5,2).
  if (count != 2) return false;
  first = found[0];
  second = found[1];
  return true;
}
