// Counts the heap of the whole benchmark program (every operator new and delete), so a benchmark
// can report the peak one operation reached above what was held before it.
#pragma once

#include <cstddef>

namespace benchsupport {

// Heap held now, and the most held since the last resetHeapPeak().
size_t heapNow();
size_t heapPeak();
void resetHeapPeak();

}  // namespace benchsupport
