// Expansion of path points into triangle strips: stroke with caps and joins, fill, the simple
// strip of the arc drawer, and the strokes of the pieces left by the eraser.
#include <algorithm>
#include <cmath>

#include "drawing/COvShapeDrawBase.h"

namespace {

// Single-precision pi; also used as the half-turn that round caps sweep.
constexpr float kPi = 3.1415927f;

// Turns a unit direction a quarter turn, (dx, dy) to (dy, -dx): the direction (1, 0) gives (0,
// -1). The "-" side offsets below use its negation.
OvPoint leftNormal(float dx, float dy) { return {dy, -dx}; }

}  // namespace

// Every textured vertex gets a texture coordinate at the same index, so texCoords_ stays as long
// as vertices_; appendStroke checks that before extending in place.
void COvShapeDrawBase::addPointWithCoord(float x, float y, float u, float v) {
  vertices_.push_back({x, -y});
  texCoords_.push_back({u, v});
}

// Adds a vertex with no texture coordinate, so after genStrokePoint texCoords_ is shorter than
// vertices_ and appendStroke rebuilds instead of extending.
void COvShapeDrawBase::addNormalizePoint(float x, float y) { vertices_.push_back({x, -y}); }

// w is half the line width plus half the fringe: lineWidth 4 and fringe 1 give w = 2.5. With half
// width 2 and a tolerance of 0.25, ratio = 0.889, acos gives 0.476 rad, pi / 0.952 = 3.3, so ncap
// = 4.
COvShapeDrawBase::StrokeParams COvShapeDrawBase::strokeParams(float fringe) const {
  StrokeParams sp{};
  const double w0 = static_cast<double>(style_.lineWidth) * 0.5;
  sp.w = static_cast<float>(w0) + fringe * 0.5f;
  // Segments of a round cap so that the chord error stays within the flattening tolerance. In
  // double and clamped: for huge widths the ratio rounds to 1 and acos to 0.
  const double ratio = w0 / (w0 + static_cast<double>(tessTolerance()));
  const double angle = std::acos(std::clamp(ratio, -1.0, 1.0));
  double segments = static_cast<double>(kPi) / (2.0 * angle);
  // A ratio of exactly 1 makes the angle 0 and the division infinite; that case and anything above
  // the cap both become kMaxCapSegments.
  if (!std::isfinite(segments) || segments > kMaxCapSegments) segments = kMaxCapSegments;
  sp.ncap = std::max(2, static_cast<int>(std::ceil(segments)));
  // Without a fringe both edges sample u = 0.5, the texture's centre column; with a fringe the
  // left edge takes u = 0 and the right edge u = 1.
  sp.u0 = fringe == 0 ? 0.5f : 0.0f;
  sp.u1 = fringe == 0 ? 0.5f : 1.0f;
  return sp;
}

// Zero for closed strokes, strokes with no recorded end cap, or when the vertices are fewer than
// the fill part plus the cap, so a caller never keeps vertices past a cap that is not there.
size_t COvShapeDrawBase::settledVertexCount() const {
  if (closed_ || endCapCount_ == 0 || vertices_.size() < strokeStart_ + endCapCount_) return 0;
  return vertices_.size() - endCapCount_;
}

// Must match what endCap emits: a round cap with ncap 4 is 2 * 4 + 2 = 10 vertices, any other cap
// 4.
size_t COvShapeDrawBase::endCapVertexCount(const StrokeParams& sp) const {
  return lineCap_ == kOvCapRound ? static_cast<size_t>(2 * sp.ncap + 2) : 4;
}

