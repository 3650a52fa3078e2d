/*
 * Keeps the ratio in an atomic, so writer and readers on different threads need no lock.
 */
#include "engine/SnapshotRegionRatio.h"

#include <atomic>

namespace {
std::atomic<float> gSnapshotRegionRatio{0.0f};
}  // namespace

float snapshotRegionRatio() { return gSnapshotRegionRatio.load(); }

void setSnapshotRegionRatio(float ratio) { gSnapshotRegionRatio.store(ratio); }
