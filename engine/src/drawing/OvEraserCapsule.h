#pragma once
// The area an eraser sweeps in one move: every point closer than `radius` to the segment a-b (a
// disc when a and b coincide). The swept area of a round eraser dragged from a to b, the same for
// every orientation of the move and of the stroke it crosses.
#include "drawing/OvGeometry.h"

struct OvEraserCapsule {
  OvPoint a;
  OvPoint b;
  float radius = 0;

  OvEraserCapsule(OvPoint from, OvPoint to, float r);

  // Squared distance of q from the segment a-b (double precision).
  double distance2(OvPoint q) const;
  bool contains(OvPoint q) const;
  // The part of the segment p + t (q - p), t in [0, 1], that lies inside: t0 < t1 within [0, 1].
  // False when the segment stays outside (or only grazes the border) or holds NaN.
  bool inside(OvPoint p, OvPoint q, float& t0, float& t1) const;

 private:
  double minX_, minY_, maxX_, maxY_;  // bounds of the area, for the cheap rejection
};
