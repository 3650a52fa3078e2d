/*
 * Exercises the native drawing functions end to end: each fixture test binds a canvas to RGBA
 * memory with padded rows, draws with pens, brushes, paths, text and decoded images, then checks
 * both the canvas's operation record from canvasOperations and the bytes in memory. Pixel checks
 * sample chosen points with a small per-channel tolerance, and most tests also require the row
 * padding to still hold kPadByte, so a write past a row's end is caught. Test images are built as
 * Cairo surfaces, encoded to PNG in memory and decoded through the image framework, so drawing
 * reads them as it reads any pixel map. Each test destroys what it creates; the fixture's canvas
 * and bitmap go in TearDown.
 */
#include "native_drawing/canvas_record.h"
#include "native_drawing/drawing_bitmap.h"
#include "native_drawing/drawing_brush.h"
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_color.h"
#include "native_drawing/drawing_font.h"
#include "native_drawing/drawing_path.h"
#include "native_drawing/drawing_path_effect.h"
#include "native_drawing/drawing_pen.h"
#include "native_drawing/drawing_pixel_map.h"
#include "native_drawing/drawing_rect.h"
#include "native_drawing/drawing_sampling_options.h"
#include "native_drawing/drawing_text_blob.h"

#include "multimedia/image_framework/image/image_source_native.h"
#include "multimedia/image_framework/image/pixelmap_native.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

namespace drawing = zv::platform::drawing;

namespace {

// Fills the gap between a row's last pixel and the next row; any other value found there means a
// draw wrote past the row.
constexpr uint8_t kPadByte = 0xAB;

// One pixel as its four bytes in memory order.
struct Rgba {
    uint8_t r, g, b, a;
};

// RGBA memory with padded rows, as a window buffer with a stride wider than its rows.
struct PaddedBuffer {
    int width, height;
    uint32_t rowBytes;
    std::vector<uint8_t> bytes;