// The round cap emits ncap rim/centre pairs at angles 0 to pi inclusive (i / (ncap - 1)), sweeping
// the half circle behind p from the right edge to the left, then the left/right pair that starts
// the body strip.
void COvShapeDrawBase::startCap(const OvPathPoint& p, const StrokeParams& sp, float fringe) {
  const float dx = p.dx, dy = p.dy;
  const OvPoint nl = leftNormal(dx, dy);
  const float w = sp.w;
  if (lineCap_ == kOvCapRound) {
    for (int i = 0; i < sp.ncap; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(sp.ncap - 1) * kPi;
      const float ax = std::cos(a) * w, ay = std::sin(a) * w;
      addPointWithCoord(p.x - nl.x * ax - dx * ay, p.y - nl.y * ax - dy * ay, sp.u0, 1);
      addPointWithCoord(p.x, p.y, 0.5f, 1);
    }
    addPointWithCoord(p.x + nl.x * w, p.y + nl.y * w, sp.u0, 1);
    addPointWithCoord(p.x - nl.x * w, p.y - nl.y * w, sp.u1, 1);
    return;
  }
  // A square cap reaches w - fringe behind p, a butt cap fringe / 2 ahead of it; the first pair
  // sits a further fringe back with v = 0 to form the faded edge, the second pair has v = 1.
  const float back = lineCap_ == kOvCapSquare ? (w - fringe) : (-fringe * 0.5f);
  const float qx = p.x - dx * back, qy = p.y - dy * back;
  addPointWithCoord(qx + nl.x * w - dx * fringe, qy + nl.y * w - dy * fringe, sp.u0, 0);
  addPointWithCoord(qx - nl.x * w - dx * fringe, qy - nl.y * w - dy * fringe, sp.u1, 0);
  addPointWithCoord(qx + nl.x * w, qy + nl.y * w, sp.u0, 1);
  addPointWithCoord(qx - nl.x * w, qy - nl.y * w, sp.u1, 1);
}

// Mirror of startCap along d, the direction of the last segment: the edge pair first, then
// centre/rim pairs ahead of p. endCapCount_ records the cap's size so appendStroke can strip it
// before growing the stroke.
void COvShapeDrawBase::endCap(const OvPathPoint& p, OvPoint d, const StrokeParams& sp, float fringe) {
  const OvPoint nl = leftNormal(d.x, d.y);
  const float w = sp.w;
  if (lineCap_ == kOvCapRound) {
    addPointWithCoord(p.x + nl.x * w, p.y + nl.y * w, sp.u0, 1);
    addPointWithCoord(p.x - nl.x * w, p.y - nl.y * w, sp.u1, 1);
    for (int i = 0; i < sp.ncap; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(sp.ncap - 1) * kPi;
      const float ax = std::cos(a) * w, ay = std::sin(a) * w;
      addPointWithCoord(p.x, p.y, 0.5f, 1);
      addPointWithCoord(p.x - nl.x * ax + d.x * ay, p.y - nl.y * ax + d.y * ay, sp.u0, 1);
    }
    endCapCount_ = static_cast<size_t>(2 * sp.ncap + 2);
    return;
  }
  const float fwd = lineCap_ == kOvCapSquare ? (w - fringe) : (-fringe * 0.5f);
  const float qx = p.x + d.x * fwd, qy = p.y + d.y * fwd;
  addPointWithCoord(qx + nl.x * w, qy + nl.y * w, sp.u0, 1);
  addPointWithCoord(qx - nl.x * w, qy - nl.y * w, sp.u1, 1);
  addPointWithCoord(qx + nl.x * w + d.x * fringe, qy + nl.y * w + d.y * fringe, sp.u0, 0);
  addPointWithCoord(qx - nl.x * w + d.x * fringe, qy - nl.y * w + d.y * fringe, sp.u1, 0);
  endCapCount_ = 4;
}

// With an inner bevel, a and b are p1 offset by w along the incoming and the outgoing normal;
// otherwise both are the single miter point p1 + dm * w. bevelJoin passes -rw to get the same
// points on the other side.
void COvShapeDrawBase::chooseBevel(bool inner, const OvPathPoint& p0, const OvPathPoint& p1, float w,
                                   OvPoint& a, OvPoint& b) {
  if (inner) {
    const OvPoint nl0 = leftNormal(p0.dx, p0.dy);
    const OvPoint nl1 = leftNormal(p1.dx, p1.dy);
    a = {p1.x + nl0.x * w, p1.y + nl0.y * w};
    b = {p1.x + nl1.x * w, p1.y + nl1.y * w};
  } else {
    a = {p1.x + p1.dmx * w, p1.y + p1.dmy * w};
    b = a;
  }
}

