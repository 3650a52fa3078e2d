/*
 * Paints the whiteboard overlay into a native window one pass at a time. drawCanvas requests a
 * buffer, waits on and closes its fence, checks that the size fits the buffer, maps it, clears it,
 * runs the base class's draw routines on a canvas bound to it, then unmaps it and flushes it, or
 * aborts it when any step failed. The mutex guards the id, size and window for the whole pass, so
 * a destroyed surface waits for a running pass to end. Size and window arrive separately, and a
 * pass does nothing until both are set.
 */
#include "ohos/COrvaneWbLabelRenderOhos.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "foundation/LogMessage.h"
#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_types.h"

namespace {
constexpr int kInvalidParameter = -4;
constexpr int kSameSurface = 1;
// A fence that does not signal within 3000 ms no longer holds the pass: waitForFence closes it and
// the pass goes on.
constexpr int kFenceTimeoutMs = 3000;
// All four channels are zero, alpha included, so cleared pixels are fully transparent.
constexpr uint32_t kTransparent = 0x00000000;
}  // namespace

// What one pass holds of a window buffer.
struct COrvaneWbLabelRenderOhos::Buffer {
    OHNativeWindowBuffer* buffer = nullptr;
    BufferHandle* handle = nullptr;
    int fence = -1;
    void* address = MAP_FAILED;
};

COrvaneWbLabelRenderOhos::COrvaneWbLabelRenderOhos(TickSource tick) : OrvaneWbLabelRenderDelegate(std::move(tick)) {
    ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbLabelRenderOhos end";
}

COrvaneWbLabelRenderOhos::~COrvaneWbLabelRenderOhos() {
    // A trail tick reaches onDrawUpdate of this class: end the ticks while it still exists.
    stopLaserTimer();
    ORVANE_LOG_THIS(LS_INFO) << "~COrvaneWbLabelRenderOhos end";
}

int COrvaneWbLabelRenderOhos::initialize(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    id_ = id;
    return 0;
}

std::string COrvaneWbLabelRenderOhos::getId() {
    std::lock_guard<std::mutex> lock(mutex_);
    return id_;
}

int COrvaneWbLabelRenderOhos::setRenderSize(uint32_t width, uint32_t height) {
    // A zero side returns before the lock and keeps the last size, so a pass never runs at 0 by
    // way of this call.
    if (width == 0 || height == 0) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    width_ = width;
    height_ = height;
    ORVANE_LOG_THIS(LS_INFO) << "setRenderSize " << width << "," << height << ", " << id_;
    return 0;
}

int COrvaneWbLabelRenderOhos::onSurfaceReady(void* window) {
    std::lock_guard<std::mutex> lock(mutex_);
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceReady surface=" << window << "," << id_;
    if (window == nullptr) {
        ORVANE_LOG_THIS(LS_INFO) << "onSurfaceReady, invalid null surface";
        return kInvalidParameter;
    }
    // The same window returns 1 and stays held; a different non-null window simply replaces the
    // old one.
    if (window_ == window) {
        ORVANE_LOG_THIS(LS_WARNING) << "onSurfaceReady same surface ready " << window;
        return kSameSurface;
    }
    window_ = static_cast<OHNativeWindow*>(window);
    return 0;
}

int COrvaneWbLabelRenderOhos::onSurfaceDestroyed() {
    // Waits for a pass using the window: once this returns no pass touches it.
    std::lock_guard<std::mutex> lock(mutex_);
    ORVANE_LOG_THIS(LS_INFO) << "onSurfaceDestroyed " << id_;
    window_ = nullptr;
    return 0;
}

void COrvaneWbLabelRenderOhos::setPassRequester(std::function<void()> requester) {
    requester_.set(std::move(requester));
}

void COrvaneWbLabelRenderOhos::onDrawUpdate() {
    // mutex_ is not taken, so a request does not wait for a pass in progress.
    requester_.call([](const std::function<void()>& request) { request(); });
}

void COrvaneWbLabelRenderOhos::drawCanvas() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_ == nullptr || width_ == 0 || height_ == 0) return;
    Buffer buffer;
    if (!requestBuffer(window_, buffer)) return;
    // && stops at the first failure: a buffer that is too small is never mapped, and a failed mmap
    // is never painted. The buffer is released in every case, flushed only when painted is true.
    const bool painted = fitsBuffer(buffer, width_, height_) && mapBuffer(buffer) && paintInto(buffer, width_, height_);
    releaseBuffer(window_, buffer, painted);
}

bool COrvaneWbLabelRenderOhos::requestBuffer(OHNativeWindow* window, Buffer& buffer) {
    // On failure any fence the platform handed back is closed here. std::exchange leaves
    // buffer.fence at -1 so nothing closes it twice. A null handle still returns true, so the
    // buffer is aborted later through releaseBuffer.
    const int32_t result = OH_NativeWindow_NativeWindowRequestBuffer(window, &buffer.buffer, &buffer.fence);
    if (result != 0 || buffer.buffer == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "requestBuffer failed " << result;
        if (buffer.fence >= 0) close(buffer.fence);
        return false;
    }
    // The fence is waited for before anything touches the buffer, and closed.
    waitForFence(std::exchange(buffer.fence, -1));
    buffer.handle = OH_NativeWindow_GetBufferHandleFromNative(buffer.buffer);
    if (buffer.handle == nullptr) ORVANE_LOG_THIS(LS_ERROR) << "buffer handle missing";
    return true;
}