    // rowBytes is 4 * w + padding, so PaddedBuffer(200, 100, 12) has 812-byte rows and 81200
    // bytes; pixels start zeroed (transparent) and only each row's padding tail gets kPadByte.
    PaddedBuffer(int w, int h, uint32_t padding)
        : width(w), height(h), rowBytes(4 * w + padding), bytes(static_cast<size_t>(rowBytes) * h, 0) {
        for (int y = 0; y < h; ++y) {
            std::fill_n(bytes.begin() + y * rowBytes + 4 * w, padding, kPadByte);
        }
    }
    // Pixel (x, y) starts at y * rowBytes + 4 * x; there is no bounds check, so callers keep x
    // below width and y below height.
    Rgba at(int x, int y) const {
        const uint8_t* p = &bytes[y * rowBytes + 4 * x];
        return {p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y, Rgba c) {
        uint8_t* p = &bytes[y * rowBytes + 4 * x];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Scans only bytes 4 * width up to rowBytes - 1 of each row; with zero padding it passes at
    // once.
    bool paddingUntouched() const {
        for (int y = 0; y < height; ++y) {
            for (uint32_t i = 4 * width; i < rowBytes; ++i) {
                if (bytes[y * rowBytes + i] != kPadByte) {
                    return false;
                }
            }
        }
        return true;
    }
    // Writes the picture as a PNG for people to look at.
    void writePng(const std::string& name) const {
        std::filesystem::create_directories(ZV_TEST_PICTURE_DIR);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        // Cairo needs a flush before its memory is written directly and mark_dirty afterwards, or
        // the PNG may not show the written pixels.
        cairo_surface_flush(s);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < width; ++x) {
                const Rgba c = at(x, y);
                // Cairo's ARGB32 word holds premultiplied colour, so each straight channel is
                // scaled by alpha with rounding: v 255 at alpha 128 gives (32640 + 127) / 255 =
                // 128.
                auto pm = [&c](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
                row[x] = (uint32_t{c.a} << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
            }
        }
        cairo_surface_mark_dirty(s);
        const std::string path = std::string(ZV_TEST_PICTURE_DIR) + "/" + name;
        // A failed write is reported but does not stop the test, since the picture is only for
        // viewing.
        EXPECT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_destroy(s);
    }
};

// Passes within tolerance on either side: near(126, 128) holds, near(125, 128) does not.
bool near(uint8_t v, int expected, int tolerance = 2) { return std::abs(int{v} - expected) <= tolerance; }

::testing::AssertionResult isColor(Rgba c, Rgba want, int tolerance = 2) {
    // All four channels must pass; the failure message lists every channel got and wanted.
    if (near(c.r, want.r, tolerance) && near(c.g, want.g, tolerance) && near(c.b, want.b, tolerance) &&
        near(c.a, want.a, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << int{c.r} << "," << int{c.g} << "," << int{c.b} << "," << int{c.a}
                                         << " want " << int{want.r} << "," << int{want.g} << "," << int{want.b} << ","
                                         << int{want.a};
}

// Cairo's PNG stream callback: closure is the vector given to cairo_surface_write_to_png_stream,
// each chunk is appended in order, and success lets Cairo go on.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A pixel map decoded by the image stand-in from PNG data of the given straight-alpha RGBA texels.
OH_PixelmapNative* decodePixelmap(int width, int height, const std::vector<Rgba>& texels) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(s);
    // Texels are row-major: texel i goes to row i / width, column i % width, so texels must hold
    // at least width * height entries.
    for (int i = 0; i < width * height; ++i) {
        const Rgba c = texels[i];
        auto pm = [&c](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + (i / width) * cairo_image_surface_get_stride(s));
        row[i % width] = (uint32_t{c.a} << 24) | (pm(c.r) << 16) | (pm(c.g) << 8) | pm(c.b);
    }
    cairo_surface_mark_dirty(s);
    std::vector<uint8_t> png;
    // The PNG stays in memory and is decoded through OH_ImageSourceNative_CreateFromData.
    cairo_surface_write_to_png_stream(s, &appendPng, &png);
    cairo_surface_destroy(s);
    OH_ImageSourceNative* source = nullptr;
    OH_DecodingOptions* options = nullptr;
    OH_PixelmapNative* pixelmap = nullptr;
    // A failing step is reported without returning, so the result may be null; the caller owns a
    // non-null pixel map and releases it with OH_PixelmapNative_Release.
    EXPECT_EQ(OH_ImageSourceNative_CreateFromData(png.data(), png.size(), &source), IMAGE_SUCCESS);
    EXPECT_EQ(OH_DecodingOptions_Create(&options), IMAGE_SUCCESS);
    EXPECT_EQ(OH_ImageSourceNative_CreatePixelmap(source, options, &pixelmap), IMAGE_SUCCESS);
    // Options and source are released once the pixel map exists; the pixel map is kept by the
    // caller.
    OH_DecodingOptions_Release(options);
    OH_ImageSourceNative_Release(source);
    return pixelmap;
}

// A canvas bound to a padded buffer, torn down in order.
class CanvasTest : public ::testing::Test {
protected:
    // Makes a new bitmap and canvas over the buffer's memory and overwrites the members, so a test
    // that binds again destroys the previous pair first; the buffer must outlive the canvas.
    void bind(PaddedBuffer& buffer, OH_Drawing_AlphaFormat format = ALPHA_FORMAT_UNPREMUL) {
        OH_Drawing_Image_Info info{buffer.width, buffer.height, COLOR_FORMAT_RGBA_8888, format};
        bitmap_ = OH_Drawing_BitmapCreateFromPixels(&info, buffer.bytes.data(), buffer.rowBytes);
        ASSERT_NE(bitmap_, nullptr);
        canvas_ = OH_Drawing_CanvasCreate();
        OH_Drawing_CanvasBind(canvas_, bitmap_);
    }
    // Canvas first, then the bitmap it was bound to.
    void TearDown() override {
        OH_Drawing_CanvasDestroy(canvas_);
        OH_Drawing_BitmapDestroy(bitmap_);
    }
    // The rectangle is destroyed right after the draw, yet tests read its edges back from the
    // record, so the canvas keeps its own copy.
    void drawRect(float l, float t, float r, float b) {
        OH_Drawing_Rect* rect = OH_Drawing_RectCreate(l, t, r, b);
        OH_Drawing_CanvasDrawRect(canvas_, rect);
        OH_Drawing_RectDestroy(rect);
    }

    OH_Drawing_Bitmap* bitmap_ = nullptr;
    OH_Drawing_Canvas* canvas_ = nullptr;
};

struct Point {
    float x, y;
};

// Point of the quadratic curve a, c, b at t: (1 - t)^2 a + 2(1 - t)t c + t^2 b. With qa, qc, qb
// below, t 0.5 gives (170, 50) and t 0.25 gives (157.5, 57.5).
Point quadAt(Point a, Point c, Point b, float t) {
    const float u = 1 - t;
    return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

TEST_F(CanvasTest, OverlayItemsLandInRecordAndPixels) {
    PaddedBuffer buffer(200, 100, 12);
    bind(buffer);

    // Dashed red frame.
    OH_Drawing_Pen* framePen = OH_Drawing_PenCreate();
    // ColorSetArgb(255, 255, 0, 0) is 0xFFFF0000, the value the record check expects.
    OH_Drawing_PenSetColor(framePen, OH_Drawing_ColorSetArgb(255, 255, 0, 0));
    OH_Drawing_PenSetWidth(framePen, 2);
    float intervals[] = {6, 6};
    // Intervals {6, 6} at phase 0: 6 units drawn, 6 skipped, starting at the rect's top-left
    // corner.
    OH_Drawing_PathEffect* dash = OH_Drawing_CreateDashPathEffect(intervals, 2, 0);
    OH_Drawing_PenSetPathEffect(framePen, dash);
    // The pen's state, dash included, is copied here; detaching afterwards keeps this pen off the
    // later draws.
    OH_Drawing_CanvasAttachPen(canvas_, framePen);
    drawRect(10, 10, 70, 50);
    OH_Drawing_CanvasDetachPen(canvas_);

    // Blue quadratic, round joins.
    const Point qa{145, 80}, qc{170, 20}, qb{195, 80};
    OH_Drawing_Pen* curvePen = OH_Drawing_PenCreate();
    OH_Drawing_PenSetColor(curvePen, 0xFF0000FF);
    OH_Drawing_PenSetWidth(curvePen, 3);
    OH_Drawing_PenSetJoin(curvePen, LINE_ROUND_JOIN);
    OH_Drawing_Path* path = OH_Drawing_PathCreate();
    OH_Drawing_PathMoveTo(path, qa.x, qa.y);
    OH_Drawing_PathQuadTo(path, qc.x, qc.y, qb.x, qb.y);
    OH_Drawing_CanvasAttachPen(canvas_, curvePen);
    OH_Drawing_CanvasDrawPath(canvas_, path);
    OH_Drawing_CanvasDetachPen(canvas_);

    // Green text.
    OH_Drawing_Font* font = OH_Drawing_FontCreate();
    OH_Drawing_FontSetTextSize(font, 24);
    OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString("Hi", font, TEXT_ENCODING_UTF8);
    // Filled with bounds relative to the baseline's left end, so textX and textY are added before
    // the pixel scan.
    OH_Drawing_Rect* bounds = OH_Drawing_RectCreate(0, 0, 0, 0);
    OH_Drawing_TextBlobGetBounds(blob, bounds);
    OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
    OH_Drawing_BrushSetColor(brush, 0xFF00FF00);
    OH_Drawing_CanvasAttachBrush(canvas_, brush);
    const float textX = 10, textY = 90;
    OH_Drawing_CanvasDrawTextBlob(canvas_, blob, textX, textY);
    OH_Drawing_CanvasDetachBrush(canvas_);

    // A 2 x 2 image (the last texel half transparent) scaled 20 times with linear filtering.
    OH_PixelmapNative* image =
        decodePixelmap(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}});
    ASSERT_NE(image, nullptr);
    OH_Drawing_PixelMap* pixelMap = OH_Drawing_PixelMapGetFromOhPixelMapNative(image);
    OH_Drawing_Rect* src = OH_Drawing_RectCreate(0, 0, 2, 2);
    // 40 x 40 for a 2 x 2 source: 20 pixels per texel, top-left at (100, 5).
    OH_Drawing_Rect* dst = OH_Drawing_RectCreate(100, 5, 140, 45);
    OH_Drawing_SamplingOptions* sampling = OH_Drawing_SamplingOptionsCreate(FILTER_MODE_LINEAR, MIPMAP_MODE_LINEAR);
    OH_Drawing_CanvasDrawPixelMapRect(canvas_, pixelMap, src, dst, sampling);

    // The record.
    const auto ops = drawing::canvasOperations(canvas_);
    // Four operations in call order; attach and detach add none.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].op, drawing::DrawOp::Rect);
    EXPECT_EQ(ops[0].rect, (drawing::RecordedRect{10, 10, 70, 50}));
    EXPECT_TRUE(ops[0].pen.attached);
    EXPECT_FALSE(ops[0].brush.attached);
    EXPECT_EQ(ops[0].pen.color, 0xFFFF0000u);
    EXPECT_EQ(ops[0].pen.width, 2);
    EXPECT_EQ(ops[0].pen.dashIntervals, (std::vector<float>{6, 6}));
    EXPECT_EQ(ops[1].op, drawing::DrawOp::Path);
    EXPECT_EQ(ops[1].pen.join, LINE_ROUND_JOIN);
    // Each draw records the pen copied at the latest attach, and curvePen has no dash.
    EXPECT_TRUE(ops[1].pen.dashIntervals.empty());
    // Two segments: the move, then the quad at index 1, whose y is its end point's y.
    ASSERT_EQ(ops[1].path.size(), 2u);
    EXPECT_EQ(ops[1].path[1].verb, drawing::PathSegment::Verb::Quad);
    EXPECT_EQ(ops[1].path[1].ctrlX, qc.x);
    EXPECT_EQ(ops[1].path[1].y, qb.y);
    EXPECT_EQ(ops[2].op, drawing::DrawOp::TextBlob);
    EXPECT_EQ(ops[2].text, "Hi");
    EXPECT_EQ(ops[2].textSize, 24);
    EXPECT_EQ(ops[2].y, textY);
    EXPECT_TRUE(ops[2].brush.attached);
    EXPECT_FALSE(ops[2].pen.attached);
    EXPECT_EQ(ops[3].op, drawing::DrawOp::PixelMapRect);
    EXPECT_EQ(ops[3].source, (drawing::RecordedRect{0, 0, 2, 2}));
    EXPECT_EQ(ops[3].rect, (drawing::RecordedRect{100, 5, 140, 45}));
    EXPECT_EQ(ops[3].filterMode, FILTER_MODE_LINEAR);
    // The record holds the image pointer the handle was made from.
    EXPECT_EQ(ops[3].image, image);

    // Dashes: on from x 10 to 16, off to 22, on to 28 along the top edge; the inside stays clear.
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{0, 0, 0, 0};
    // The 2-wide stroke on the top edge covers rows 9 and 10; x 13 and 25 sit mid-dash, x 19
    // mid-gap, and (40, 30) is inside the frame, where only a pen was used.
    EXPECT_TRUE(isColor(buffer.at(13, 10), red));
    EXPECT_TRUE(isColor(buffer.at(19, 10), clear));
    EXPECT_TRUE(isColor(buffer.at(25, 10), red));
    EXPECT_TRUE(isColor(buffer.at(40, 30), clear));

    // The curve passes through its quadratic points, not along the chord or through the control point.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        // For example t 0.25 truncates to pixel (157, 57), well inside the 3-wide stroke.
        const Point p = quadAt(qa, qc, qb, t);
        EXPECT_TRUE(isColor(buffer.at(static_cast<int>(p.x), static_cast<int>(p.y)), blue)) << "t=" << t;
    }
    // (170, 79) lies beside the chord y 80 between the end points and (170, 22) beside the control
    // point (170, 20); the curve crosses x 170 at y 50.
    EXPECT_TRUE(isColor(buffer.at(170, 79), clear));
    EXPECT_TRUE(isColor(buffer.at(170, 22), clear));

    // Text ink lies within the measured bounds at the origin, and nowhere else.
    const int l = static_cast<int>(textX + OH_Drawing_RectGetLeft(bounds)) - 1;
    const int t = static_cast<int>(textY + OH_Drawing_RectGetTop(bounds)) - 1;
    const int r = static_cast<int>(textX + OH_Drawing_RectGetRight(bounds)) + 1;
    const int b = static_cast<int>(textY + OH_Drawing_RectGetBottom(bounds)) + 1;
    int inside = 0, outside = 0;
    // Rows from 55 and columns below 80 hold only text: the frame's stroke ends at y 51 and the
    // curve and image start at x 100 or more.
    for (int y = 55; y < buffer.height; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Rgba c = buffer.at(x, y);
            // Green requires zero red and blue, so red frame pixels and blended edges are not
            // counted.
            const bool green = c.g > 0 && c.r == 0 && c.b == 0;
            (x >= l && x <= r && y >= t && y <= b ? inside : outside) += green ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // Image quadrants keep their texel colours (straight alpha for the half-transparent one); the
    // centre is a bilinear blend of all four.
    EXPECT_TRUE(isColor(buffer.at(105, 10), red));
    EXPECT_TRUE(isColor(buffer.at(135, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(isColor(buffer.at(105, 40), blue));
    // Colour 255 at alpha 128 shows the memory receives straight alpha, not premultiplied 128.
    EXPECT_TRUE(isColor(buffer.at(135, 40), {255, 255, 255, 128}));
    // Maps to source near (1.03, 1.03), beside the point where all four texels meet, so each
    // channel gets a share and the half-transparent texel pulls alpha below 255.
    const Rgba centre = buffer.at(120, 25);
    EXPECT_GT(centre.r, 40);
    EXPECT_GT(centre.g, 40);
    EXPECT_GT(centre.b, 40);
    EXPECT_LT(centre.a, 255);

    EXPECT_TRUE(buffer.paddingUntouched());
    // Written only after the checks; the file is for people to look at.
    buffer.writePng("drawing_canvas.png");

    // The handle is dissolved before the image is released, since the image must outlive it.
    OH_Drawing_SamplingOptionsDestroy(sampling);
    OH_Drawing_RectDestroy(dst);
    OH_Drawing_RectDestroy(src);
    OH_Drawing_PixelMapDissolve(pixelMap);
    OH_PixelmapNative_Release(image);
    OH_Drawing_BrushDestroy(brush);
    OH_Drawing_RectDestroy(bounds);
    OH_Drawing_TextBlobDestroy(blob);
    OH_Drawing_FontDestroy(font);
    OH_Drawing_PathDestroy(path);
    OH_Drawing_PenDestroy(curvePen);
    OH_Drawing_PathEffectDestroy(dash);
    OH_Drawing_PenDestroy(framePen);
}

TEST_F(CanvasTest, BrushFillsThenPenStrokesAndNeitherPaintsNothing) {
    PaddedBuffer buffer(40, 40, 4);
    bind(buffer);
    OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
    OH_Drawing_BrushSetColor(brush, 0xFF00FF00);
    OH_Drawing_Pen* pen = OH_Drawing_PenCreate();
    OH_Drawing_PenSetColor(pen, 0xFFFF0000);
    OH_Drawing_PenSetWidth(pen, 4);

    // Nothing attached: the rect is recorded but no pixel changes, hence (3, 3) stays transparent.
    drawRect(2, 2, 6, 6);  // nothing attached: recorded only
    OH_Drawing_CanvasAttachBrush(canvas_, brush);
    OH_Drawing_CanvasAttachPen(canvas_, pen);
    drawRect(10, 10, 30, 30);

    EXPECT_TRUE(isColor(buffer.at(3, 3), {0, 0, 0, 0}));
    EXPECT_TRUE(isColor(buffer.at(20, 20), {0, 255, 0, 255}));
    // The stroke, drawn last, covers the fill's edge.
    EXPECT_TRUE(isColor(buffer.at(10, 20), {255, 0, 0, 255}));
    // The 4-wide stroke on edge x 10 covers 8 to 12, so pixels 10 and 11 lie inside the fill too;
    // red there means the stroke came after the fill.
    EXPECT_TRUE(isColor(buffer.at(11, 20), {255, 0, 0, 255}));
    const auto ops = drawing::canvasOperations(canvas_);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_FALSE(ops[0].pen.attached || ops[0].brush.attached);
    EXPECT_TRUE(ops[1].pen.attached && ops[1].brush.attached);
    OH_Drawing_PenDestroy(pen);
    OH_Drawing_BrushDestroy(brush);
}

TEST_F(CanvasTest, PaintsOverPreviousPictureAndLeavesUntouchedPixelsExact) {
    PaddedBuffer buffer(20, 10, 8);
    const Rgba faint{200, 100, 50, 3};  // would not survive a premultiplied round trip
    // Left half faint, right half opaque blue, set before binding so drawing starts over them.
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < buffer.width; ++x) {
            buffer.set(x, y, x < 10 ? faint : Rgba{0, 0, 255, 255});
        }
    }
    bind(buffer);
    OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
    // Alpha 0x80 is 128: red 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127 give {128, 0,
    // 127, 255}.
    OH_Drawing_BrushSetColor(brush, 0x80FF0000);  // half-transparent red
    OH_Drawing_CanvasAttachBrush(canvas_, brush);
    drawRect(14, 2, 18, 8);

    // Red at half alpha over opaque blue.
    EXPECT_TRUE(isColor(buffer.at(16, 5), {128, 0, 127, 255}, 3));
    for (int y = 0; y < buffer.height; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Tolerance 0: premultiplying red 200 at alpha 3 gives 2, which reads back as 170, so
            // any rewrite of these pixels fails here.
            ASSERT_TRUE(isColor(buffer.at(x, y), faint, 0)) << x << "," << y;
        }
    }
    EXPECT_TRUE(buffer.paddingUntouched());
    OH_Drawing_BrushDestroy(brush);
}

TEST_F(CanvasTest, PixelMapWithoutSourceBoxOrSamplingDrawsWholeImageNearest) {
    PaddedBuffer buffer(10, 10, 0);
    bind(buffer);
    OH_PixelmapNative* image = decodePixelmap(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 255}});
    ASSERT_NE(image, nullptr);
    OH_Drawing_PixelMap* pixelMap = OH_Drawing_PixelMapGetFromOhPixelMapNative(image);
    OH_Drawing_Rect* dst = OH_Drawing_RectCreate(0, 0, 10, 10);
    // Null src means the whole image, recorded as 0, 0, 2, 1; null sampling is recorded as
    // filterMode -1 and samples nearest.
    OH_Drawing_CanvasDrawPixelMapRect(canvas_, pixelMap, nullptr, dst, nullptr);
    // Nearest sampling: a hard edge between the two texels in the middle.
    EXPECT_TRUE(isColor(buffer.at(4, 5), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(isColor(buffer.at(5, 5), {0, 0, 255, 255}, 0));
    const auto ops = drawing::canvasOperations(canvas_);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].source, (drawing::RecordedRect{0, 0, 2, 1}));
    EXPECT_EQ(ops[0].filterMode, -1);
    // A null image gives a null handle.
    EXPECT_EQ(OH_Drawing_PixelMapGetFromOhPixelMapNative(nullptr), nullptr);
    OH_Drawing_RectDestroy(dst);
    OH_Drawing_PixelMapDissolve(pixelMap);
    OH_PixelmapNative_Release(image);
}

// The memory's alpha format decides how its bytes are read before drawing and written after: a
// half-transparent red fill over each starting pixel.
TEST_F(CanvasTest, AlphaFormatOfTheMemoryIsHonoured) {
    // before is written into every pixel in the memory's format; after is the expected bytes
    // inside the drawn rect.
    struct Case {
        const char* name;
        OH_Drawing_AlphaFormat format;
        Rgba before;
        Rgba after;
    } cases[] = {
        {"straight over nothing", ALPHA_FORMAT_UNPREMUL, {0, 0, 0, 0}, {255, 0, 0, 128}},
        {"premultiplied over nothing", ALPHA_FORMAT_PREMUL, {0, 0, 0, 0}, {128, 0, 0, 128}},
        {"straight over opaque blue", ALPHA_FORMAT_UNPREMUL, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {"premultiplied over half blue", ALPHA_FORMAT_PREMUL, {0, 0, 128, 128}, {128, 0, 64, 192}},
        {"straight over half blue", ALPHA_FORMAT_UNPREMUL, {0, 0, 255, 128}, {170, 0, 85, 192}},
        // Opaque memory: the alpha byte means nothing, the colour under it is blended over.
        {"opaque over blue with alpha byte 0", ALPHA_FORMAT_OPAQUE, {0, 0, 255, 0}, {128, 0, 127, 255}},
        {"opaque over black", ALPHA_FORMAT_OPAQUE, {0, 0, 0, 0}, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaddedBuffer buffer(8, 4, 8);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) buffer.set(x, y, c.before);
        }
        // The previous case's canvas and bitmap are destroyed before binding the new buffer;
        // TearDown takes the last pair.
        OH_Drawing_CanvasDestroy(canvas_);
        OH_Drawing_BitmapDestroy(bitmap_);
        bind(buffer, c.format);
        OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
        OH_Drawing_BrushSetColor(brush, 0x80FF0000);
        OH_Drawing_CanvasAttachBrush(canvas_, brush);
        drawRect(0, 0, 4, 4);
        OH_Drawing_BrushDestroy(brush);
        // Example, straight over half blue: both alphas are 0.5, so alpha is 0.5 + 0.5 * 0.5 =
        // 0.75 (192), premultiplied red 128 and blue 64, read back as 170 and 85.
        EXPECT_TRUE(isColor(buffer.at(1, 1), c.after));
        const Rgba untouched = buffer.at(7, 2);  // the bytes of pixels not drawn over stay as they were
        // Exact match at (7, 2), outside the 0 to 4 rect: even opaque memory with alpha byte 0
        // keeps that byte, so only drawn pixels are rewritten.
        EXPECT_TRUE(isColor(untouched, c.before, 0));
        EXPECT_TRUE(buffer.paddingUntouched());
    }
}

TEST_F(CanvasTest, ClearReplacesEveryPixelAndIsRecorded) {
    struct Case {
        OH_Drawing_AlphaFormat format;
        uint32_t color;
        Rgba want;
    } cases[] = {
        {ALPHA_FORMAT_UNPREMUL, 0x00000000, {0, 0, 0, 0}},
        {ALPHA_FORMAT_UNPREMUL, 0x80FF0000, {255, 0, 0, 128}},  // replaced, not blended over green
        {ALPHA_FORMAT_PREMUL, 0x80FF0000, {128, 0, 0, 128}},
        {ALPHA_FORMAT_OPAQUE, 0xFF2040C0, {0x20, 0x40, 0xC0, 255}},
    };
    for (const Case& c : cases) {
        // Prints the colour as a decimal number.
        SCOPED_TRACE(c.color);
        PaddedBuffer buffer(6, 5, 4);
        // Opaque green underneath: a blend would leave green in the result, a replacement does
        // not.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) buffer.set(x, y, {0, 200, 0, 255});
        }
        OH_Drawing_CanvasDestroy(canvas_);
        OH_Drawing_BitmapDestroy(bitmap_);
        bind(buffer, c.format);
        // Example: 0x80FF0000 becomes bytes 255, 0, 0, 128 in straight memory and 128, 0, 0, 128
        // in premultiplied memory.
        OH_Drawing_CanvasClear(canvas_, c.color);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) EXPECT_TRUE(isColor(buffer.at(x, y), c.want, 1)) << x << "," << y;
        }
        EXPECT_TRUE(buffer.paddingUntouched());
        const auto ops = drawing::canvasOperations(canvas_);
        // One operation, because each bind makes a new canvas with an empty record.
        ASSERT_EQ(ops.size(), 1u);
        EXPECT_EQ(ops[0].op, drawing::DrawOp::Clear);
        EXPECT_EQ(ops[0].color, c.color);
    }
}

