// The overlay's pass over a native window buffer: the buffer is flushed before its canvas is
// destroyed, so the pixels must already be in the buffer when the window presents it.
#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_brush.h"
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_rect.h"
#include "native_window/native_window_control.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

namespace {

// The frame is copied into a value before any cleanup. Its checks can then run after the canvas,
// mapping and window are already released.
TEST(WindowBufferDrawing, PixelsArePresentedByAFlushBeforeTheCanvasGoes) {
    OHNativeWindow* window = zv::platform::createNativeWindow(64, 32);
    zv::platform::setNativeWindowFenceMode(window, zv::platform::FenceMode::None);
    OHNativeWindowBuffer* buffer = nullptr;
    int fence = -1;
    ASSERT_EQ(OH_NativeWindow_NativeWindowRequestBuffer(window, &buffer, &fence), NATIVE_ERROR_OK);
    BufferHandle* handle = OH_NativeWindow_GetBufferHandleFromNative(buffer);
    void* mapped = mmap(handle->virAddr, handle->size, PROT_READ | PROT_WRITE, MAP_SHARED, handle->fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);

    OH_Drawing_Image_Info info{handle->width, handle->height, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_OPAQUE};
    // The test relies on the bitmap drawing straight into the mapped memory at the handle's
    // stride, so the rectangle lands in the window buffer itself.
    OH_Drawing_Bitmap* bitmap = OH_Drawing_BitmapCreateFromPixels(&info, mapped, handle->stride);
    OH_Drawing_Canvas* canvas = OH_Drawing_CanvasCreate();
    OH_Drawing_CanvasBind(canvas, bitmap);
    OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
    // The colour is ARGB: alpha 0xFF, red 0x10, green 0xC0, blue 0x20. The checks expect these
    // back as RGBA bytes 10 C0 20 FF.
    OH_Drawing_BrushSetColor(brush, 0xFF10C020);
    OH_Drawing_CanvasAttachBrush(canvas, brush);
    // Left 8, top 4, right 24, bottom 20. So (16,12) lies inside, and (30,12) lies to the right of
    // the rectangle.
    OH_Drawing_Rect* rect = OH_Drawing_RectCreate(8, 4, 24, 20);
    OH_Drawing_CanvasDrawRect(canvas, rect);

    // The buffer is flushed while the canvas and bitmap still exist, which is the order the
    // overlay's pass uses.
    ASSERT_EQ(OH_NativeWindow_NativeWindowFlushBuffer(window, buffer, -1, Region{nullptr, 0}), NATIVE_ERROR_OK);
    const zv::platform::PresentedFrame frame = zv::platform::presentedFrame(window);
    OH_Drawing_RectDestroy(rect);
    OH_Drawing_BrushDestroy(brush);
    OH_Drawing_CanvasDestroy(canvas);
    OH_Drawing_BitmapDestroy(bitmap);
    munmap(mapped, handle->size);
    zv::platform::destroyNativeWindow(window);

    ASSERT_EQ(frame.width, 64);
    auto pixel = [&frame](int x, int y) { return &frame.rgba[(y * frame.width + x) * 4]; };
    const uint8_t* inside = pixel(16, 12);
    EXPECT_EQ(inside[0], 0x10);
    EXPECT_EQ(inside[1], 0xC0);
    EXPECT_EQ(inside[2], 0x20);
    EXPECT_EQ(inside[3], 0xFF);
    // The test relies on a newly requested buffer reading as transparent wherever nothing was
    // drawn.
    EXPECT_EQ(pixel(30, 12)[3], 0);  // outside the rectangle: still see-through
}

}  // namespace