// poll is retried only on EAGAIN or EINTR. After a ready fence, a timeout or any other error, the
// fence is closed.
void COrvaneWbLabelRenderOhos::waitForFence(int fence) {
    if (fence < 0) return;
    pollfd entry{fence, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&entry, 1, kFenceTimeoutMs);
    } while (ready == -1 && (errno == EAGAIN || errno == EINTR));
    close(fence);
}

// A negative stride or size counts as 0 and fails the check. Each RGBA pixel takes 4 bytes, so
// width 100 needs a stride of at least 400, and height 50 at stride 400 needs a size of at least
// 20000. The products are 64-bit so they cannot wrap.
bool COrvaneWbLabelRenderOhos::fitsBuffer(const Buffer& buffer, uint32_t width, uint32_t height) const {
    const BufferHandle* handle = buffer.handle;
    if (handle == nullptr) return false;
    const uint64_t stride = handle->stride > 0 ? static_cast<uint64_t>(handle->stride) : 0;
    const uint64_t size = handle->size > 0 ? static_cast<uint64_t>(handle->size) : 0;
    if (uint64_t{width} * 4 > stride || uint64_t{height} * stride > size) {
        ORVANE_LOG_THIS(LS_ERROR) << "buffer too small for " << width << "x" << height << ": stride " << handle->stride
                                  << ", size " << handle->size;
        return false;
    }
    return true;
}

bool COrvaneWbLabelRenderOhos::mapBuffer(Buffer& buffer) {
    const BufferHandle* handle = buffer.handle;
    // The whole handle size is mapped from offset 0 of the buffer's fd, shared and writable, so
    // the writes reach the window buffer.
    buffer.address = mmap(handle->virAddr, static_cast<size_t>(handle->size), PROT_READ | PROT_WRITE, MAP_SHARED,
                          handle->fd, 0);
    if (buffer.address == MAP_FAILED) {
        ORVANE_LOG_THIS(LS_ERROR) << "mmap failed";
        return false;
    }
    return true;
}

bool COrvaneWbLabelRenderOhos::paintInto(Buffer& buffer, uint32_t width, uint32_t height) {
    // Premultiplied alpha: what the painter leaves clear stays transparent over the whiteboard.
    OH_Drawing_Image_Info info{static_cast<int32_t>(width), static_cast<int32_t>(height), COLOR_FORMAT_RGBA_8888,
                               ALPHA_FORMAT_PREMUL};
    // The bitmap wraps the mapped memory with the handle's row stride, so the canvas draws
    // straight into the buffer with no copy.
    OH_Drawing_Bitmap* bitmap =
        OH_Drawing_BitmapCreateFromPixels(&info, buffer.address, static_cast<uint32_t>(buffer.handle->stride));
    if (bitmap == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "bitmap create failed";
        return false;
    }
    OH_Drawing_Canvas* canvas = OH_Drawing_CanvasCreate();
    if (canvas == nullptr) {
        ORVANE_LOG_THIS(LS_ERROR) << "canvas create failed";
        OH_Drawing_BitmapDestroy(bitmap);
        return false;
    }
    OH_Drawing_CanvasBind(canvas, bitmap);
    // The buffer holds an older pass: without clearing, old cursors and trails would stay.
    OH_Drawing_CanvasClear(canvas, kTransparent);
    setCanvas(canvas);
    drawShapeBorder();
    drawTracker();
    drawCursor();
    drawLaser();
    // The canvas is unset before it is destroyed, so the base class keeps no pointer to a freed
    // canvas.
    setCanvas(nullptr);
    OH_Drawing_CanvasDestroy(canvas);
    OH_Drawing_BitmapDestroy(bitmap);
    return true;
}

void COrvaneWbLabelRenderOhos::releaseBuffer(OHNativeWindow* window, Buffer& buffer, bool present) {
    // The buffer is unmapped only if mapBuffer succeeded. The size comes from the handle, as in
    // the mmap.
    if (buffer.address != MAP_FAILED && munmap(buffer.address, static_cast<size_t>(buffer.handle->size)) != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "munmap failed";
    }
    // The pixels are written synchronously and the acquire fence is already waited for: no fence.
    if (present && OH_NativeWindow_NativeWindowFlushBuffer(window, buffer.buffer, -1, Region{nullptr, 0}) == 0) return;
    // Reached when the pass failed or the flush failed: the buffer goes back to the window
    // unshown.
    OH_NativeWindow_NativeWindowAbortBuffer(window, buffer.buffer);
}