// NaN, infinite and huge coordinates draw nothing and leave the memory alone; the calls are still
// recorded.
TEST_F(CanvasTest, NonFiniteOrHugeGeometryDrawsNothing) {
    // 3e9 is beyond 2^22 = 4194304 like the larger values; each value goes into one coordinate of
    // every draw below.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 3e9f};
    // Image, font, blob, brush and pen are made once and reused; each new canvas copies brush and
    // pen at attach.
    OH_PixelmapNative* image = decodePixelmap(2, 2, std::vector<Rgba>(4, {255, 255, 255, 255}));
    OH_Drawing_PixelMap* map = OH_Drawing_PixelMapGetFromOhPixelMapNative(image);
    OH_Drawing_Font* font = OH_Drawing_FontCreate();
    OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString("Ab", font, TEXT_ENCODING_UTF8);
    OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
    OH_Drawing_BrushSetColor(brush, 0xFF00FF00);
    OH_Drawing_Pen* pen = OH_Drawing_PenCreate();
    OH_Drawing_PenSetColor(pen, 0xFFFF0000);
    for (float v : bad) {
        SCOPED_TRACE(v);
        PaddedBuffer buffer(16, 16, 4);
        // Snapshot before binding: zeroed pixels plus padding.
        const std::vector<uint8_t> before = buffer.bytes;
        OH_Drawing_CanvasDestroy(canvas_);
        OH_Drawing_BitmapDestroy(bitmap_);
        bind(buffer);
        // Both attached, so any shape that did draw would be filled and stroked.
        OH_Drawing_CanvasAttachBrush(canvas_, brush);
        OH_Drawing_CanvasAttachPen(canvas_, pen);
        drawRect(2, 2, v, 10);
        drawRect(v, v, v, v);
        OH_Drawing_Path* path = OH_Drawing_PathCreate();
        OH_Drawing_PathMoveTo(path, 1, 1);
        OH_Drawing_PathQuadTo(path, v, 4, 8, 8);
        OH_Drawing_CanvasDrawPath(canvas_, path);
        OH_Drawing_PathDestroy(path);
        OH_Drawing_CanvasDrawTextBlob(canvas_, blob, v, 12);
        OH_Drawing_Rect* dst = OH_Drawing_RectCreate(0, 0, 8, v);
        OH_Drawing_CanvasDrawPixelMapRect(canvas_, map, nullptr, dst, nullptr);
        OH_Drawing_RectDestroy(dst);
        // Two rects, a path, text and a pixel map: all five calls recorded though none painted.
        EXPECT_EQ(drawing::canvasOperations(canvas_).size(), 5u);
        EXPECT_EQ(buffer.bytes, before);
    }
    OH_Drawing_PenDestroy(pen);
    OH_Drawing_BrushDestroy(brush);
    OH_Drawing_TextBlobDestroy(blob);
    OH_Drawing_FontDestroy(font);
    OH_Drawing_PixelMapDissolve(map);
    OH_PixelmapNative_Release(image);
}

