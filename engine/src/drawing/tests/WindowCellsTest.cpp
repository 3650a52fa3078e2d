// The window-cell grid: its runs cover every rectangle marked, share no pixel and stay within the
// viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "drawing/OvWindowCells.h"

namespace {

using Rect = std::array<int, 4>;

// How many runs cover each pixel of the viewport (x, y, w, h), row by row from its bottom.
std::vector<int> coverCount(const std::vector<Rect>& runs, const Rect& viewport) {
  std::vector<int> count(static_cast<size_t>(viewport[2] * viewport[3]), 0);
  for (const Rect& r : runs)
    for (int y = r[1]; y < r[1] + r[3]; ++y)
      for (int x = r[0]; x < r[0] + r[2]; ++x) {
        if (x < viewport[0] || y < viewport[1] || x >= viewport[0] + viewport[2] || y >= viewport[1] + viewport[3]) {
          ADD_FAILURE() << "run pixel " << x << "," << y << " outside the viewport";
          continue;
        }
        ++count[static_cast<size_t>((y - viewport[1]) * viewport[2] + (x - viewport[0]))];
      }
  return count;
}

struct Case {
  const char* name;
  Rect viewport;
  std::vector<Rect> marked;
  size_t runs;  // rectangles expected back
};

class WindowCells : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(WindowCells, RunsCoverEveryMarkedPixelOnceWithinTheViewport) {
  const Case& c = GetParam();
  OvWindowCells cells;
  cells.reset(c.viewport);
  for (const Rect& r : c.marked) cells.mark(r);
  const std::vector<Rect> runs = cells.runs();
  EXPECT_EQ(runs.size(), c.runs);
  const std::vector<int> count = coverCount(runs, c.viewport);
  for (int v : count) ASSERT_LE(v, 1) << "a pixel is covered twice";
  for (const Rect& r : c.marked)
    for (int y = std::max(r[1], c.viewport[1]); y < std::min(r[1] + r[3], c.viewport[1] + c.viewport[3]); ++y)
      for (int x = std::max(r[0], c.viewport[0]); x < std::min(r[0] + r[2], c.viewport[0] + c.viewport[2]); ++x)
        ASSERT_EQ(count[static_cast<size_t>((y - c.viewport[1]) * c.viewport[2] + (x - c.viewport[0]))], 1)
            << "marked pixel " << x << "," << y << " not covered";
}

INSTANTIATE_TEST_SUITE_P(
    Grid, WindowCells,
    ::testing::Values(
        Case{"nothing", {0, 0, 40, 30}, {}, 0},
        Case{"overlapping", {0, 0, 40, 30}, {{3, 3, 6, 5}, {7, 5, 6, 6}}, 3},  // rows 0..2 of cells
        Case{"sideBySide", {0, 0, 40, 30}, {{0, 0, 4, 4}, {4, 0, 4, 4}, {12, 0, 3, 2}}, 2},
        // The rows the first rectangle covers span equal columns: one block.
        Case{"offsetViewportAndOddSize", {10, 20, 37, 23}, {{40, 39, 20, 20}, {5, 15, 8, 8}}, 2},
        Case{"tallColumn", {0, 0, 40, 30}, {{8, 1, 3, 28}}, 1},
        Case{"staircase", {0, 0, 40, 30}, {{0, 0, 8, 8}, {4, 8, 8, 8}}, 2},
        Case{"outsideAndEmpty", {0, 0, 40, 30}, {{-50, -50, 10, 10}, {50, 5, 3, 3}, {5, 5, 0, 4}}, 0},
        Case{"hugeCorners", {0, 0, 40, 30}, {{-2147483647, -2147483647, 2147483647, 2147483647}, {1, 1, 2147483646, 2}}, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
