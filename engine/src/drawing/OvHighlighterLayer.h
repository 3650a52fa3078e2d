#pragma once
// The render target of one growing highlighter, kept from frame to frame. The highlighter draws its
// strip into its target replacing colour rather than blending it, so the target holds the union of
// the strip's triangles however they overlap, and is then composited once. Drawing the whole strip
// again every frame costs in proportion to the stroke's length; instead each frame draws only the
// triangles that joined since the last. The unsettled end (the end cap the next point replaces) is
// drawn too, and the next frame takes it out again: the pixels around it are cleared and the
// settled triangles that reach them, found through a grid of cells, are drawn again in strip order,
// so the target holds exactly what drawing the whole strip at once gives. The same cells tell which
// parts of the target can hold colour, so the frame composites only those. Render thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "drawing/OvWindowCells.h"

class OvHighlighterLayer {
 public:
  // Everything besides the vertices that decides the target's pixels; a change draws it anew.
  struct Look {
    const void* backend = nullptr;
    int width = 0;  // the target's pixels
    int height = 0;
    std::array<float, 6> target{};      // the board rectangle it covers and the view scale
    std::array<float, 16> model{};      // the shape's matrix, column-major
    std::array<float, 16> transform{};  // vertices to the target's device coordinates, column-major
    std::array<float, 4> color{};
    uint32_t lineWidth = 0;
    bool operator==(const Look&) const = default;
  };

  // Plans the frame's update of a target that holds the strip as the last frame left it: the
  // strip now has `vertices`, the first `settled` of which stay as they are while the stroke grows,
  // and those from `changedFrom` on changed since the last frame. False when the target must be
  // drawn anew instead (nothing kept, a new look, or vertices it holds as settled changed).
  bool plan(const Look& look, const std::vector<OvPoint>& vertices, size_t settled, size_t changedFrom,
            OvTextureUpdate& update);
  // The target was drawn anew with the whole strip, `settled` vertices of which stay.
  void drawnAnew(const Look& look, const std::vector<OvPoint>& vertices, size_t settled);
  // Forgets the target (a finished, rebuilt or erased stroke is drawn whole).
  void reset();

  bool active() const { return active_; }
  // The target's pixels that can hold colour, as rectangles of whole composite cells (from the
  // target's bottom left), neighbours in a row joined, then equal runs of consecutive rows;
  // disjoint.
  std::vector<OvPixelRect> areas() const;
  // Vertices the last update drew (again and new), for the tests and the benchmarks.
  size_t updateVertices() const { return updateVertices_; }

 private:
  // A run of triangles of the strip, first and last inclusive (triangle i has vertices i .. i + 2).
  struct Run {
    uint32_t first;
    uint32_t last;
  };
  struct Box {
    int x0, y0, x1, y1;  // pixels x0 .. x1 - 1, y0 .. y1 - 1
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  static constexpr int kCell = 16;
  static constexpr size_t kMaxCells = 16384;  // beyond, the bounds of everything are used
  // The composite's cells are finer: a fine grid fits a thin stroke more closely, and a grid of
  // flags costs a byte per cell (64 KB for the largest target).
  static constexpr int kCompositeCell = 8;
  // Pixels around a triangle's bounds that the composite's filtering can reach (a texel off the
  // pixel grid blends its neighbour); multisampling colours no pixel beyond the bounds.
  static constexpr int kPad = 1;

  OvPoint toPixel(OvPoint v) const;
  // The padded pixel bounds of vertices first .. last - 1, within the target.
  Box bounds(const std::vector<OvPoint>& vertices, size_t first, size_t last) const;
  Box unite(const Box& a, const Box& b) const;
  static OvPixelRect rect(const Box& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }
  // Adds the triangles whose vertices are all below `settled` to the cells.
  void index(const std::vector<OvPoint>& vertices, size_t settled);
  void mark(uint32_t triangle, const Box& box);
  // Marks the composite cells that `box` touches as able to hold colour.
  void colour(const Box& box);
  // The indexed triangles that reach `box`, as strip ranges (first vertex, count) in strip order.
  std::vector<std::pair<int, int>> rangesIn(const Box& box) const;

  Look look_;
  bool active_ = false;
  size_t drawn_ = 0;    // settled vertices in the target
  size_t indexed_ = 0;  // triangles in the cells
  Box tail_{0, 0, 0, 0};  // pixels the unsettled end was drawn over
  // Cells that can hold colour: those of the settled triangles and of every end drawn so far (an
  // end's cells hold, once it moved on, what settled there or nothing; compositing nothing
  // changes no pixel).
  OvWindowCells coloured_;
  std::map<std::pair<int, int>, std::vector<Run>> cells_;  // (row, column) -> runs
  bool tooManyCells_ = false;
  size_t updateVertices_ = 0;
};