TEST(DrawingTextBounds, GrowWithTextAndSize) {
    OH_Drawing_Font* font = OH_Drawing_FontCreate();
    // The size is set on the shared font before each blob is made from it.
    auto width = [font](const char* text, float size) {
        OH_Drawing_FontSetTextSize(font, size);
        OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString(text, font, TEXT_ENCODING_UTF8);
        OH_Drawing_Rect* r = OH_Drawing_RectCreate(0, 0, 0, 0);
        OH_Drawing_TextBlobGetBounds(blob, r);
        const float w = OH_Drawing_RectGetWidth(r);
        EXPECT_LT(OH_Drawing_RectGetTop(r), 0) << "ink of " << text << " rises above the baseline";
        OH_Drawing_RectDestroy(r);
        OH_Drawing_TextBlobDestroy(blob);
        return w;
    };
    const float small = width("Remote", 12);
    EXPECT_GT(small, 0);
    // Doubling the size should about double the width: within 10% of 2 * small.
    EXPECT_NEAR(width("Remote", 24), 2 * small, 0.1 * small);
    EXPECT_GT(width("Remote user", 12), small);
    EXPECT_GT(width("\xE7\x99\xBD\xE6\x9D\xBF", 24), 0);  // CJK text has ink too
    // Only UTF-8 is accepted.
    EXPECT_EQ(OH_Drawing_TextBlobCreateFromString("x", font, TEXT_ENCODING_UTF16), nullptr);
    OH_Drawing_FontDestroy(font);
}

