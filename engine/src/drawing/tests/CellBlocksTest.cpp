// Joining a grid's row runs into blocks: every cell of a run lands in exactly one block, no block
// holds a cell that no run has, and equal runs of consecutive rows share a block.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drawing/OvCellBlocks.h"

namespace {

using Cell = std::pair<int, int>;  // (row, column)

struct Case {
  const char* name;
  std::vector<OvCellRun> runs;  // rows ascending, each row left to right
  size_t blocks;
};

class CellBlocks : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CellBlocks, CoverEachCellOfTheRunsOnce) {
  const Case& c = GetParam();
  std::set<Cell> wanted;
  for (const OvCellRun& r : c.runs)
    for (int col = r.first; col <= r.last; ++col) wanted.insert({r.row, col});
  const std::vector<OvCellBlock> blocks = joinCellRuns(c.runs);
  EXPECT_EQ(blocks.size(), c.blocks);
  std::set<Cell> covered;
  for (const OvCellBlock& b : blocks) {
    ASSERT_LE(b.firstRow, b.lastRow);
    ASSERT_LE(b.first, b.last);
    for (int row = b.firstRow; row <= b.lastRow; ++row)
      for (int col = b.first; col <= b.last; ++col) {
        EXPECT_TRUE(wanted.count({row, col})) << "cell " << row << "," << col << " is not in any run";
        EXPECT_TRUE(covered.insert({row, col}).second) << "cell " << row << "," << col << " is in two blocks";
      }
  }
  EXPECT_EQ(covered, wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CellBlocks,
    ::testing::Values(Case{"nothing", {}, 0},
                      Case{"column", {{0, 2, 4}, {1, 2, 4}, {2, 2, 4}, {3, 2, 4}}, 1},
                      Case{"twoColumns", {{5, 0, 1}, {5, 4, 6}, {6, 0, 1}, {6, 4, 6}, {7, 4, 6}}, 2},
                      Case{"shifted", {{0, 0, 3}, {1, 1, 4}, {2, 1, 4}}, 2},
                      Case{"wider", {{0, 2, 3}, {1, 1, 3}, {2, 1, 3}}, 2},
                      Case{"rowGap", {{0, 1, 2}, {2, 1, 2}, {3, 1, 2}}, 2},
                      // The second open block matches; the first run of the row matches none.
                      Case{"secondMatches", {{0, 0, 1}, {0, 5, 6}, {1, 2, 3}, {1, 5, 6}, {2, 5, 6}}, 3},
                      Case{"negativeRows", {{-3, -2, -1}, {-2, -2, -1}, {-1, 0, 0}}, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
