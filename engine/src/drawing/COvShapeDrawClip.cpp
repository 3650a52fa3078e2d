// The eraser: cutting the outline with a circle or a swept move into pieces, and the pieces'
// clip data as carried in shape records.
#include <algorithm>
#include <cmath>

#include "drawing/COvShapeDrawBase.h"
#include "drawing/OvEraserCapsule.h"

namespace {

constexpr uint8_t kPieceFlags = kOvPtPieceStart | kOvPtPieceEnd;
// Pieces shorter than this next to an eraser cut are dropped.
constexpr float kMinPieceLength = 1.414f;

float dist(const OvPathPoint& a, const OvPathPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// `from` gets the direction and length towards `to`.
void pointAt(OvPathPoint& from, const OvPathPoint& to) {
  const float len = dist(from, to);
  if (len > 1e-6f) {
    from.dx = (to.x - from.x) / len;
    from.dy = (to.y - from.y) / len;
    from.len = len;
  }
}

// Cuts runs of points (open pieces, or one ring) with one eraser area and collects the pieces that
// stay outside it. New cut points copy the join data of the source point before them. Each source
// segment loses at most one stretch (the area is convex), so a cut adds at most two points per
// segment it crosses, and a cut that finds nothing inside adds none.
class PieceCutter {
 public:
  explicit PieceCutter(const OvEraserCapsule& area) : area_(area) {}

  // Cuts run[0..n) (for a ring the closing segment back to run[0] too), appending to `out`.
  void cutRun(const OvPathPoint* run, size_t n, bool ring, std::vector<OvPathPoint>& out) {
    const size_t runBegin = out.size();
    out_ = &out;
    open_ = false;
    if (n == 1) {
      if (area_.contains({run[0].x, run[0].y})) {
        changed_ = true;
      } else {
        out.push_back(run[0]);
      }
      return;
    }
    bool firstPieceAtRunStart = false;
    const size_t segments = ring ? n : n - 1;
    for (size_t k = 0; k < segments; ++k) {
      const OvPathPoint& p = run[k];
      const OvPathPoint& q = run[(k + 1) % n];
      float t0 = 0, t1 = 0;
      if (!area_.inside({p.x, p.y}, {q.x, q.y}, t0, t1)) {
        if (!open_) {
          begin(p);
          if (k == 0) firstPieceAtRunStart = true;
        }
        append(q);
        continue;
      }
      changed_ = true;
      if (t0 > 0) {
        if (!open_) {
          begin(p);
          if (k == 0) firstPieceAtRunStart = true;
        }
        endAt(cutPoint(p, q, t0));
      } else if (open_) {
        endAtLast();
      }
      if (t1 < 1) {
        begin(cutPoint(p, q, t1), true);
        append(q);
      }
    }
    if (!open_) return;
    if (ring && firstPieceAtRunStart && changed_) {
      // The last piece runs into the first one through run[0]: join them into one piece.
      out.pop_back();  // the closing copy of run[0]
      out[runBegin].flags &= static_cast<uint8_t>(~kOvPtPieceStart);
      std::rotate(out.begin() + static_cast<std::ptrdiff_t>(runBegin),
                  out.begin() + static_cast<std::ptrdiff_t>(pieceBegin_), out.end());
      return;
    }
    endAtLast();
  }

  bool changed() const { return changed_; }

 private:
  static OvPathPoint cutPoint(const OvPathPoint& p, const OvPathPoint& q, float t) {
    OvPathPoint c = p;
    c.x = p.x + t * (q.x - p.x);
    c.y = p.y + t * (q.y - p.y);
    c.erased = 0;
    return c;
  }

  void begin(const OvPathPoint& p, bool atCut = false) {
    OvPathPoint s = p;
    s.flags = static_cast<uint8_t>((s.flags & ~kPieceFlags) | kOvPtPieceStart);
    s.erased = 0;
    pieceBegin_ = out_->size();
    out_->push_back(s);
    open_ = true;
    startIsCut_ = atCut;
  }

  // The next point of the open piece. A cut start closer than kMinPieceLength to it gives way to it.
  void append(const OvPathPoint& q) {
    OvPathPoint s = q;
    s.flags = static_cast<uint8_t>(s.flags & ~kPieceFlags);
    s.erased = 0;
    if (out_->size() == pieceBegin_ + 1 && startIsCut_ && dist(out_->back(), s) < kMinPieceLength) {
      s.flags |= kOvPtPieceStart;
      out_->back() = s;
      startIsCut_ = false;
      return;
    }
    pointAt(out_->back(), s);
    out_->push_back(s);
  }

  // Ends the open piece at the cut point e; a last stretch shorter than kMinPieceLength is dropped.
  void endAt(const OvPathPoint& e) {
    if (dist(out_->back(), e) < kMinPieceLength) {
      endAtLast();
      return;
    }
    pointAt(out_->back(), e);
    OvPathPoint s = e;
    s.flags = static_cast<uint8_t>((s.flags & ~kPieceFlags) | kOvPtPieceEnd);
    out_->push_back(s);
    open_ = false;
  }

  // Ends the open piece at its last point; a piece of one point is dropped.
  void endAtLast() {
    open_ = false;
    if (out_->size() == pieceBegin_ + 1) {
      out_->pop_back();
      return;
    }
    out_->back().flags |= kOvPtPieceEnd;
  }

  const OvEraserCapsule& area_;
  std::vector<OvPathPoint>* out_ = nullptr;
  size_t pieceBegin_ = 0;
  bool open_ = false;
  bool startIsCut_ = false;
  bool changed_ = false;
};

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
  return cutOutline(OvEraserCapsule(centre, centre, radius));
}

// A move of the eraser erases the area it swept: every point closer than halfWidth to the move.
// Moves of 1.414 units or less (and moves of no length) erase as a circle at their end.
bool COvShapeDrawBase::clipShape(OvWidthSegment segment) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (points_.empty()) return false;
  if (!(segment.len2 > 2)) return cutOutline(OvEraserCapsule(segment.p1, segment.p1, segment.halfWidth));
  return cutOutline(OvEraserCapsule(segment.p0, segment.p1, segment.halfWidth));
}

bool COvShapeDrawBase::cutOutline(const OvEraserCapsule& area) {
  const std::vector<OvPathPoint>& source = clipped_ ? clipPoints_ : points_;
  if (source.empty()) {
    clipPoints_.clear();
    return false;
  }
  std::vector<OvPathPoint> out;
  out.reserve(source.size() + 8);
  PieceCutter cutter(area);
  if (closed_ && !clipped_) {
    cutter.cutRun(source.data(), source.size(), true, out);
  } else {
    // Runs: a point flagged as a piece start, or following a piece end, begins a new one.
    size_t first = 0;
    for (size_t k = 1; k <= source.size(); ++k) {
      const bool split = k == source.size() || (source[k].flags & kOvPtPieceStart) ||
                         (source[k - 1].flags & kOvPtPieceEnd);
      if (!split) continue;
      cutter.cutRun(source.data() + first, k - first, false, out);
      first = k;
    }
  }
  if (!cutter.changed()) return false;
  clipPoints_.swap(out);
  clipped_ = true;
  verticesValid_ = false;
  return true;
}
