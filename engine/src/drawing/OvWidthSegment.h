#pragma once
// The swept rectangle of an eraser movement: the segment p0-p1 widened by halfWidth on both sides.
// Fill p0, p1 and halfWidth, then call init().
#include "drawing/OvGeometry.h"

struct OvWidthSegment {
  OvPoint p0;
  OvPoint p1;
  float halfWidth = 0;
  float len2 = 0;
  OvPoint dirA;    // p1 - p0
  OvPoint dirB;    // p0 - p1
  OvPoint normal;  // unit (dy, -dx)
  OvPoint dirD;    // (-dy, dx)
  OvPoint c1, c2, c3, c4;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;                  // exact bounds of the corners
  float looseMinX = 0, looseMinY = 0, looseMaxX = 0, looseMaxY = 0;  // p0, p1 widened by halfWidth

  // False when the segment is shorter than 1e-6; the loose bounds then still hold p1 widened by
  // halfWidth, the corners collapse onto p0/p1.
  bool init();
  bool containsPoint(OvPoint q) const;
  bool containsSegment(OvPoint a, OvPoint b) const;
  bool getIntersectionOfSegment(OvPoint a, OvPoint b, OvPoint& out) const;
  bool getIntersectionOfSegment2(OvPoint a, OvPoint b, OvPoint& first, OvPoint& second) const;
};
