/*
 * Tests the eraser clipping of COvShapeDrawBase: clip data set and read back (malformed counts
 * included), the circle eraser, and the swept eraser. The swept eraser is checked against exact
 * cuts and against a densely sampled distance model. Each test builds a stroke with the Stroke
 * helper, applies erasers, and reads the kept pieces through getClipData. OvWidthSegment's own
 * geometry is checked last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "drawing/COvShapeDrawBase.h"

namespace {

// Members are destroyed in reverse order, so the context the drawer points at outlives the drawer.
struct Stroke {
  OvRenderContext ctx;
  COvShapeDrawBase d;
  explicit Stroke(std::initializer_list<OvPoint> pts, bool close = false)
      : Stroke(std::vector<OvPoint>(pts), close) {}
  // At least one point is required, since the first is dereferenced unconditionally. Every stroke
  // is 2 wide with no fill.
  explicit Stroke(const std::vector<OvPoint>& pts, bool close = false) {
    d.setContext(&ctx);
    OvShapeObjStyle s;
    s.lineWidth = 2;
    s.fillType = kOvFillNone;
    d.setStyle(s);
    auto it = pts.begin();
    d.moveTo(*it);
    for (++it; it != pts.end(); ++it) d.lineTo(*it);
    if (close) d.closePath();
    d.genPathPoint();
  }
  // Pieces as lists of points, from the clip data.
  std::vector<std::vector<OvPoint>> pieces() {
    // Clip data is flat x, y values, and segs gives each piece's value count; k + 1 < n drops an
    // odd trailing value.
    std::vector<float> data;
    std::vector<size_t> segs;
    d.getClipData(data, segs);
    std::vector<std::vector<OvPoint>> out;
    size_t pos = 0;
    for (size_t n : segs) {
      out.emplace_back();
      for (size_t k = 0; k + 1 < n; k += 2) out.back().push_back({data[pos + k], data[pos + k + 1]});
      pos += n;
    }
    return out;
  }
};

TEST(ClipData, RoundTripsTwoPieces) {
  Stroke s({{0, 0}, {1, 1}});
  // Ten values split as 6 and 4 give three points, then two, so the second piece starts at point
  // 3.
  const std::vector<float> data = {0, 0, 10, 0, 20, 0, 50, 0, 60, 0};
  const std::vector<size_t> segs = {6, 4};
  s.d.setClipData(data, segs);
  EXPECT_TRUE(s.d.clipped());
  const auto& cp = s.d.clipPoints();
  ASSERT_EQ(cp.size(), 5u);
  EXPECT_EQ(cp[0].flags & kOvPtPieceStart, kOvPtPieceStart);
  EXPECT_EQ(cp[2].flags & kOvPtPieceEnd, kOvPtPieceEnd);
  EXPECT_EQ(cp[3].flags & kOvPtPieceStart, kOvPtPieceStart);
  std::vector<float> outData;
  std::vector<size_t> outSegs;
  s.d.getClipData(outData, outSegs);
  EXPECT_EQ(outData, data);
  EXPECT_EQ(outSegs, segs);
}

TEST(ClipData, EmptyDataLeavesShapeClippedWithNothing) {
  Stroke s({{0, 0}, {10, 0}});
  s.d.setClipData({}, {});
  EXPECT_TRUE(s.d.clipped());
  std::vector<float> data;
  std::vector<size_t> segs;
  s.d.getClipData(data, segs);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(segs.empty());
  EXPECT_FALSE(s.d.setupClippedVertex());
}

TEST(ClipData, UnclippedDrawerLeavesVectorsUntouched) {
  Stroke s({{0, 0}, {10, 0}});
  // These are arbitrary values, only checked to come back unchanged.
  std::vector<float> data = {7};
  std::vector<size_t> segs = {9};
  s.d.getClipData(data, segs);
  EXPECT_EQ(data, std::vector<float>{7});
  EXPECT_EQ(segs, std::vector<size_t>{9});
}

// Clip data comes from peers: counts that run past the data end the pieces.
TEST(ClipData, MalformedRecordsAreBounded) {
  const size_t huge = std::numeric_limits<size_t>::max();
  struct Case {
    const char* name;
    std::vector<float> data;
    std::vector<size_t> segs;
    size_t points;
  } cases[] = {
      {"count past the end stops", {0, 0, 10, 0, 20, 0, 30, 0}, {4, 100, 4}, 2},
      {"huge count stops", {0, 0, 10, 0}, {huge, 4}, 0},
      {"odd count takes whole points", {0, 0, 10, 0, 5}, {5}, 2},
      {"odd trailing value is ignored", {0, 0, 10, 0, 5}, {4, 1}, 2},
      {"counts 0 and 1 consume nothing", {0, 0, 10, 0}, {0, 1, 4}, 2},
  };
  // A count that runs past the data ends the reading, so later counts yield nothing, and only
  // whole pairs become points.
  for (const auto& c : cases) {
    Stroke s({{0, 0}, {1, 0}});
    s.d.setClipData(c.data, c.segs);
    EXPECT_EQ(s.d.clipPoints().size(), c.points) << c.name;
  }
}

TEST(ClipData, TotalIsCapped) {
  Stroke s({{0, 0}, {1, 0}});
  // The first piece of 4 values fits; adding the other n - 4 brings the total to kMaxClipValues +
  // 2.
  const size_t n = COvShapeDrawBase::kMaxClipValues + 2;
  std::vector<float> data(n, 1.0f);
  s.d.setClipData(data, {4, n - 4});
  EXPECT_EQ(s.d.clipPoints().size(), 2u);  // the second piece would exceed the cap
}

TEST(CircleEraser, SplitsAStraightStrokeAroundTheCentre) {
  // A circle of radius 10 at x 50 removes 40..60, leaving two two-point pieces.
  Stroke s({{0, 0}, {100, 0}});
  EXPECT_TRUE(s.d.clipShape(OvPoint{50, 0}, 10));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].size(), 2u);
  ASSERT_EQ(p[1].size(), 2u);
  EXPECT_FLOAT_EQ(p[0][1].x, 40.0f);
  EXPECT_FLOAT_EQ(p[1][0].x, 60.0f);
  EXPECT_FLOAT_EQ(p[1][1].x, 100.0f);
  // The clipped pieces are what gets drawn.
  ASSERT_TRUE(s.d.setupClippedVertex());
  EXPECT_EQ(s.d.clipRanges().size(), 4u);
}

// The circle spans y 20..40, above the stroke, so nothing is cut and no clip state is set.
TEST(CircleEraser, MissingTheStrokeChangesNothing) {
  Stroke s({{0, 0}, {100, 0}});
  EXPECT_FALSE(s.d.clipShape(OvPoint{50, 30}, 10));
  EXPECT_FALSE(s.d.clipped());
}

TEST(CircleEraser, DropsStubsShorterThanTheMinimum) {
  struct Case {
    OvPoint centre;
    float radius;
    size_t pieces;
  } cases[] = {
      {{50, 0}, 49.5f, 0},  // both ends left as 0.5-unit stubs
      {{49, 0}, 48.5f, 1},  // only the start is a stub
  };
  // Radius 49.5 around 50 leaves [0, 0.5] and [99.5, 100]. Radius 48.5 around 49 leaves the stub
  // [0, 0.5] and a kept [97.5, 100]. The stroke stays clipped even when nothing is left.
  for (const auto& c : cases) {
    Stroke s({{0, 0}, {100, 0}});
    EXPECT_TRUE(s.d.clipShape(c.centre, c.radius));
    EXPECT_TRUE(s.d.clipped());
    EXPECT_EQ(s.pieces().size(), c.pieces) << c.radius;
  }
}

TEST(CircleEraser, RingIsRotatedToItsFirstPieceStart) {
  // Ending back on (0,0) makes the square a ring. Cutting 40..60 on its first side leaves one
  // piece, from (60,0) round the corners to (40,0).
  Stroke s({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  ASSERT_TRUE(s.d.closed());
  EXPECT_TRUE(s.d.clipShape(OvPoint{50, 0}, 10));
  const auto& cp = s.d.clipPoints();
  ASSERT_FALSE(cp.empty());
  EXPECT_TRUE(cp.front().flags & kOvPtPieceStart);
  EXPECT_FLOAT_EQ(cp.front().x, 60.0f);
  EXPECT_TRUE(cp.back().flags & kOvPtPieceEnd);
  EXPECT_FLOAT_EQ(cp.back().x, 40.0f);
}

TEST(SweptEraser, ShortMoveErasesOnlyWithTheCircleAtItsEnd) {
  Stroke s({{0, 0}, {100, 0}});
  OvWidthSegment seg;
  // The squared length is 1, so only the disc of radius 3 at (21,0) erases: 21 - 3 = 18 and 21 + 3
  // = 24.
  seg.p0 = {20, 0};
  seg.p1 = {21, 0};
  seg.halfWidth = 3;
  seg.init();
  EXPECT_TRUE(s.d.clipShape(seg));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].back().x, 18.0f);
  EXPECT_FLOAT_EQ(p[1].front().x, 24.0f);
}

TEST(SweptEraser, CutsWhereTheRectangleCrosses) {
  Stroke s({{0, 0}, {100, 0}});
  OvWidthSegment seg;
  // The rectangle spans x 25..35 and y -20..20 across the stroke.
  seg.p0 = {30, -20};
  seg.p1 = {30, 20};
  seg.halfWidth = 5;
  ASSERT_TRUE(seg.init());
  EXPECT_TRUE(s.d.clipShape(seg));
  const auto p = s.pieces();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_FLOAT_EQ(p[0].back().x, 25.0f);
  EXPECT_FLOAT_EQ(p[1].front().x, 35.0f);
}

// ---- The swept eraser against an independent model ----
//
// The model: an eraser move of squared length above 2 erases every point closer than its half
// width to the move; a shorter move erases the disc at its end. It is evaluated by dense sampling
// in double precision, independently of the cutting code.

struct Move {
  OvPoint p0, p1;
  float hw;
};

// The projection parameter is clamped to 0..1, so beyond the ends the distance is to the nearer
// end; a zero-length segment measures to a.
double distToSegment(double px, double py, OvPoint a, OvPoint b) {
  const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
  const double l2 = abx * abx + aby * aby;
  double t = l2 > 0 ? ((px - a.x) * abx + (py - a.y) * aby) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(px - (a.x + t * abx), py - (a.y + t * aby));
}

double modelDist(double x, double y, const Move& m) {
  const double dx = double(m.p1.x) - m.p0.x, dy = double(m.p1.y) - m.p0.y;
  if (dx * dx + dy * dy > 2) return distToSegment(x, y, m.p0, m.p1);
  return std::hypot(x - m.p1.x, y - m.p1.y);
}

bool modelErased(double x, double y, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    // |dx| + |dy| + hw bounds, per axis, the distance from p1 to any point within hw of the move,
    // so farther points skip the exact test.
    const double reach = std::fabs(double(m.p1.x) - m.p0.x) + std::fabs(double(m.p1.y) - m.p0.y) + m.hw;
    if (std::fabs(x - m.p1.x) > reach || std::fabs(y - m.p1.y) > reach) continue;
    if (modelDist(x, y, m) < m.hw) return true;
  }
  return false;
}

struct ModelResult {
  double keptLength = 0;
  int boundaries = 0;  // changes between kept and erased along the stroke
};

ModelResult model(std::vector<OvPoint> stroke, bool closed, const std::vector<Move>& moves) {
  // Appending the first point makes the closing segment sampled too.
  if (closed) stroke.push_back(stroke.front());
  ModelResult r;
  // Samples sit at the midpoints of steps of about 0.02, so a segment of length 100 gets 5000
  // samples.
  constexpr double kStep = 0.02;
  int last = -1;
  for (size_t i = 0; i + 1 < stroke.size(); ++i) {
    const OvPoint a = stroke[i], b = stroke[i + 1];
    const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    const int n = std::max(1, static_cast<int>(len / kStep));
    for (int k = 0; k < n; ++k) {
      const double t = (k + 0.5) / n;
      const bool erased = modelErased(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), moves);
      if (!erased) r.keptLength += len / n;
      // last carries over segment joins, so a change at a vertex counts too.
      if (last >= 0 && last != static_cast<int>(erased)) ++r.boundaries;
      last = erased;
    }
  }
  return r;
}

void applyMoves(Stroke& s, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    OvWidthSegment seg;
    seg.p0 = m.p0;
    seg.p1 = m.p1;
    seg.halfWidth = m.hw;
    seg.init();
    s.d.clipShape(seg);
  }
}

// Eraser moves from `from` to `to` in steps of about `step` units.
std::vector<Move> drag(OvPoint from, OvPoint to, float step, float hw) {
  std::vector<Move> out;
  const float len = std::hypot(to.x - from.x, to.y - from.y);
  // Example: length 10 with step 3 gives 4 moves of 2.5, each starting where the previous one
  // ended.
  const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
  OvPoint prev = from;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const OvPoint p{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
    out.push_back({prev, p, hw});
    prev = p;
  }
  return out;
}

std::vector<OvPoint> polar(OvPoint c, float r, int n) {
  std::vector<OvPoint> out;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979 * i / n;
    out.push_back({c.x + r * static_cast<float>(std::cos(a)), c.y + r * static_cast<float>(std::sin(a))});
  }
  return out;
}

struct SweepCase {
  const char* name;
  std::vector<OvPoint> stroke;
  bool closed;
  std::vector<Move> moves;
};

std::vector<SweepCase> sweepCases() {
  const float c30 = std::cos(3.14159265f / 6), s30 = std::sin(3.14159265f / 6);
  const float c45 = std::cos(3.14159265f / 4);
  std::vector<SweepCase> cases = {
      {"vertical stroke, fast drag across", {{200, 100}, {200, 300}}, false, {{{250, 200}, {150, 200}, 5}}},
      {"near-vertical stroke, fast drag across", {{200, 100}, {201, 300}}, false, {{{250, 200}, {150, 200}, 5}}},
      {"horizontal stroke, fast vertical drag", {{100, 50}, {300, 50}}, false, {{{180, 0}, {180, 90}, 5}}},
      {"move starts on the stroke's x", {{100, 100}, {100, 300}}, false, {{{100, 180}, {108, 180}, 10}}},
      {"move ends on the stroke's x", {{100, 100}, {100, 300}}, false, {{{92, 180}, {100, 180}, 10}}},
      {"horizontal, move along ends on a vertex", {{0, 50}, {100, 50}, {200, 50}}, false, {{{40, 50}, {100, 50}, 6}}},
      {"vertical, move along ends on a vertex", {{50, 0}, {50, 100}, {50, 200}}, false, {{{50, 40}, {50, 100}, 6}}},
      {"30 degrees, move along ends on a vertex",
       {{0, 0}, {100 * c30, 100 * s30}, {200 * c30, 200 * s30}}, false,
       {{{40 * c30, 40 * s30}, {100 * c30, 100 * s30}, 6}}},
      {"45 degrees, move along ends on a vertex",
       {{0, 0}, {100 * c45, 100 * c45}, {200 * c45, 200 * c45}}, false,
       {{{40 * c45, 40 * c45}, {100 * c45, 100 * c45}, 6}}},
      {"diagonal stroke, slow drag across", {{0, 0}, {300, 200}}, false, drag({100, 150}, {200, 20}, 1.2f, 8)},
      {"square ring, drags over a side and the first corner",
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true,
       {{{50, -20}, {50, 20}, 5}, {{-10, -10}, {10, 10}, 4}}},
  };
  // Many crossings: a saw tooth under one fast drag and one slow drag.
  std::vector<OvPoint> saw;
  // The saw has 21 points, x 0..200 in tens, with y alternating 0 and 60; the drag at y 30 crosses
  // all 20 segments.
  for (int i = 0; i <= 20; ++i) saw.push_back({static_cast<float>(i * 10), i % 2 ? 60.0f : 0.0f});
  cases.push_back({"saw tooth, fast drag", saw, false, {{{-5, 30}, {205, 30}, 4}}});
  cases.push_back({"saw tooth, slow drag", saw, false, drag({-5, 20}, {205, 45}, 1.3f, 3)});
  // A closed loop erased by a slow and a fast drag.
  std::vector<Move> loopMoves = drag({60, 100}, {140, 100}, 1.1f, 6);
  loopMoves.push_back({{100, 40}, {100, 170}, 5});
  // The ring is 48 points round a circle of radius 50, closed.
  cases.push_back({"closed loop, slow and fast drags", polar({100, 100}, 50, 48), true, loopMoves});
  // Random strokes under random drags, fast and slow.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 200);
  for (int k = 0; k < 4; ++k) {
    std::vector<OvPoint> pts;
    for (int i = 0; i < 30; ++i) pts.push_back({u(rng), u(rng)});
    std::vector<Move> moves;
    for (int m = 0; m < 4; ++m) {
      const OvPoint a{u(rng), u(rng)}, b{u(rng), u(rng)};
      const std::vector<Move> d = drag(a, b, m % 2 ? 1.0f : 40.0f, 3 + static_cast<float>(m));
      moves.insert(moves.end(), d.begin(), d.end());
    }
    cases.push_back({"random", pts, k % 2 == 1, moves});
  }
  return cases;
}

TEST(SweptEraser, LeavesExactlyThePartsOutsideTheSweptArea) {
  for (const SweepCase& c : sweepCases()) {
    Stroke s(c.stroke, c.closed);
    applyMoves(s, c.moves);
    const ModelResult m = model(c.stroke, c.closed, c.moves);
    double kept = 0;
    for (const auto& piece : s.pieces()) {
      for (const OvPoint& p : piece) {
        // Every point of a piece lies on the stroke...
        double onStroke = 1e9;
        // The wrap-around segment from last point to first is measured only for closed strokes.
        for (size_t i = 0; i < c.stroke.size(); ++i) {
          const size_t j = (i + 1) % c.stroke.size();
          if (j == 0 && !c.closed) break;
          onStroke = std::min(onStroke, distToSegment(p.x, p.y, c.stroke[i], c.stroke[j]));
        }
        EXPECT_LT(onStroke, 1e-3) << c.name;
      }
      for (size_t i = 0; i + 1 < piece.size(); ++i) {
        const OvPoint a = piece[i], b = piece[i + 1];
        const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
        kept += len;
        // ...and nothing of it lies inside the swept area.
        const int n = std::max(2, static_cast<int>(len / 0.1));
        for (int k = 0; k <= n; ++k) {
          const double t = static_cast<double>(k) / n;
          const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y);
          for (const Move& mv : c.moves)
            ASSERT_GE(modelDist(x, y, mv), mv.hw - 2e-3) << c.name << " at " << x << "," << y;
        }
      }
    }
    // Everything outside stays, but for stubs of under 1.414 units dropped next to a cut.
    EXPECT_LE(kept, m.keptLength + 0.02 * m.boundaries + 0.05) << c.name;  // sampling resolution
    // The lower bound allows 1.5 per boundary, which covers a dropped stub of up to 1.414 at each
    // cut.
    EXPECT_GE(kept, m.keptLength - 1.5 * m.boundaries - 0.05) << c.name;
    EXPECT_GT(m.boundaries, 0) << c.name << ": a case that erases nothing tests nothing";
  }
}

// The cuts of the reported cases, exactly.
TEST(SweptEraser, CutsVerticalStrokesAcrossTheWholeBand) {
  struct Case {
    const char* name;
    std::vector<OvPoint> stroke;
    Move move;
    float gapFrom, gapTo;
  } cases[] = {
      {"fast drag across a vertical stroke", {{200, 100}, {200, 300}}, {{250, 200}, {150, 200}, 5}, 195, 205},
      {"move starting on the stroke's x", {{100, 100}, {100, 300}}, {{100, 180}, {108, 180}, 10}, 170, 190},
  };
  for (const Case& c : cases) {
    Stroke s(c.stroke);
    // In the second case p0 (100,180) sits on the stroke, and the rectangle's p0 side, (100,170)
    // to (100,190), lies along the stroke's line.
    applyMoves(s, {c.move});
    const auto p = s.pieces();
    ASSERT_EQ(p.size(), 2u) << c.name;
    EXPECT_NEAR(p[0].back().y, c.gapFrom, 1e-3) << c.name;
    EXPECT_NEAR(p[1].front().y, c.gapTo, 1e-3) << c.name;
  }
}

// A zero-length move is a circle eraser; cutting again where nothing is left adds nothing, and the
// pieces never hold more than the stroke plus two points per crossed segment and cut.
TEST(SweptEraser, RepeatedCutsDoNotGrowThePieces) {
  struct Case {
    const char* name;
    std::vector<OvPoint> stroke;
    bool closed;
    OvPoint centre;
    float hw;
  } cases[] = {
      {"two-point ring reaching far away", {{-1e-19f, -6}, {37.0498199f, -5.33330356e+15f}}, true,
       {-9.05412f, 20.2904f}, -28.613f},
      {"zig-zag", {}, false, {50, 30}, 12},
  };
  // The zig-zag has 59 points, x 0..116, with y alternating 20 and 40, under a circle of radius 12
  // at (50,30).
  for (int i = 0; i < 59; ++i) cases[1].stroke.push_back({static_cast<float>(i * 2), i % 2 ? 40.0f : 20.0f});
  for (const Case& c : cases) {
    Stroke s(c.stroke, c.closed);
    OvWidthSegment seg;
    seg.p0 = seg.p1 = c.centre;
    seg.halfWidth = c.hw;
    // Zero length makes init return false and collapses the corners onto the centre.
    EXPECT_FALSE(seg.init());
    s.d.clipShape(seg);
    const size_t afterFirst = s.d.clipPoints().size();
    EXPECT_LE(afterFirst, 3 * s.d.pathPoints().size()) << c.name;
    for (int k = 0; k < 30; ++k) s.d.clipShape(seg);
    EXPECT_EQ(s.d.clipPoints().size(), afterFirst) << c.name;
  }
}

TEST(WidthSegment, GeometryOfASweep) {
  OvWidthSegment seg;
  seg.p0 = {0, 0};
  seg.p1 = {10, 0};
  seg.halfWidth = 2;
  // The corners are (0,-2), (10,-2), (0,2) and (10,2); (11,0) passes the loose box x -2..12 but
  // fails the short-side test.
  ASSERT_TRUE(seg.init());
  EXPECT_TRUE(seg.containsPoint({5, 1.9f}));
  EXPECT_FALSE(seg.containsPoint({5, 2.5f}));
  EXPECT_FALSE(seg.containsPoint({11, 0}));
  OvPoint x;
  // The segment stops at (5,0), so it reaches only the c3-c4 side, at y 2.
  ASSERT_TRUE(seg.getIntersectionOfSegment({5, 10}, {5, 0}, x));
  EXPECT_FLOAT_EQ(x.x, 5.0f);
  EXPECT_FLOAT_EQ(std::fabs(x.y), 2.0f);
  OvPoint a, b;
  // The line x = 5 crosses both long sides, at y -2, then y 2.
  ASSERT_TRUE(seg.getIntersectionOfSegment2({5, 10}, {5, -10}, a, b));
  EXPECT_FLOAT_EQ(a.y, -b.y);
  EXPECT_FALSE(seg.containsSegment({20, 20}, {30, 30}));

  OvWidthSegment dot;
  dot.p0 = dot.p1 = {3, 3};
  dot.halfWidth = 4;
  // The loose bounds are the point widened by 4: 3 - 4 = -1 and 3 + 4 = 7.
  EXPECT_FALSE(dot.init());
  EXPECT_FLOAT_EQ(dot.looseMinX, -1.0f);
  EXPECT_FLOAT_EQ(dot.looseMaxY, 7.0f);
}

}  // namespace
