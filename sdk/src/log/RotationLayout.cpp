/*
 * Derives the rotating file layout from a budget that is first clamped into range.
 */
#include "RotationLayout.h"

#include <algorithm>

namespace kelvo {

size_t RotationLayout::ClampBudget(size_t requested) {
    return std::clamp(requested, kMinBudget, kMaxBudget);
}

RotationLayout RotationLayout::ForBudget(size_t requested) {
    RotationLayout layout;
    const size_t t = ClampBudget(requested);
    const bool large = t > kSmallBudgetMax;
    layout.budget = t;
    // 256 KiB gives 3 files of 128, 64 and 64 KiB; 8 MiB gives 1 + 4 files, 4 MiB and then 1 MiB
    // each.
    layout.fileCount = (large ? t >> 21 : 2) + 1;
    layout.firstLimit = t >> 1;
    layout.laterLimit = large ? kLargeFileLimit : t >> 2;
    return layout;
}

}  // namespace kelvo