// The side named by kOvPtLeft takes its points from chooseBevel, the other side from the two
// segment normals at p1. Repeated vertices form zero-area triangles so the join stays inside one
// continuous strip; without kOvPtBevel the corner is filled by triangles around the centre p1
// reaching the miter point on the normals' side.
void COvShapeDrawBase::bevelJoin(const OvPathPoint& p0, const OvPathPoint& p1, float lw, float rw,
                                 float lu, float ru) {
  const OvPoint nl0 = leftNormal(p0.dx, p0.dy);
  const OvPoint nl1 = leftNormal(p1.dx, p1.dy);
  const bool inner = (p1.flags & kOvPtInnerBevel) != 0;
  const bool bevel = (p1.flags & kOvPtBevel) != 0;
  if (p1.flags & kOvPtLeft) {
    OvPoint l0, l1;
    chooseBevel(inner, p0, p1, lw, l0, l1);
    const OvPoint r0{p1.x - nl0.x * rw, p1.y - nl0.y * rw};
    const OvPoint r1{p1.x - nl1.x * rw, p1.y - nl1.y * rw};
    addPointWithCoord(l0.x, l0.y, lu, 1);
    addPointWithCoord(r0.x, r0.y, ru, 1);
    if (bevel) {
      addPointWithCoord(l0.x, l0.y, lu, 1);
      addPointWithCoord(r0.x, r0.y, ru, 1);
      addPointWithCoord(l1.x, l1.y, lu, 1);
      addPointWithCoord(r1.x, r1.y, ru, 1);
    } else {
      const OvPoint r{p1.x - p1.dmx * rw, p1.y - p1.dmy * rw};
      addPointWithCoord(p1.x, p1.y, 0.5f, 1);
      addPointWithCoord(r0.x, r0.y, ru, 1);
      addPointWithCoord(r.x, r.y, ru, 1);
      addPointWithCoord(r.x, r.y, ru, 1);
      addPointWithCoord(p1.x, p1.y, 0.5f, 1);
      addPointWithCoord(r1.x, r1.y, ru, 1);
    }
    addPointWithCoord(l1.x, l1.y, lu, 1);
    addPointWithCoord(r1.x, r1.y, ru, 1);
  } else {
    OvPoint r0, r1;
    chooseBevel(inner, p0, p1, -rw, r0, r1);
    const OvPoint l0{p1.x + nl0.x * lw, p1.y + nl0.y * lw};
    const OvPoint l1{p1.x + nl1.x * lw, p1.y + nl1.y * lw};
    addPointWithCoord(l0.x, l0.y, lu, 1);
    addPointWithCoord(r0.x, r0.y, ru, 1);
    if (bevel) {
      addPointWithCoord(l0.x, l0.y, lu, 1);
      addPointWithCoord(r0.x, r0.y, ru, 1);
      addPointWithCoord(l1.x, l1.y, lu, 1);
      addPointWithCoord(r1.x, r1.y, ru, 1);
    } else {
      const OvPoint l{p1.x + p1.dmx * lw, p1.y + p1.dmy * lw};
      addPointWithCoord(l0.x, l0.y, lu, 1);
      addPointWithCoord(p1.x, p1.y, 0.5f, 1);
      addPointWithCoord(l.x, l.y, lu, 1);
      addPointWithCoord(l.x, l.y, lu, 1);
      addPointWithCoord(l1.x, l1.y, lu, 1);
      addPointWithCoord(p1.x, p1.y, 0.5f, 1);
    }
    addPointWithCoord(l1.x, l1.y, lu, 1);
    addPointWithCoord(r1.x, r1.y, ru, 1);
  }
}

