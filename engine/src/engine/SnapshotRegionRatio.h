// The snapshot region ratio, one value for every engine in the process (initially 0.0): the
// engine's snapshot-region option writes it on its caller's thread, any thread may read it.
#pragma once

float snapshotRegionRatio();
void setSnapshotRegionRatio(float ratio);
