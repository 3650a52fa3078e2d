/*
 * Replaces the global operator new and delete so that each allocation through them is tallied in
 * usable bytes. A running total and its high-water mark are kept, and resetHeapPeak restarts the
 * mark from the current total.
 */
#include "HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gNow{0};
std::atomic<size_t> gPeak{0};

void* counted(size_t size) {
    // malloc(0) may return null, so a zero request asks for one byte.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    // fetch_add returns the old total, so adding the size again gives the new one; the CAS loop
    // below only ever raises gPeak.
    const size_t now = gNow.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void uncounted(void* p) {
    if (p == nullptr) return;
    gNow.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(size_t size) { return counted(size); }
void* operator new[](size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }

namespace benchsupport {

size_t heapNow() { return gNow.load(); }
size_t heapPeak() { return gPeak.load(); }
void resetHeapPeak() { gPeak.store(gNow.load()); }

}  // namespace benchsupport