// A point with neither bevel flag becomes one pair at plus and minus the miter vector times w;
// flagged points go through bevelJoin.
void COvShapeDrawBase::emitJoin(const OvPathPoint& p0, const OvPathPoint& p1, const StrokeParams& sp) {
  if ((p1.flags & (kOvPtBevel | kOvPtInnerBevel)) == 0) {
    addPointWithCoord(p1.x + p1.dmx * sp.w, p1.y + p1.dmy * sp.w, sp.u0, 1);
    addPointWithCoord(p1.x - p1.dmx * sp.w, p1.y - p1.dmy * sp.w, sp.u1, 1);
  } else {
    bevelJoin(p0, p1, sp.w, sp.w, sp.u0, sp.u1);
  }
}

// Appends after whatever is already in vertices_ (the fill, if any). A closed stroke joins at
// every point, the previous of point 0 being the last, then repeats the first two vertices to
// close the strip. An open one joins only interior points and orients the end cap by the last
// segment, as the last point has no following segment.
void COvShapeDrawBase::expandStroke(float fringe) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const size_t n = points_.size();
  if (n < 2) return;
  const StrokeParams sp = strokeParams(fringe);
  const size_t first = vertices_.size();
  // Reset so a closed stroke leaves settledVertexCount at 0.
  endCapCount_ = 0;
  if (closed_) {
    for (size_t i = 0; i < n; ++i) emitJoin(points_[i == 0 ? n - 1 : i - 1], points_[i], sp);
    if (vertices_.size() >= first + 2) {
      const OvPoint a = vertices_[first], b = vertices_[first + 1];
      vertices_.push_back(a);
      texCoords_.push_back({sp.u0, 1});
      vertices_.push_back(b);
      texCoords_.push_back({sp.u1, 1});
    }
  } else {
    startCap(points_[0], sp, fringe);
    for (size_t i = 1; i + 1 < n; ++i) emitJoin(points_[i - 1], points_[i], sp);
    endCap(points_[n - 1], {points_[n - 2].dx, points_[n - 2].dy}, sp, fringe);
  }
  expandedCount_ = n;
}

void COvShapeDrawBase::appendStroke(float fringe) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const size_t n = points_.size();
  // The vertices can only be extended when they end with the end cap of an open stroke.
  if (expandedCount_ < 2 || closed_ || endCapCount_ == 0 || texCoords_.size() != vertices_.size() ||
      vertices_.size() < strokeStart_ + endCapCount_) {
    // Nothing incremental to build on: rebuild the stroke part.
    const size_t keep = std::min({vertices_.size(), texCoords_.size(), strokeStart_});
    // Keeps only the fill part (the first strokeStart_ vertices) and marks everything from there
    // as changed before building the stroke again.
    vertices_.resize(keep);
    texCoords_.resize(keep);
    keepUploadedBelow(keep);
    expandStroke(fringe);
    return;
  }
  // A stroke whose points shrank keeps its vertices as they are.
  if (n < expandedCount_) return;
  const StrokeParams sp = strokeParams(fringe);
  vertices_.resize(vertices_.size() - endCapCount_);
  texCoords_.resize(texCoords_.size() - endCapCount_);
  keepUploadedBelow(vertices_.size());
  // The old last point now has a successor and becomes a join: with expandedCount_ 5 and n 7,
  // joins go at points 4 and 5 and the new end cap at 6. When n equals expandedCount_ no join is
  // added and only the cap is rebuilt.
  for (size_t i = expandedCount_ - 1; i + 1 < n; ++i) emitJoin(points_[i - 1], points_[i], sp);
  endCap(points_[n - 1], {points_[n - 2].dx, points_[n - 2].dy}, sp, fringe);
  expandedCount_ = n;
}

// Zigzags inward from both ends so the outline becomes one strip: for 5 points the order is 0, 4,
// 1, 3, 2, the middle point added once. strokeStart_ then marks where the fill ends.
void COvShapeDrawBase::expandFill(float fringe) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const size_t n = points_.size();
  if (n < 2) return;
  size_t i = 0, j = n - 1;
  while (i < j) {
    addPointWithCoord(points_[i].x, points_[i].y, 0.5f, 1);
    addPointWithCoord(points_[j].x, points_[j].y, 0.5f, 1);
    ++i;
    --j;
  }
  if (i == j) addPointWithCoord(points_[i].x, points_[i].y, 0.5f, 1);
  strokeStart_ = vertices_.size();
}

