// Each buffer is a memfd mapped by the window; the producer maps the same file itself through the
// handle, so pixels pass between the two mappings as they would between processes.
#include "native_window/native_window_control.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

// One buffer of a window. owner ties it to the window that created it, so flush and abort refuse
// another window's buffer. requested is true from request until flush or abort.
struct NativeWindowBuffer {
    OHNativeWindow* owner = nullptr;
    // fd stays -1 until the first request allocates memory.
    BufferHandle handle{};
    bool requested = false;
};

struct NativeWindow {
    std::mutex mutex;
    std::condition_variable presented;
    int32_t width = 0;
    int32_t height = 0;
    zv::platform::FenceMode fenceMode = zv::platform::FenceMode::None;
    std::vector<int> unsignalledFences;  // duplicates kept to signal later
    std::vector<std::unique_ptr<NativeWindowBuffer>> buffers;
    zv::platform::PresentedFrame frame;
};

namespace {

// Longest wait for a fence in a flush. After it, the fence is closed whether or not it was
// signalled.
constexpr int kFenceWaitMs = 3000;

// Addresses of live windows, so isNativeWindow can check a pointer without dereferencing it.
struct WindowRegistry {
    std::mutex mutex;
    std::set<const void*> windows;
};

WindowRegistry& registry() {
    static WindowRegistry instance;
    return instance;
}

// Also works on a handle that was never allocated. The handle is reset with fd -1, because 0 is a
// valid descriptor and fd < 0 marks a buffer with no memory.
void releaseMemory(BufferHandle& handle) {
    if (handle.virAddr != nullptr) {
        munmap(handle.virAddr, static_cast<size_t>(handle.size));
    }
    if (handle.fd >= 0) {
        close(handle.fd);
    }
    handle = BufferHandle{};
    handle.fd = -1;
}

bool allocateMemory(BufferHandle& handle, int32_t width, int32_t height) {
    // Any old memory is freed first, so a resize replaces the buffer's memory.
    releaseMemory(handle);
    const int32_t stride = zv::platform::nativeWindowStride(width);
    // Example: width 3 gives stride 128, so height 2 needs a 256-byte file.
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("zv-native-window-buffer", MFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A new memfd is empty, so it is grown to size before mapping. On any failure the descriptor
    // is closed and the handle stays released.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        return false;
    }
    // MAP_SHARED lets the producer's own mapping of the fd see the same bytes the window later
    // copies from.
    void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return false;
    }
    handle.fd = fd;
    handle.width = width;
    handle.stride = stride;
    handle.height = height;
    handle.size = static_cast<int32_t>(size);
    handle.format = NATIVEBUFFER_PIXEL_FMT_RGBA_8888;
    handle.virAddr = address;
    return true;
}

// Waits for readability of a fence the window was given, then closes it.
void consumeFence(int fd) {
    if (fd < 0) {
        return;
    }
    pollfd entry{fd, POLLIN, 0};
    // Retries only on interruption. A time-out or any other error falls through to close, so a
    // fence that is never signalled delays the caller by up to kFenceWaitMs.
    while (poll(&entry, 1, kFenceWaitMs) < 0 && (errno == EINTR || errno == EAGAIN)) {
    }
    close(fd);
}

int makeFenceLocked(NativeWindow& window) {
    switch (window.fenceMode) {
        case zv::platform::FenceMode::None:
            return -1;
        case zv::platform::FenceMode::Signalled:
            // A counter of 1 makes the eventfd readable at once.
            return eventfd(1, EFD_CLOEXEC);
        case zv::platform::FenceMode::SignalledLater: {
            // A counter of 0 stays unreadable. The duplicate refers to the same eventfd, so a
            // later write to it makes the caller's descriptor readable.
            const int fd = eventfd(0, EFD_CLOEXEC);
            if (fd >= 0) {
                window.unsignalledFences.push_back(dup(fd));
            }
            return fd;
        }
    }
    return -1;
}

void copyRowsLocked(NativeWindow& window, int32_t width, int32_t height, const uint8_t* rows, size_t stride) {
    auto& frame = window.frame;
    // The frame drops the stride padding. With width 3 and stride 128, 12 bytes of each row are
    // copied, and 2 rows give 24 bytes.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(rowBytes * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(frame.rgba.data() + rowBytes * static_cast<size_t>(y), rows + stride * static_cast<size_t>(y),
                    rowBytes);
    }
    // The number is raised before notifying, so the predicate in waitForPresentedFrame sees the
    // new frame when woken.
    ++frame.number;
    window.presented.notify_all();
}

}  // namespace

