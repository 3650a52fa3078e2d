#include "drawing/OvCellBlocks.h"

#include <cstddef>

std::vector<OvCellBlock> joinCellRuns(const std::vector<OvCellRun>& runs) {
  std::vector<OvCellBlock> blocks;
  // Blocks that reach the previous row (indices into `blocks`), left to right, and those that
  // reach the current one.
  std::vector<size_t> open, reaching;
  size_t scan = 0;  // next candidate in `open`
  for (size_t i = 0; i < runs.size(); ++i) {
    const OvCellRun& run = runs[i];
    if (i == 0 || run.row != runs[i - 1].row) {
      open.swap(reaching);
      reaching.clear();
      scan = 0;
    }
    // Both lists go left to right, so the candidates are walked once per row.
    while (scan < open.size() && blocks[open[scan]].first < run.first) ++scan;
    if (scan < open.size()) {
      OvCellBlock& b = blocks[open[scan]];
      if (b.first == run.first && b.last == run.last && b.lastRow + 1 == run.row) {
        b.lastRow = run.row;
        reaching.push_back(open[scan++]);
        continue;
      }
    }
    blocks.push_back({run.row, run.row, run.first, run.last});
    reaching.push_back(blocks.size() - 1);
  }
  return blocks;
}