// Everything is rebuilt, so the whole buffer is marked for upload. The bordered fill is built
// without a fringe and its stroke with one; fill types other than the three handled leave no
// vertices and return false.
bool COvShapeDrawBase::setupVertex() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  keepUploadedBelow(0);
  texCoords_.clear();
  endCapCount_ = 0;
  switch (style_.fillType) {
    case kOvFillColorBorder:
      expandFill(0);
      strokeStart_ = vertices_.size();
      expandStroke(fringe_);
      break;
    case kOvFillColor:
      expandFill(fringe_);
      break;
    case kOvFillNone:
      strokeStart_ = 0;
      expandStroke(fringe_);
      break;
    default:
      break;
  }
  return !vertices_.empty();
}

// Indices wrap modulo the list size, so a piece may run past the end of clipPoints_ back to its
// start. count must be at least 2: the end cap reads point count - 2.
void COvShapeDrawBase::strokePiece(const std::vector<OvPathPoint>& list, size_t first, size_t count,
                                   const StrokeParams& sp, float fringe) {
  const size_t n = list.size();
  auto at = [&](size_t k) -> const OvPathPoint& { return list[(first + k) % n]; };
  startCap(at(0), sp, fringe);
  for (size_t k = 1; k + 1 < count; ++k) emitJoin(at(k - 1), at(k), sp);
  endCap(at(count - 1), {at(count - 2).dx, at(count - 2).dy}, sp, fringe);
}

// Only unfilled shapes are drawn from the eraser's pieces; for others this returns false and
// leaves the vertices untouched.
bool COvShapeDrawBase::setupClippedVertex() {
  if (style_.fillType != kOvFillNone) return false;
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  keepUploadedBelow(0);
  texCoords_.clear();
  clipRanges_.clear();
  const size_t n = clipPoints_.size();
  if (n < 2) return false;
  const StrokeParams sp = strokeParams(fringe_);
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (clipPoints_[i].flags & kOvPtPieceStart) {
      start = i;
      break;
    }
  }
  // Walk the pieces circularly from the first piece start until every point was visited.
  size_t visited = 0, i = start;
  // A piece ends at the first point flagged kOvPtPieceEnd or when the unvisited points run out, so
  // missing end flags cannot loop forever. With piece starts at 0 and 3 and ends at 2 and 4, the
  // pieces have 3 and 2 points. Single-point pieces get no vertices, and each stroked piece adds
  // its first vertex and vertex count to clipRanges_.
  while (visited < n) {
    size_t count = 1, j = i;
    while (!(clipPoints_[j].flags & kOvPtPieceEnd) && count < n - visited) {
      j = (j + 1) % n;
      ++count;
    }
    if (count >= 2) {
      const size_t firstVertex = vertices_.size();
      strokePiece(clipPoints_, i, count, sp, fringe_);
      clipRanges_.push_back(firstVertex);
      clipRanges_.push_back(vertices_.size() - firstVertex);
    }
    visited += count;
    i = (j + 1) % n;
  }
  strokeStart_ = 0;
  endCapCount_ = 0;  // pieces are never extended
  return true;
}

