#pragma once
// Marked cells of a grid, gathered into few disjoint rectangles for a composite. Cells are given
// as runs (a row and its first and last column, inclusive), rows in ascending order and each row's
// runs left to right, as a scan of a grid gives them. A run that spans exactly the columns of a
// block ending in the row just before it extends that block downwards (towards higher rows), so a
// stroke that runs steeply gives a few tall blocks rather than one flat run per row. A software
// rasteriser splits every rectangle into two triangles and shades the pixel blocks along their
// shared diagonal twice, so fewer, taller rectangles cost less for the same pixels.
#include <vector>

struct OvCellRun {
  int row;
  int first;  // columns first .. last
  int last;
};

struct OvCellBlock {
  int firstRow;  // rows firstRow .. lastRow
  int lastRow;
  int first;  // columns first .. last
  int last;
};

// The runs joined into blocks; every cell of a run lies in exactly one block.
std::vector<OvCellBlock> joinCellRuns(const std::vector<OvCellRun>& runs);