extern "C" {

int32_t OH_NativeWindow_NativeWindowRequestBuffer(OHNativeWindow* window, OHNativeWindowBuffer** buffer, int* fenceFd) {
    if (window == nullptr || buffer == nullptr || fenceFd == nullptr) {
        return NATIVE_ERROR_INVALID_ARGUMENTS;
    }
    std::lock_guard<std::mutex> lock(window->mutex);
    // The first buffer not already out is reused, and its memory is kept across requests.
    auto free = std::find_if(window->buffers.begin(), window->buffers.end(),
                             [](const auto& candidate) { return !candidate->requested; });
    if (free == window->buffers.end()) {
        return NATIVE_ERROR_NO_BUFFER;
    }
    BufferHandle& handle = (*free)->handle;
    // Memory is allocated when the buffer has none yet or the window was resized since, so a
    // resize reaches each buffer at its next request.
    if (handle.fd < 0 || handle.width != window->width || handle.height != window->height) {
        if (!allocateMemory(handle, window->width, window->height)) {
            return NATIVE_ERROR_NO_BUFFER;
        }
    }
    (*free)->requested = true;
    *buffer = free->get();
    *fenceFd = makeFenceLocked(*window);
    return NATIVE_ERROR_OK;
}

BufferHandle* OH_NativeWindow_GetBufferHandleFromNative(OHNativeWindowBuffer* buffer) {
    return buffer == nullptr ? nullptr : &buffer->handle;
}

int32_t OH_NativeWindow_NativeWindowFlushBuffer(OHNativeWindow* window, OHNativeWindowBuffer* buffer, int fenceFd,
                                                Region region) {
    // The fence is consumed on every path, rejected arguments included, because the window takes
    // the descriptor.
    if (window == nullptr || buffer == nullptr || (region.rectNumber > 0 && region.rects == nullptr)) {
        consumeFence(fenceFd);
        return NATIVE_ERROR_INVALID_ARGUMENTS;
    }
    // The wait happens before the window mutex is taken, so a slow fence does not block other
    // calls on the window.
    consumeFence(fenceFd);
    std::lock_guard<std::mutex> lock(window->mutex);
    if (buffer->owner != window || !buffer->requested) {
        return NATIVE_ERROR_BUFFER_STATE_INVALID;
    }
    const BufferHandle& handle = buffer->handle;
    // The buffer's own size is used, not the window's, so a buffer requested before a resize
    // presents at its old size. The region is only validated; the whole buffer is copied.
    copyRowsLocked(*window, handle.width, handle.height, static_cast<const uint8_t*>(handle.virAddr),
                   static_cast<size_t>(handle.stride));
    buffer->requested = false;
    return NATIVE_ERROR_OK;
}

int32_t OH_NativeWindow_NativeWindowAbortBuffer(OHNativeWindow* window, OHNativeWindowBuffer* buffer) {
    if (window == nullptr || buffer == nullptr) {
        return NATIVE_ERROR_INVALID_ARGUMENTS;
    }
    std::lock_guard<std::mutex> lock(window->mutex);
    // Abort takes no fence and copies nothing; it only makes the buffer free again.
    if (buffer->owner != window || !buffer->requested) {
        return NATIVE_ERROR_BUFFER_STATE_INVALID;
    }
    buffer->requested = false;
    return NATIVE_ERROR_OK;
}

}  // extern "C"

namespace zv::platform {

// Rounds width * 4 up to a multiple of 64 and adds 64, so the stride always exceeds width * 4.
// Width 16 gives 64 + 64 = 128; width 100 gives 448 + 64 = 512.
int32_t nativeWindowStride(int32_t width) { return (width * 4 + 63) / 64 * 64 + 64; }

OHNativeWindow* createNativeWindow(int32_t width, int32_t height, int bufferCount) {
    auto* window = new NativeWindow();
    window->width = width;
    window->height = height;
    // No memory is allocated here; each buffer gets its memory at its first request, at the
    // window's size at that time.
    for (int i = 0; i < bufferCount; ++i) {
        auto buffer = std::make_unique<NativeWindowBuffer>();
        buffer->owner = window;
        buffer->handle.fd = -1;
        window->buffers.push_back(std::move(buffer));
    }
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().windows.insert(window);
    return window;
}

void destroyNativeWindow(OHNativeWindow* window) {
    if (window == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // Removed from the registry first, so isNativeWindow is false before the window is freed.
        registry().windows.erase(window);
    }
    for (auto& buffer : window->buffers) {
        releaseMemory(buffer->handle);
    }
    // Closes the kept duplicates of fences never signalled; callers still own their own
    // descriptors.
    for (int fd : window->unsignalledFences) {
        close(fd);
    }
    delete window;
}

bool isNativeWindow(const void* window) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().windows.count(window) != 0;
}

void resizeNativeWindow(OHNativeWindow* window, int32_t width, int32_t height) {
    std::lock_guard<std::mutex> lock(window->mutex);
    window->width = width;
    window->height = height;
}

WindowSize nativeWindowSize(OHNativeWindow* window) {
    std::lock_guard<std::mutex> lock(window->mutex);
    return {window->width, window->height};
}

void setNativeWindowFenceMode(OHNativeWindow* window, FenceMode mode) {
    std::lock_guard<std::mutex> lock(window->mutex);
    window->fenceMode = mode;
}

int signalNativeWindowFences(OHNativeWindow* window) {
    std::lock_guard<std::mutex> lock(window->mutex);
    const int count = static_cast<int>(window->unsignalledFences.size());
    for (int fd : window->unsignalledFences) {
        const uint64_t one = 1;
        // Writing 1 to the duplicate makes the caller's matching fence readable; the written count
        // is not checked.
        [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof(one));
        close(fd);
    }
    window->unsignalledFences.clear();
    return count;
}

int requestedBufferCount(OHNativeWindow* window) {
    std::lock_guard<std::mutex> lock(window->mutex);
    return static_cast<int>(std::count_if(window->buffers.begin(), window->buffers.end(),
                                          [](const auto& buffer) { return buffer->requested; }));
}

PresentedFrame presentedFrame(OHNativeWindow* window) {
    std::lock_guard<std::mutex> lock(window->mutex);
    // Returns a copy taken under the mutex, so later flushes do not change what the caller holds.
    return window->frame;
}

bool waitForPresentedFrame(OHNativeWindow* window, uint64_t number, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(window->mutex);
    // The predicate is checked before waiting, so a number already reached returns true at once,
    // and waiting for 0 never blocks.
    return window->presented.wait_for(lock, timeout, [&] { return window->frame.number >= number; });
}

void presentNativeWindowFrame(OHNativeWindow* window, int32_t width, int32_t height, const uint8_t* rows,
                              size_t stride) {
    std::lock_guard<std::mutex> lock(window->mutex);
    // Takes the same path as a flush, so it counts as a frame and wakes waiters.
    copyRowsLocked(*window, width, height, rows, stride);
}

}  // namespace zv::platform
