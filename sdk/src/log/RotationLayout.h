// How a total size budget is split into rotating log files: how many files, how much the first
// file takes (it is kept for good once the files have gone round), and how much each later file
// takes. Budgets outside [kMinBudget, kMaxBudget] are brought inside first: below it a file
// limit could be 0 bytes, above it the file list would grow to hundreds of thousands of names.
#pragma once

#include <cstddef>

namespace kelvo {

struct RotationLayout {
    static constexpr size_t kMinBudget = 0x10000;     // 64 KiB
    static constexpr size_t kMaxBudget = 0x40000000;  // 1 GiB
    // Above this budget the later files take 1 MiB each, and there are more of them.
    static constexpr size_t kSmallBudgetMax = 0x5FFFFF;
    static constexpr size_t kLargeFileLimit = 0x100000;

    size_t budget = 0;      // the budget after clamping
    size_t fileCount = 0;
    size_t firstLimit = 0;
    size_t laterLimit = 0;

    static size_t ClampBudget(size_t requested);
    static RotationLayout ForBudget(size_t requested);
};

}  // namespace kelvo