// The overlay paints on a render thread while node canvases paint on the UI thread; both share the
// process's font face.
TEST(DrawingThreads, CanvasesOnTwoThreadsPaintTheSameText) {
    // Each thread makes its own bitmap, canvas, font and brush; only process-wide font data is
    // shared.
    auto paint = [](PaddedBuffer* buffer) {
        OH_Drawing_Image_Info info{buffer->width, buffer->height, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_PREMUL};
        OH_Drawing_Bitmap* bitmap = OH_Drawing_BitmapCreateFromPixels(&info, buffer->bytes.data(), buffer->rowBytes);
        OH_Drawing_Canvas* canvas = OH_Drawing_CanvasCreate();
        OH_Drawing_CanvasBind(canvas, bitmap);
        OH_Drawing_Font* font = OH_Drawing_FontCreate();
        OH_Drawing_FontSetTextSize(font, 20);
        // The default brush is opaque black, so on zeroed premultiplied memory the ink shows only
        // through its alpha bytes.
        OH_Drawing_Brush* brush = OH_Drawing_BrushCreate();
        OH_Drawing_CanvasAttachBrush(canvas, brush);
        // Twenty draws over the same spot make it likelier that the two threads overlap.
        for (int i = 0; i < 20; ++i) {
            OH_Drawing_TextBlob* blob = OH_Drawing_TextBlobCreateFromString("Ab\xE7\x99\xBD", font, TEXT_ENCODING_UTF8);
            OH_Drawing_CanvasDrawTextBlob(canvas, blob, 2, 24);
            OH_Drawing_TextBlobDestroy(blob);
        }
        OH_Drawing_BrushDestroy(brush);
        OH_Drawing_FontDestroy(font);
        OH_Drawing_CanvasDestroy(canvas);
        OH_Drawing_BitmapDestroy(bitmap);
    };
    PaddedBuffer first(64, 32, 0), second(64, 32, 0);
    std::thread other(paint, &second);
    paint(&first);
    other.join();
    // Equal bytes show both threads drew the same picture; the next check rules out both being
    // blank.
    EXPECT_EQ(first.bytes, second.bytes);
    // Passes when at least one byte is nonzero.
    EXPECT_NE(std::count(first.bytes.begin(), first.bytes.end(), 0), static_cast<long>(first.bytes.size()));
}

