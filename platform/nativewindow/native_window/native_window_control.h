// Test control of the native-window stand-in: create and resize windows, choose the acquire fences
// handed out, and read what was presented. Frames presented by a flush and by the EGL window shim
// land in the same place.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "native_window/external_window.h"

namespace zv::platform {

// A window of width x height pixels with `bufferCount` buffers. Each buffer's stride is
// nativeWindowStride(width).
OHNativeWindow* createNativeWindow(int32_t width, int32_t height, int bufferCount = 3);
// Unmaps and closes every buffer, requested ones included.
void destroyNativeWindow(OHNativeWindow* window);
// True while `window` is a window made by createNativeWindow and not yet destroyed.
bool isNativeWindow(const void* window);

// Bytes per row: always wider than width * 4, so code that ignores the stride shows.
int32_t nativeWindowStride(int32_t width);

// Buffers requested from now on have the new size; buffers already out keep theirs.
void resizeNativeWindow(OHNativeWindow* window, int32_t width, int32_t height);
struct WindowSize {
    int32_t width;
    int32_t height;
};
WindowSize nativeWindowSize(OHNativeWindow* window);

enum class FenceMode {
    None,            // every request returns -1
    Signalled,       // an eventfd that is already readable
    SignalledLater,  // an eventfd that becomes readable at signalNativeWindowFences()
};
void setNativeWindowFenceMode(OHNativeWindow* window, FenceMode mode);
// Signals every fence handed out in SignalledLater mode and not yet signalled; returns how many.
int signalNativeWindowFences(OHNativeWindow* window);

// Buffers currently requested and neither flushed nor aborted.
int requestedBufferCount(OHNativeWindow* window);

struct PresentedFrame {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t number = 0;          // 1 for the first frame presented, 0 when none was
    std::vector<uint8_t> rgba;    // rows top-down, width * 4 bytes each
};
PresentedFrame presentedFrame(OHNativeWindow* window);
// Waits until at least `number` frames have been presented; false on time-out.
bool waitForPresentedFrame(OHNativeWindow* window, uint64_t number, std::chrono::milliseconds timeout);

// Presents `height` rows of width * 4 RGBA bytes, `stride` bytes apart, first row on top.
void presentNativeWindowFrame(OHNativeWindow* window, int32_t width, int32_t height, const uint8_t* rows,
                              size_t stride);

}  // namespace zv::platform
