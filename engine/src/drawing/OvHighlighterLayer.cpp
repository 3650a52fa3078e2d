/*
 * Keeps a highlighter strip's render target in step with the strip from frame to frame.
 * drawnAnew() records the look and files each settled triangle into 16-pixel cells as runs of
 * triangle numbers. plan() then turns each later frame with the same look into an OvTextureUpdate:
 * it restores and redraws the previous tail, appends from two vertices before the previous settled
 * end, and resolves the union of the two. Every box drawn is also marked in coloured_, which
 * areas() reports for compositing. After reset(), plan() refuses until drawnAnew() runs again.
 */
#include "drawing/OvHighlighterLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// A strip stretch that continues one ending at vertex `end` starts two vertices earlier, so that
// the triangles across the seam are drawn again with the vertices they have now.
size_t seamStart(size_t end) { return end >= 2 ? end - 2 : 0; }

}  // namespace

OvPoint OvHighlighterLayer::toPixel(OvPoint v) const {
  // As the shader does: the shape's matrix, then the target's transform, then the viewport.
  const float* m = look_.model.data();
  // Only x, y and w are carried through, and the transform's third column is never read. A vertex
  // is treated as having z 0.
  const float* t = look_.transform.data();
  const float mx = m[0] * v.x + m[4] * v.y + m[12], my = m[1] * v.x + m[5] * v.y + m[13];
  const float mw = m[3] * v.x + m[7] * v.y + m[15];
  const float cx = t[0] * mx + t[4] * my + t[12] * mw, cy = t[1] * mx + t[5] * my + t[13] * mw;
  const float cw = t[3] * mx + t[7] * my + t[15] * mw;
  // Perspective divide, then device coordinates -1..1 map to 0..width and 0..height. For example,
  // cx / cw = 0 lands at width / 2.
  return {(cx / cw + 1) * 0.5f * static_cast<float>(look_.width), (cy / cw + 1) * 0.5f * static_cast<float>(look_.height)};
}

OvHighlighterLayer::Box OvHighlighterLayer::bounds(const std::vector<OvPoint>& vertices, size_t first,
                                                   size_t last) const {
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = first; i < last && i < vertices.size(); ++i) {
    const OvPoint p = toPixel(vertices[i]);
    // A non-finite position, such as one with w 0, gives the whole target so that nothing is
    // missed.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {0, 0, look_.width, look_.height};
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // An empty vertex range leaves the infinities in place, so the comparison fails and an empty box
  // results.
  if (!(x1 >= x0) || !(y1 >= y0)) return {0, 0, 0, 0};
  const auto clampTo = [](float v, int limit) {
    return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
  };
  // Rounded outwards, then padded and clamped. For example, x from 10.3 to 20.6 gives x0 = 10 - 1
  // = 9 and x1 = 21 + 1 = 22, so pixels 9 to 21.
  const Box box{clampTo(std::floor(x0) - kPad, look_.width), clampTo(std::floor(y0) - kPad, look_.height),
                clampTo(std::ceil(x1) + kPad, look_.width), clampTo(std::ceil(y1) + kPad, look_.height)};
  // A box entirely off the target clamps to zero width and becomes the all-zero box.
  return box.empty() ? Box{0, 0, 0, 0} : box;
}

