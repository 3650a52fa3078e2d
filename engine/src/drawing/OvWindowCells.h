#pragma once
// The window pixels a composite must cover, gathered on a coarse grid of the viewport. Rectangles
// (window pixels, x and y from the bottom left) mark every grid cell they touch; `runs` gives the
// marked cells back as rectangles that share no pixel (neighbours in a row joined, then equal runs
// of consecutive rows), within the viewport. So the runs cover every rectangle marked, however those overlap, and a composite over
// them touches no pixel twice.
#include <array>
#include <cstdint>
#include <vector>

class OvWindowCells {
 public:
  static constexpr int kCell = 4;  // pixels per side of a grid cell, unless reset gives another

  // Starts an empty grid over the viewport (x, y, w, h), of cells `cell` pixels wide and high.
  void reset(const std::array<int, 4>& viewport, int cell = kCell);
  // Marks the cells that rectangle (x, y, w, h) touches; what lies outside the viewport is ignored.
  void mark(const std::array<int, 4>& rect);
  // The marked cells as disjoint rectangles (x, y, w, h) within the viewport.
  std::vector<std::array<int, 4>> runs() const;

 private:
  std::array<int, 4> viewport_{};
  int cell_ = kCell;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint8_t> marked_;  // rows_ x columns_
};