TEST(DrawingBitmap, RejectsMemoryItCannotDrawInto) {
    std::array<uint8_t, 64> memory{};
    struct Case {
        const char* name;
        OH_Drawing_Image_Info info;
        void* pixels;
        uint32_t rowBytes;
    } cases[] = {
        {"null pixels", {2, 2, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_OPAQUE}, nullptr, 8},
        {"zero width", {0, 2, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_OPAQUE}, memory.data(), 8},
        {"short rows", {2, 2, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_OPAQUE}, memory.data(), 7},
        {"BGRA", {2, 2, COLOR_FORMAT_BGRA_8888, ALPHA_FORMAT_PREMUL}, memory.data(), 8},
        {"unknown alpha", {2, 2, COLOR_FORMAT_RGBA_8888, ALPHA_FORMAT_UNKNOWN}, memory.data(), 8},
    };
    // Each case breaks one rule; for example, short rows give 7 bytes where 2 pixels need 8.
    for (Case& c : cases) {
        EXPECT_EQ(OH_Drawing_BitmapCreateFromPixels(&c.info, c.pixels, c.rowBytes), nullptr) << c.name;
    }
    float odd[] = {1, 2, 3};
    // Three intervals are an odd count.
    EXPECT_EQ(OH_Drawing_CreateDashPathEffect(odd, 3, 0), nullptr);
}

}  // namespace