// Builds the untextured strip of the arc drawer. A miter vector no longer than 10.1 (or NaN) gives
// one plain pair; a longer one is cut on the outer side by a line perpendicular to it at 10 * w
// from p1. With dm 20 and w 2, the uncut miter would reach 40 and the cut lies at 20.
void COvShapeDrawBase::genStrokeCorner(const OvPathPoint& p0, const OvPathPoint& p1,
                                       const OvPathPoint& p2, float w) {
  const float dm = std::sqrt(p1.dmx * p1.dmx + p1.dmy * p1.dmy);
  if (!(dm > 10.1f)) {
    addNormalizePoint(p1.x + p1.dmx * w, p1.y + p1.dmy * w);
    addNormalizePoint(p1.x - p1.dmx * w, p1.y - p1.dmy * w);
    return;
  }
  const OvPoint dh{p1.dmx / dm, p1.dmy / dm};
  const OvPoint nl0 = leftNormal(p0.dx, p0.dy);
  const OvPoint nl1 = leftNormal(p1.dx, p1.dy);
  // Intersection of the cut line (through c, perpendicular to dh) with the line a-b.
  auto cut = [&](OvPoint c, OvPoint a, OvPoint b) {
    // A zero denominator means the edge a-b is parallel to the cut line, so the cut point c itself
    // is used.
    const float den = (b.x - a.x) * dh.x + (b.y - a.y) * dh.y;
    if (den == 0) return c;
    const float t = ((c.x - a.x) * dh.x + (c.y - a.y) * dh.y) / den;
    return OvPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  };
  // The sign of the cross product of the two segment directions picks the side; left corners emit
  // 5 vertices and the others 4.
  const bool left = p1.dx * p0.dy - p0.dx * p1.dy > 0;
  const float side = left ? -w : w;  // the outer side is cut
  const OvPoint c{p1.x + dh.x * 10.0f * side, p1.y + dh.y * 10.0f * side};
  const OvPoint i1 = cut(c, {p0.x + nl0.x * side, p0.y + nl0.y * side}, {p1.x + nl0.x * side, p1.y + nl0.y * side});
  const OvPoint i2 = cut(c, {p1.x + nl1.x * side, p1.y + nl1.y * side}, {p2.x + nl1.x * side, p2.y + nl1.y * side});
  if (left) {
    addNormalizePoint(p1.x + nl0.x * w, p1.y + nl0.y * w);
    addNormalizePoint(i1.x, i1.y);
    addNormalizePoint(i2.x, i2.y);
    addNormalizePoint(p1.x + nl1.x * w, p1.y + nl1.y * w);
    addNormalizePoint(i2.x, i2.y);
  } else {
    addNormalizePoint(i1.x, i1.y);
    addNormalizePoint(p1.x - nl0.x * w, p1.y - nl0.y * w);
    addNormalizePoint(i2.x, i2.y);
    addNormalizePoint(p1.x - nl1.x * w, p1.y - nl1.y * w);
  }
}

// Open ends get flat pairs across the first and last points with no caps, and endCapCount_ stays
// 0, so a later appendStroke rebuilds rather than extends.
void COvShapeDrawBase::genStrokePoint() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  vertices_.clear();
  keepUploadedBelow(0);
  texCoords_.clear();
  endCapCount_ = 0;
  const size_t n = points_.size();
  if (n < 2) return;
  const float w = static_cast<float>(style_.lineWidth) * 0.5f;
  if (closed_) {
    for (size_t i = 0; i < n; ++i)
      genStrokeCorner(points_[i == 0 ? n - 1 : i - 1], points_[i], points_[(i + 1) % n], w);
    if (vertices_.size() >= 2) {
      const OvPoint a = vertices_[0], b = vertices_[1];
      vertices_.push_back(a);
      vertices_.push_back(b);
    }
  } else {
    const OvPathPoint& f = points_[0];
    const OvPoint nf = leftNormal(f.dx, f.dy);
    addNormalizePoint(f.x + nf.x * w, f.y + nf.y * w);
    addNormalizePoint(f.x - nf.x * w, f.y - nf.y * w);
    for (size_t i = 1; i + 1 < n; ++i) genStrokeCorner(points_[i - 1], points_[i], points_[i + 1], w);
    const OvPathPoint& l = points_[n - 1];
    const OvPoint nl = leftNormal(points_[n - 2].dx, points_[n - 2].dy);
    addNormalizePoint(l.x + nl.x * w, l.y + nl.y * w);
    addNormalizePoint(l.x - nl.x * w, l.y - nl.y * w);
  }
  expandedCount_ = n;
}
