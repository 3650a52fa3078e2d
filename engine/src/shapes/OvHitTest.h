#pragma once
// Segment tests shared by the shape kinds' hit tests.
#include <vector>

#include "drawing/OvGeometry.h"
#include "drawing/OvPath.h"

namespace ovhit {

// p lies within tol of the segment a-b: inside its bounding box widened by tol (edges included) and
// at most tol from its line.
bool nearSegment(OvPoint p, OvPoint a, OvPoint b, float tol);
// The segments a-b and c-d intersect (bounding boxes overlap, touching counts, and each straddles
// the other's line, collinear and end-point contact included).
bool segmentsCross(OvPoint a, OvPoint b, OvPoint c, OvPoint d);
// The same tests over consecutive flattened path points; false with fewer than two points.
bool nearPolyline(const std::vector<OvPathPoint>& pts, OvPoint p, float tol);
bool crossPolyline(const std::vector<OvPathPoint>& pts, OvPoint a, OvPoint b);
// An eraser of radius w at p touches the box (interior included).
bool eraserTouchesBox(const OvRectRgn& box, OvPoint p, float w);

}  // namespace ovhit
