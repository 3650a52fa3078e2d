// Native window interface as the overlay render uses it: request a buffer with its acquire fence,
// read its handle, and flush it back for presentation.
#pragma once

#include <stdint.h>

#include "native_window/buffer_handle.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NativeWindow OHNativeWindow;
typedef struct NativeWindowBuffer OHNativeWindowBuffer;

// Damaged area of a flushed buffer; no rectangles means the whole buffer.
typedef struct Region {
    struct Rect {
        int32_t x;
        int32_t y;
        uint32_t w;
        uint32_t h;
    }* rects;
    int32_t rectNumber;
} Region;

typedef enum {
    NATIVE_ERROR_OK = 0,
    NATIVE_ERROR_INVALID_ARGUMENTS = 40001000,
    NATIVE_ERROR_NO_BUFFER = 40601000,
    NATIVE_ERROR_BUFFER_STATE_INVALID = 41207000,
} OHNativeErrorCode;

// Hands out a free buffer of the window's current size and an acquire fence (-1 or a descriptor
// the caller waits on for readability and then closes). NATIVE_ERROR_NO_BUFFER when every buffer
// is already out.
int32_t OH_NativeWindow_NativeWindowRequestBuffer(OHNativeWindow* window, OHNativeWindowBuffer** buffer,
                                                  int* fenceFd);

BufferHandle* OH_NativeWindow_GetBufferHandleFromNative(OHNativeWindowBuffer* buffer);

// Presents a requested buffer. The window takes the fence descriptor (-1 for none), waits until it
// is signalled and closes it.
int32_t OH_NativeWindow_NativeWindowFlushBuffer(OHNativeWindow* window, OHNativeWindowBuffer* buffer, int fenceFd,
                                                Region region);

// Returns a requested buffer without presenting it.
int32_t OH_NativeWindow_NativeWindowAbortBuffer(OHNativeWindow* window, OHNativeWindowBuffer* buffer);

#ifdef __cplusplus
}
#endif
