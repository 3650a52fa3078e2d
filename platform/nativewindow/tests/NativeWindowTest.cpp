/*
 * Checks the fake native window against the OpenHarmony buffer calls: buffers are requested,
 * filled through their shared memory, then flushed, aborted or handed back. Each test gets a fresh
 * 5 x 3 window from SetUp and destroys it in TearDown. The window-control calls (`presentedFrame`,
 * `waitForPresentedFrame`, `setNativeWindowFenceMode`, `signalNativeWindowFences`,
 * `resizeNativeWindow`, `requestedBufferCount`) read back or steer what the window did. Fences are
 * eventfds, so a fence counts as signalled once it polls readable.
 */
#include "native_window/native_window_control.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

using namespace zv::platform;
using namespace std::chrono_literals;

// A region with a null rectangle list and a count of zero, passed to every flush in these tests.
const Region kWholeBuffer{nullptr, 0};

// Polls with a zero timeout, so it never blocks; for an eventfd fence, readable means its counter
// is non-zero, that is, signalled.
bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
}

// F_GETFD fails only when the descriptor is not open, which is how the tests see that the window
// closed a fence.
bool isOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

class NativeWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window_ = createNativeWindow(5, 3); }
    void TearDown() override { destroyNativeWindow(window_); }

    // With no fence pointer the acquire fence lands in a local and is dropped. EXPECT rather than
    // ASSERT, so on failure this returns null and the test carries on.
    OHNativeWindowBuffer* request(int* fence = nullptr) {
        OHNativeWindowBuffer* buffer = nullptr;
        int localFence = -1;
        EXPECT_EQ(OH_NativeWindow_NativeWindowRequestBuffer(window_, &buffer, fence ? fence : &localFence),
                  NATIVE_ERROR_OK);
        return buffer;
    }

    OHNativeWindow* window_ = nullptr;
};

// The buffer's stride is wider than 5 pixels x 4 bytes. The pixels are written through a second
// mapping of the buffer's fd, so the window must read the shared memory at that stride, not its
// own pointer, and must drop the padding.
TEST_F(NativeWindowTest, PixelsWrittenThroughAnotherMappingAtThePaddedStrideArePresentedTight) {
    OHNativeWindowBuffer* buffer = request();
    BufferHandle* handle = OH_NativeWindow_GetBufferHandleFromNative(buffer);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->width, 5);
    EXPECT_EQ(handle->height, 3);
    EXPECT_GT(handle->stride, 5 * 4);
    EXPECT_EQ(handle->size, handle->stride * 3);

    void* mapped = mmap(handle->virAddr, static_cast<size_t>(handle->size), PROT_READ | PROT_WRITE, MAP_SHARED,
                        handle->fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    // The hint address is already mapped and MAP_FIXED is not given, so the kernel picks another
    // address for the same pages.
    ASSERT_NE(mapped, handle->virAddr);  // a second mapping of the same memory
    auto* bytes = static_cast<uint8_t*>(mapped);
    // Any 0xEE byte that reaches the presented frame would be padding that leaked through.
    std::memset(bytes, 0xEE, static_cast<size_t>(handle->size));  // padding must never show
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = bytes + y * handle->stride + x * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // Each pixel encodes its own position: pixel (4, 2) is written as 4, 2, 42, 255, so a
            // misplaced row or column shows up as a wrong value.
            p[2] = static_cast<uint8_t>(10 * x + y);
            p[3] = 255;
        }
    }
    ASSERT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, buffer, -1, kWholeBuffer), NATIVE_ERROR_OK);
    // The extra mapping is removed only after the flush, so its writes are in the memory when the
    // window reads it.
    ASSERT_EQ(munmap(mapped, static_cast<size_t>(handle->size)), 0);

    const PresentedFrame frame = presentedFrame(window_);
    EXPECT_EQ(frame.number, 1u);
    ASSERT_EQ(frame.width, 5);
    ASSERT_EQ(frame.height, 3);
    // Tight rows: 5 x 3 pixels x 4 bytes is 60 bytes, with no stride padding left in.
    ASSERT_EQ(frame.rgba.size(), 5u * 3u * 4u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = frame.rgba.data() + (y * 5 + x) * 4;
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], 10 * x + y);
            EXPECT_EQ(p[3], 255);
        }
    }
}

// The default mode hands out -1, which means no fence. Signalled hands out a descriptor that is
// already readable. SignalledLater hands out one that becomes readable only when
// signalNativeWindowFences runs. The caller closes any descriptor it gets.
TEST_F(NativeWindowTest, AcquireFencesFollowTheChosenMode) {
    int fence = 0;
    OHNativeWindowBuffer* buffer = request(&fence);
    EXPECT_EQ(fence, -1);
    OH_NativeWindow_NativeWindowAbortBuffer(window_, buffer);

    setNativeWindowFenceMode(window_, FenceMode::Signalled);
    buffer = request(&fence);
    ASSERT_GE(fence, 0);
    EXPECT_TRUE(readable(fence));
    close(fence);
    OH_NativeWindow_NativeWindowAbortBuffer(window_, buffer);

    setNativeWindowFenceMode(window_, FenceMode::SignalledLater);
    buffer = request(&fence);
    ASSERT_GE(fence, 0);
    EXPECT_FALSE(readable(fence));
    // The count of fences signalled: one is outstanding now, and none on the second call because
    // it was already signalled.
    EXPECT_EQ(signalNativeWindowFences(window_), 1);
    EXPECT_TRUE(readable(fence));
    EXPECT_EQ(signalNativeWindowFences(window_), 0);
    close(fence);
    OH_NativeWindow_NativeWindowAbortBuffer(window_, buffer);
}

