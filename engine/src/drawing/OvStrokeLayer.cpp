/*
 * Draws a growing triangle strip through a persistent layer. Each draw appends only the triangles
 * whose vertices settled since the last frame and records the cells they touch. It then composites
 * the layer over those cells and draws the unsettled tail straight to the framebuffer. A new look,
 * a change to a vertex already in the layer, or a shrinking settled count clears the layer and
 * restarts it from vertex 0. release resets all of this state.
 */
#include "drawing/OvStrokeLayer.h"

#include <algorithm>
#include <cmath>

#include "drawing/OvCellBlocks.h"

namespace {

// A strip stretch that continues one ending at vertex `end` starts two vertices earlier, so that
// the triangles across the seam are drawn exactly once.
size_t seamStart(size_t end) { return end >= 2 ? end - 2 : 0; }

// Starting from the inverted infinite rectangle, the first call makes r the single point p.
void widen(OvRectRgn& r, OvPoint p) {
  r.left = std::min(r.left, p.x);
  r.top = std::min(r.top, p.y);
  r.right = std::max(r.right, p.x);
  r.bottom = std::max(r.bottom, p.y);
}

}  // namespace

bool OvStrokeLayer::draw(IOvGraphicsDraw& g, const OvVertexBuffer& vb, const std::vector<OvPoint>& vertices,
                         const Look& look, size_t settled, size_t changedFrom, const float* matrix) {
  const size_t total = vertices.size();
  settled = std::min(settled, total);
  // Example: with drawn_ 10, changedFrom 12 keeps the layer; changedFrom 9 means a vertex already
  // drawn moved, so the layer restarts.
  bool clear = !(look == look_) || changedFrom < drawn_ || settled < drawn_;
  if (!g.beginLayer(layer_, look.viewportW, look.viewportH, clear)) return false;
  if (clear) {
    drawn_ = 0;
    area_ = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    cells_.clear();
    tooManyCells_ = false;
  }
  areasStale_ = areasStale_ || clear || settled > drawn_;
  look_ = look;
  // With drawn_ 10, first is 8, so the first new triangle is (8, 9, 10), the one after the last
  // drawn (7, 8, 9).
  const size_t first = seamStart(drawn_);
  // What this frame adds; a multisampled layer resolves only that (all of it after a clear).
  OvRectRgn added{INFINITY, INFINITY, -INFINITY, -INFINITY};
  // At least three vertices from first means at least one new triangle; otherwise the layer keeps
  // its contents.
  if (settled > first + 2) {
    for (size_t i = first; i < settled; ++i) widen(added, vertices[i]);
    widen(area_, {added.left, added.top});
    widen(area_, {added.right, added.bottom});
    for (size_t i = first; i + 2 < settled; ++i) markCells(vertices[i], vertices[i + 1], vertices[i + 2]);
    g.drawVertexDataRange(vb, look.color.data(), static_cast<int>(first), static_cast<int>(settled - first),
                          look.width, matrix);
    drawn_ = settled;
  } else if (total > 0) {
    widen(added, vertices.back());  // nothing new: a few pixels
  }
  if (clear || !std::isfinite(added.left)) {
    g.endLayer(layer_);
  } else {
    g.endLayer(layer_, added, matrix);
  }
  if (drawn_ > 0) {
    if (areasStale_) {
      areas_ = areas();
      areasStale_ = false;
    }
    g.drawLayer(layer_, areas_, matrix);
  }
  // The direct tail overlaps the layer by the same seam: with drawn_ 15 and 18 vertices it draws
  // vertices 13..17.
  const size_t tail = seamStart(drawn_);
  direct_ = total > tail + 2 ? total - tail : 0;
  if (direct_ > 0)
    g.drawVertexDataRange(vb, look.color.data(), static_cast<int>(tail), static_cast<int>(direct_), look.width,
                          matrix);
  return true;
}

void OvStrokeLayer::markCells(OvPoint a, OvPoint b, OvPoint c) {
  if (tooManyCells_) return;
  // Example: a triangle spanning x 3..20 and y 0..5 gives cell columns 0..2 of row 0.
  const float x0 = std::min({a.x, b.x, c.x}) / kCell, x1 = std::max({a.x, b.x, c.x}) / kCell;
  const float y0 = std::min({a.y, b.y, c.y}) / kCell, y1 = std::max({a.y, b.y, c.y}) / kCell;
  const float limit = 1 << 20;
  // The negated test also catches NaN. Cells past 2^20, or a box above kMaxCells, stop cell
  // tracking, and areas() then uses the bounds.
  if (!(x0 > -limit && x1 < limit && y0 > -limit && y1 < limit) || (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCells) {
    tooManyCells_ = true;
    return;
  }
  for (auto row = static_cast<int32_t>(std::floor(y0)); row <= static_cast<int32_t>(std::floor(y1)); ++row)
    for (auto col = static_cast<int32_t>(std::floor(x0)); col <= static_cast<int32_t>(std::floor(x1)); ++col)
      cells_.insert({row, col});
  if (cells_.size() > kMaxCells) tooManyCells_ = true;
}

std::vector<OvRectRgn> OvStrokeLayer::areas() const {
  if (tooManyCells_ || cells_.empty()) return {area_};
  std::vector<OvCellRun> runs;
  // The set orders by row, then column, so each row's runs come out left to right and rows ascend.
  for (auto it = cells_.begin(); it != cells_.end();) {
    const int32_t row = it->first, first = it->second;
    int32_t last = first;
    for (++it; it != cells_.end() && it->first == row && it->second == last + 1; ++it) last = it->second;
    runs.push_back({row, first, last});
  }
  std::vector<OvRectRgn> out;
  // Example: columns 0..2 of row 0 become {0, 0, 24, 8} in vertex units.
  for (const OvCellBlock& b : joinCellRuns(runs))
    out.push_back({static_cast<float>(b.first) * kCell, static_cast<float>(b.firstRow) * kCell,
                   static_cast<float>(b.last + 1) * kCell, static_cast<float>(b.lastRow + 1) * kCell});
  return out;
}

double OvStrokeLayer::compositeArea() const {
  double sum = 0;
  for (const OvRectRgn& a : areas_)
    sum += static_cast<double>(a.right - a.left) * static_cast<double>(a.bottom - a.top);
  return sum;
}

void OvStrokeLayer::release(IOvGraphicsDraw& g) {
  // Only a layer with some storage is destroyed; drawn_ 0 makes the next draw start from vertex 0.
  if (layer_.texture != 0 || layer_.quad.vertexArray != 0 || layer_.cells.vertexArray != 0) g.destroyLayer(layer_);
  drawn_ = 0;
  direct_ = 0;
  look_ = Look{};
  cells_.clear();
  areas_.clear();
  areasStale_ = true;
  tooManyCells_ = false;
}