OvHighlighterLayer::Box OvHighlighterLayer::unite(const Box& a, const Box& b) const {
  // An empty box adds nothing to a union.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void OvHighlighterLayer::colour(const Box& box) {
  if (!box.empty()) coloured_.mark({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
}

void OvHighlighterLayer::mark(uint32_t triangle, const Box& box) {
  if (box.empty()) return;
  colour(box);
  if (tooManyCells_) return;
  // Cells touched run from y0 / 16 to (y1 - 1) / 16 inclusive. For example, y0 5 and y1 33 give
  // rows 0 to 2.
  for (int row = box.y0 / kCell; row <= (box.y1 - 1) / kCell; ++row) {
    for (int col = box.x0 / kCell; col <= (box.x1 - 1) / kCell; ++col) {
      std::vector<Run>& runs = cells_[{row, col}];
      // index() marks triangles in increasing order, so a triangle next to or inside the cell's
      // last run extends it. Run {3, 4} with triangle 5 becomes {3, 5}, while triangle 7 starts a
      // new run.
      if (!runs.empty() && runs.back().last + 1 >= triangle) {
        runs.back().last = std::max(runs.back().last, triangle);
      } else {
        runs.push_back({triangle, triangle});
      }
    }
  }
  // Past the limit the cells are dropped for good, and rangesIn() falls back to the whole indexed
  // strip. coloured_ is still marked, because colour() runs first.
  if (cells_.size() > kMaxCells) {
    tooManyCells_ = true;
    cells_.clear();
  }
}

void OvHighlighterLayer::index(const std::vector<OvPoint>& vertices, size_t settled) {
  // Triangle i uses vertices i to i + 2, so only triangles below settled - 2 lie wholly among
  // settled vertices. indexed_ carries on where it stopped, so each triangle is filed once.
  const size_t triangles = settled >= 2 ? settled - 2 : 0;
  for (; indexed_ < triangles; ++indexed_) mark(static_cast<uint32_t>(indexed_), bounds(vertices, indexed_, indexed_ + 3));
}

std::vector<std::pair<int, int>> OvHighlighterLayer::rangesIn(const Box& box) const {
  std::vector<std::pair<int, int>> out;
  if (box.empty() || indexed_ == 0) return out;
  if (tooManyCells_) {
    // Triangles 0 to indexed_ - 1 span indexed_ + 2 vertices.
    out.emplace_back(0, static_cast<int>(indexed_ + 2));
    return out;
  }
  std::vector<Run> runs;
  for (int row = box.y0 / kCell; row <= (box.y1 - 1) / kCell; ++row) {
    for (int col = box.x0 / kCell; col <= (box.x1 - 1) / kCell; ++col) {
      const auto it = cells_.find({row, col});
      if (it != cells_.end()) runs.insert(runs.end(), it->second.begin(), it->second.end());
    }
  }
  // In strip order and each triangle once: where triangles overlap, the later one's pixels stay,
  // as when the whole strip is drawn.
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  for (size_t i = 0; i < runs.size();) {
    Run run = runs[i];
    // Overlapping or adjacent runs merge. For example, {2, 5}, {4, 9} and {10, 10} become {2, 10},
    // which gives the range (2, 11), since a run of triangles needs last - first + 3 vertices.
    for (++i; i < runs.size() && runs[i].first <= run.last + 1; ++i) run.last = std::max(run.last, runs[i].last);
    out.emplace_back(static_cast<int>(run.first), static_cast<int>(run.last - run.first + 3));
  }
  return out;
}

bool OvHighlighterLayer::plan(const Look& look, const std::vector<OvPoint>& vertices, size_t settled,
                              size_t changedFrom, OvTextureUpdate& update) {
  const size_t total = vertices.size();
  // changedFrom or settled below drawn_ means vertices the target holds as settled have moved.
  // settled above total cannot be honoured.
  if (!active_ || !(look == look_) || changedFrom < drawn_ || settled < drawn_ || settled > total) return false;
  // The end drawn last frame comes out: its pixels are cleared and what settled there drawn again.
  update.restore = rect(tail_);
  // Runs before this frame's triangles are indexed, so only triangles already in the target are
  // redrawn; the newly settled ones arrive with the append.
  update.redraw = rangesIn(tail_);
  // Then everything from the last settled triangle on, the new end included.
  const size_t first = seamStart(drawn_);
  // For example, with drawn_ 10 the append starts at vertex 8, redrawing triangle 8 and onwards
  // with their current vertices.
  update.appendFirst = static_cast<int>(first);
  update.appendCount = static_cast<int>(total - first);
  // The resolve covers both the cleared old tail and everything appended.
  update.resolve = rect(unite(tail_, bounds(vertices, first, total)));
  updateVertices_ = total - first;
  for (const auto& range : update.redraw) updateVertices_ += static_cast<size_t>(range.second);
  index(vertices, settled);
  drawn_ = settled;
  // The new tail starts two vertices before the new settled end and runs to the last vertex.
  tail_ = bounds(vertices, seamStart(drawn_), total);
  colour(tail_);
  return true;
}

void OvHighlighterLayer::drawnAnew(const Look& look, const std::vector<OvPoint>& vertices, size_t settled) {
  reset();
  look_ = look;
  active_ = true;
  // The composite grid covers the whole target in 8-pixel cells.
  coloured_.reset({0, 0, look.width, look.height}, kCompositeCell);
  // Clamped so index() never reads past the vertices.
  settled = std::min(settled, vertices.size());
  index(vertices, settled);
  drawn_ = settled;
  tail_ = bounds(vertices, seamStart(drawn_), vertices.size());
  colour(tail_);
  updateVertices_ = vertices.size();
}

void OvHighlighterLayer::reset() {
  look_ = Look{};
  active_ = false;
  drawn_ = 0;
  indexed_ = 0;
  tail_ = {0, 0, 0, 0};
  // A zero-size grid, so areas() is empty until drawnAnew().
  coloured_.reset({0, 0, 0, 0}, kCompositeCell);
  cells_.clear();
  tooManyCells_ = false;
  updateVertices_ = 0;
}

std::vector<OvPixelRect> OvHighlighterLayer::areas() const {
  std::vector<OvPixelRect> out;
  for (const std::array<int, 4>& r : coloured_.runs()) out.push_back({r[0], r[1], r[2], r[3]});
  return out;
}
