#pragma once
// The layer of one growing stroke. Its strip's settled vertices (all but the end cap, which the
// next point replaces) are drawn into a view-sized layer once, each frame adding only the
// triangles that joined since the last; the frame composites the layer and draws the few
// unsettled triangles on top. The triangles reach the screen in the strip's own order, so the
// picture is the one the whole strip drawn at once gives, at a cost that does not grow with the
// stroke's length. Render thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvRenderContext.h"

class OvStrokeLayer {
 public:
  // Everything besides the vertices that decides the layer's pixels; a change redraws it.
  struct Look {
    const void* backend = nullptr;
    int viewportW = 0;
    int viewportH = 0;
    std::array<float, 6> view{};  // view size, offset and scale
    float boardWidth = 0;
    bool hflip = false;
    std::array<float, 16> model{};
    std::array<float, 4> color{};
    uint32_t width = 0;
    bool operator==(const Look&) const = default;
  };

  // The strip has `total` vertices, the first `settled` of which stay as they are while the
  // stroke grows; vertices from `changedFrom` on changed since the last frame. Draws the whole
  // strip into the current framebuffer. False when no layer could be made (nothing drawn).
  bool draw(IOvGraphicsDraw& g, const OvVertexBuffer& vb, const std::vector<OvPoint>& vertices, const Look& look,
            size_t settled, size_t changedFrom, const float* matrix);
  // Gives the layer's storage back (render thread).
  void release(IOvGraphicsDraw& g);

  bool active() const { return layer_.texture != 0; }
  uint64_t bytes() const { return layer_.bytes(); }
  // Settled vertices already in the layer, and how many vertices the last frame drew directly.
  size_t drawnVertices() const { return drawn_; }
  size_t directVertices() const { return direct_; }
  // Rectangles the last composite covered.
  size_t compositeRects() const { return areas_.size(); }
  // Their area, in vertex units squared.
  double compositeArea() const;

 private:
  OvLayer layer_;
  Look look_;
  // Square cells (vertex units) a triangle of the layer touches; the composite covers only these.
  static constexpr float kCell = 8.0f;
  static constexpr size_t kMaxCells = 16384;  // beyond, the bounds of everything are used
  void markCells(OvPoint a, OvPoint b, OvPoint c);
  // The touched cells as rectangles, neighbours in a row joined, then equal runs of consecutive rows.
  std::vector<OvRectRgn> areas() const;

  size_t drawn_ = 0;
  size_t direct_ = 0;
  OvRectRgn area_;  // bounds of the vertices in the layer
  std::set<std::pair<int32_t, int32_t>> cells_;  // (row, column)
  std::vector<OvRectRgn> areas_;  // areas() as of the last composite
  bool areasStale_ = true;        // cells or bounds changed since
  bool tooManyCells_ = false;
};
