/*
 * Keeps a byte grid over the viewport. reset sizes and clears it, mark sets the cells a rectangle
 * touches, and runs joins the marked spans of each row into blocks and returns them as pixel
 * rectangles. mark and runs assume reset has run for the current viewport.
 */
#include "drawing/OvWindowCells.h"

#include <algorithm>

#include "drawing/OvCellBlocks.h"

void OvWindowCells::reset(const std::array<int, 4>& viewport, int cell) {
  viewport_ = viewport;
  cell_ = std::max(cell, 1);
  // Rounding up keeps a partial cell at the edge: width 10 with cell 4 gives 3 columns.
  columns_ = viewport[2] > 0 ? (viewport[2] + cell_ - 1) / cell_ : 0;
  rows_ = viewport[3] > 0 ? (viewport[3] + cell_ - 1) / cell_ : 0;
  marked_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
}

void OvWindowCells::mark(const std::array<int, 4>& rect) {
  if (rect[2] <= 0 || rect[3] <= 0) return;
  // In viewport pixels, clipped to it; 64-bit so that no corner overflows.
  const int64_t x0 = std::max<int64_t>(int64_t{rect[0]} - viewport_[0], 0);
  const int64_t y0 = std::max<int64_t>(int64_t{rect[1]} - viewport_[1], 0);
  const int64_t x1 = std::min<int64_t>(int64_t{rect[0]} + rect[2] - viewport_[0], viewport_[2]);
  const int64_t y1 = std::min<int64_t>(int64_t{rect[1]} + rect[3] - viewport_[1], viewport_[3]);
  if (x1 <= x0 || y1 <= y0) return;
  // x1 and y1 are exclusive, hence the minus 1: x 3..5 with cell 4 marks columns 0 and 1.
  const auto c0 = static_cast<size_t>(x0 / cell_), c1 = static_cast<size_t>((x1 - 1) / cell_);
  const auto r0 = static_cast<size_t>(y0 / cell_), r1 = static_cast<size_t>((y1 - 1) / cell_);
  for (size_t row = r0; row <= r1; ++row) {
    uint8_t* line = marked_.data() + row * static_cast<size_t>(columns_);
    std::fill(line + c0, line + c1 + 1, uint8_t{1});
  }
}

std::vector<std::array<int, 4>> OvWindowCells::runs() const {
  std::vector<OvCellRun> runs;
  for (int row = 0; row < rows_; ++row) {
    const uint8_t* line = marked_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    for (int c = 0; c < columns_;) {
      if (line[c] == 0) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns_ && line[c] != 0) ++c;
      runs.push_back({row, first, c - 1});
    }
  }
  std::vector<std::array<int, 4>> out;
  for (const OvCellBlock& b : joinCellRuns(runs)) {
    // Whole cells, cut at the viewport's edges.
    const int x = b.first * cell_, w = std::min((b.last + 1) * cell_, viewport_[2]) - x;
    const int y = b.firstRow * cell_, h = std::min((b.lastRow + 1) * cell_, viewport_[3]) - y;
    out.push_back({viewport_[0] + x, viewport_[1] + y, w, h});
  }
  return out;
}