// A flush blocks until its fence is signalled, so it runs on another thread while the test checks
// that nothing is presented yet and then signals the fence.
TEST_F(NativeWindowTest, FlushWaitsForItsFenceAndClosesIt) {
    OHNativeWindowBuffer* buffer = request();
    const int fence = eventfd(0, EFD_CLOEXEC);
    // The duplicate stays open after the window closes `fence`, so the write below still reaches
    // the same eventfd.
    const int signaller = dup(fence);  // the window closes `fence`; the test signals through its own
    std::thread producer([&] {
        EXPECT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, buffer, fence, kWholeBuffer), NATIVE_ERROR_OK);
    });
    EXPECT_EQ(presentedFrame(window_).number, 0u);  // cannot be presented before the signal
    const uint64_t one = 1;
    // Writing 1 to the eventfd makes its counter non-zero, which signals the fence and lets the
    // blocked flush go on.
    ASSERT_EQ(write(signaller, &one, sizeof(one)), static_cast<ssize_t>(sizeof(one)));
    EXPECT_TRUE(waitForPresentedFrame(window_, 1, 10s));
    producer.join();
    // Checked after the join, so the flush has finished and must have closed the fence it was
    // given.
    EXPECT_FALSE(isOpen(fence));
    close(signaller);
}

// All three buffers are out, so a fourth request fails. Counting on from there: flushing
// buffers[1] leaves 2 out, requesting it again gives 3, and aborting buffers[0] leaves 2.
TEST_F(NativeWindowTest, EveryBufferOutReportsNoBufferUntilOneComesBack) {
    OHNativeWindowBuffer* buffers[3] = {request(), request(), request()};
    EXPECT_EQ(requestedBufferCount(window_), 3);
    OHNativeWindowBuffer* extra = nullptr;
    int fence = -1;
    EXPECT_EQ(OH_NativeWindow_NativeWindowRequestBuffer(window_, &extra, &fence), NATIVE_ERROR_NO_BUFFER);

    EXPECT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, buffers[1], -1, kWholeBuffer), NATIVE_ERROR_OK);
    // A buffer that is no longer out cannot be flushed a second time.
    EXPECT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, buffers[1], -1, kWholeBuffer),
              NATIVE_ERROR_BUFFER_STATE_INVALID);
    // The only buffer back in the window is the flushed one, so it is what the next request
    // returns.
    EXPECT_EQ(request(), buffers[1]);
    EXPECT_EQ(OH_NativeWindow_NativeWindowAbortBuffer(window_, buffers[0]), NATIVE_ERROR_OK);
    EXPECT_EQ(OH_NativeWindow_NativeWindowAbortBuffer(window_, buffers[0]), NATIVE_ERROR_BUFFER_STATE_INVALID);
    EXPECT_EQ(requestedBufferCount(window_), 2);

    // A buffer belongs to the window it came from; another window refuses it.
    OHNativeWindow* other = createNativeWindow(5, 3);
    EXPECT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(other, buffers[2], -1, kWholeBuffer),
              NATIVE_ERROR_BUFFER_STATE_INVALID);
    destroyNativeWindow(other);
}

// Resizing changes only buffers requested later: one already out keeps its 5 x 3 size and is
// presented at that size.
TEST_F(NativeWindowTest, ResizeAppliesToBuffersRequestedAfterIt) {
    OHNativeWindowBuffer* before = request();
    resizeNativeWindow(window_, 40, 7);
    EXPECT_EQ(OH_NativeWindow_GetBufferHandleFromNative(before)->width, 5);
    ASSERT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, before, -1, kWholeBuffer), NATIVE_ERROR_OK);
    EXPECT_EQ(presentedFrame(window_).width, 5);

    OHNativeWindowBuffer* after = request();
    const BufferHandle* handle = OH_NativeWindow_GetBufferHandleFromNative(after);
    EXPECT_EQ(handle->width, 40);
    EXPECT_EQ(handle->height, 7);
    EXPECT_EQ(handle->stride, nativeWindowStride(40));
    // Rows stay padded at the new size too: the stride is more than 40 x 4 = 160 bytes.
    EXPECT_GT(handle->stride, 40 * 4);
    ASSERT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window_, after, -1, kWholeBuffer), NATIVE_ERROR_OK);
    const PresentedFrame frame = presentedFrame(window_);
    EXPECT_EQ(frame.number, 2u);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 7);
    // 40 x 7 pixels x 4 bytes = 1120 bytes, the tight size once more.
    EXPECT_EQ(frame.rgba.size(), 40u * 7u * 4u);
}

TEST_F(NativeWindowTest, OnlyLiveWindowsAreRecognised) {
    EXPECT_TRUE(isNativeWindow(window_));
    int notAWindow = 0;
    // An arbitrary pointer that never came from createNativeWindow is not taken for a window.
    EXPECT_FALSE(isNativeWindow(&notAWindow));
    OHNativeWindow* gone = createNativeWindow(1, 1);
    destroyNativeWindow(gone);
    // Only the pointer value is compared here; the destroyed window is never used.
    EXPECT_FALSE(isNativeWindow(gone));
}

}  // namespace
