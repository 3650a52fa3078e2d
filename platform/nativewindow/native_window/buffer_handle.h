// Description of one window buffer: a shareable memory file the producer maps itself.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// 8 bits per channel, bytes in the order R, G, B, A.
#define NATIVEBUFFER_PIXEL_FMT_RGBA_8888 12

typedef struct {
    int32_t fd;       // memory file of the buffer; map it with mmap(..., MAP_SHARED, fd, 0)
    int32_t width;    // pixels
    int32_t stride;   // bytes from one row to the next; wider than width * 4
    int32_t height;   // rows
    int32_t size;     // bytes of the memory file (stride * height)
    int32_t format;   // NATIVEBUFFER_PIXEL_FMT_RGBA_8888
    uint64_t usage;
    void* virAddr;    // the window's own mapping
    uint64_t phyAddr;
} BufferHandle;

#ifdef __cplusplus
}
#endif
