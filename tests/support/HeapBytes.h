// Heap bytes this process holds right now, as the sanitizer runtime (ASan or TSan) counts them;
// the suites always run under one. Tests measure what an operation keeps by the difference of two
// readings on one thread. Without a sanitizer runtime there is no count: heapCounted() is false.
#pragma once

#include <cstddef>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace zvtest {

inline bool heapCounted() { return &__sanitizer_get_current_allocated_bytes != nullptr; }

inline size_t heapBytes() { return heapCounted() ? __sanitizer_get_current_allocated_bytes() : 0; }

// A bound on heapBytes() differences for an operation that keeps at most bytes: ASan counts the bytes
// asked for, ThreadSanitizer the size classes they were served from (a few percent more).
inline size_t heapBound(size_t bytes) { return bytes + bytes / 16; }

}  // namespace zvtest
