// Canvases on Cairo. Drawing goes into a premultiplied shadow surface of the bound bitmap; after each
// call the pixels the call touched are converted back into the bitmap's RGBA memory, so that memory
// is current whenever the caller hands it on (a window buffer is flushed before its canvas goes).
#include "native_drawing/drawing_canvas.h"
#include "native_drawing/drawing_pen.h"

#include "DrawingObjects.h"
#include "multimedia/image_framework/image/pixelmap_pixels.h"

#include <algorithm>
#include <cmath>
#include <functional>

using zv::platform::drawing::DrawOp;
using zv::platform::drawing::PathSegment;
using zv::platform::drawing::RecordedOperation;
using zv::platform::drawing::RecordedRect;

namespace {

// Coordinates beyond this (and NaN or infinite ones) draw nothing, as on the platform, instead of
// reaching the float-to-int conversions below or wrapping in Cairo's 24.8 fixed point (whose range
// ends at 2^23).
constexpr double kMaxCoordinate = 4194304.0;  // 2^22

// A coordinate passes only when it is finite and within ±2^22; for example 5000000 fails, while
// -4194304 still passes.
bool drawable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

bool drawable(const RecordedRect& r) {
    return drawable(r.left) && drawable(r.top) && drawable(r.right) && drawable(r.bottom);
}

// A path is drawn only if every segment passes; Move and Line segments hold zero control points,
// so for them only the end point can fail.
bool drawable(const std::vector<PathSegment>& segments) {
    return std::all_of(segments.begin(), segments.end(), [](const PathSegment& s) {
        return drawable(s.x) && drawable(s.y) && drawable(s.ctrlX) && drawable(s.ctrlY);
    });
}

// A pixel bound of the damage box, clamped to [0, limit] before it becomes an int.
int pixelBound(double v, int limit) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(limit))); }

// A box of device pixels touched by a call.
struct Damage {
    // The union of every box added so far; the coordinates mean nothing while empty is true.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;

    // A box with zero or negative width or height is ignored, so an all-zero extent for an
    // attached paint that covers nothing never widens the damage. The first real box is taken as
    // it is and later ones widen it: adding (10,10,20,20) and then (15,5,30,12) gives
    // (10,5,30,20).
    void add(double ax0, double ay0, double ax1, double ay1) {
        if (ax1 <= ax0 || ay1 <= ay0) {
            return;
        }
        x0 = empty ? ax0 : std::min(x0, ax0);
        y0 = empty ? ay0 : std::min(y0, ay0);
        x1 = empty ? ax1 : std::max(x1, ax1);
        y1 = empty ? ay1 : std::max(y1, ay1);
        empty = false;
    }
};

// Each pointer is nulled after it is destroyed, so a second call, or a call on a canvas that was
// never bound, does nothing.
void releaseShadow(OH_Drawing_Canvas* canvas) {
    if (canvas->cr != nullptr) {
        cairo_destroy(canvas->cr);
        canvas->cr = nullptr;
    }
    if (canvas->shadow != nullptr) {
        cairo_surface_destroy(canvas->shadow);
        canvas->shadow = nullptr;
    }
}

// Copies the touched box (widened by a pixel for anti-aliasing, clipped to the bitmap) back into
// the bitmap's memory; row padding and untouched pixels are left as they are.
void writeBack(OH_Drawing_Canvas* canvas, const Damage& damage) {
    if (damage.empty || canvas->shadow == nullptr) {
        return;
    }
    const OH_Drawing_Bitmap& target = canvas->target;
    // A NaN or infinite bound is dropped here, because std::clamp would pass NaN through into the
    // int cast.
    if (!std::isfinite(damage.x0) || !std::isfinite(damage.y0) || !std::isfinite(damage.x1) ||
        !std::isfinite(damage.y1)) {
        return;
    }
    // For example, damage x from 10.3 to 20.6 becomes floor(10.3)-1 = 9 and ceil(20.6)+1 = 22, so
    // columns [9, 22) are copied; on a bitmap 20 wide the right bound is clamped to 20.
    const int x0 = pixelBound(std::floor(damage.x0) - 1, target.width);
    const int y0 = pixelBound(std::floor(damage.y0) - 1, target.height);
    const int x1 = pixelBound(std::ceil(damage.x1) + 1, target.width);
    const int y1 = pixelBound(std::ceil(damage.y1) + 1, target.height);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // Pending Cairo drawing must reach the image data before its bytes are read directly.
    cairo_surface_flush(canvas->shadow);
    zv::platform::drawing::premultipliedToRgba(cairo_image_surface_get_data(canvas->shadow),
                                               cairo_image_surface_get_stride(canvas->shadow), target.pixels,
                                               target.rowBytes, x0, y0, x1, y1, target.alphaFormat);
}

// Takes 0xAARRGGBB apart into Cairo's 0..1 channels: 0x80FF0000 gives red 1.0, green and blue 0,
// and alpha 128/255 ≈ 0.502.
void setColor(cairo_t* cr, uint32_t argb) {
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

// A join value that matches neither case, including the miter join itself, maps to a miter join.
cairo_line_join_t toCairoJoin(int join) {
    switch (join) {
        case LINE_ROUND_JOIN:
            return CAIRO_LINE_JOIN_ROUND;
        case LINE_BEVEL_JOIN:
            return CAIRO_LINE_JOIN_BEVEL;
        default:
            return CAIRO_LINE_JOIN_MITER;
    }
}

void applyPen(cairo_t* cr, const zv::platform::drawing::RecordedPen& pen) {
    setColor(cr, pen.color);
    // Width 0 is a hairline: one pixel wide whatever the scale.
    cairo_set_line_width(cr, pen.width > 0 ? pen.width : 1.0);
    cairo_set_line_join(cr, toCairoJoin(pen.join));
    // Cairo takes its dashes as doubles, so the floats are widened first; an empty list passes a
    // count of 0, which turns dashing off and gives a solid line.
    std::vector<double> dashes(pen.dashIntervals.begin(), pen.dashIntervals.end());
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen.dashPhase);
}

// Fills the geometry with the attached brush, then strokes it with the attached pen, and writes the
// touched pixels back.
void fillThenStroke(OH_Drawing_Canvas* canvas, const std::function<void(cairo_t*)>& addGeometry) {
    cairo_t* cr = canvas->cr;
    // With neither paint attached, both passes are skipped, the damage stays empty and no pixel is
    // written back.
    if (cr == nullptr || (canvas->pen.attached && !drawable(canvas->pen.width))) {
        return;
    }
    Damage damage;
    double x0, y0, x1, y1;
    if (canvas->brush.attached) {
        // The geometry is rebuilt for each pass because cairo_fill and cairo_stroke consume the
        // current path.
        cairo_new_path(cr);
        addGeometry(cr);
        setColor(cr, canvas->brush.color);
        // The extents are read before the fill, since the fill clears the path they are measured
        // from.
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
        damage.add(x0, y0, x1, y1);
        cairo_fill(cr);
    }
    if (canvas->pen.attached) {
        cairo_new_path(cr);
        addGeometry(cr);
        applyPen(cr, canvas->pen);
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        damage.add(x0, y0, x1, y1);
        cairo_stroke(cr);
    }
    writeBack(canvas, damage);
}

// A quadratic from the current point as the exactly equal cubic.
void addQuad(cairo_t* cr, const PathSegment& s) {
    double x0, y0;
    // addPath's leading move_to guarantees that a current point exists, even when a quadratic is
    // the first segment.
    cairo_get_current_point(cr, &x0, &y0);
    // Each cubic control point lies two thirds of the way from an end point towards the quadratic
    // control point. From (0,0) with control (3,3) to end (6,0), the cubic controls are (2,2) and
    // (4,2).
    cairo_curve_to(cr, x0 + 2.0 / 3.0 * (s.ctrlX - x0), y0 + 2.0 / 3.0 * (s.ctrlY - y0),
                   s.x + 2.0 / 3.0 * (s.ctrlX - s.x), s.y + 2.0 / 3.0 * (s.ctrlY - s.y), s.x, s.y);
}

void addPath(cairo_t* cr, const std::vector<PathSegment>& segments) {
    // A Line or Quad that comes before any Move starts from the origin.
    cairo_move_to(cr, 0, 0);
    for (const PathSegment& s : segments) {
        switch (s.verb) {
            case PathSegment::Verb::Move:
                cairo_move_to(cr, s.x, s.y);
                break;
            case PathSegment::Verb::Line:
                cairo_line_to(cr, s.x, s.y);
                break;
            case PathSegment::Verb::Quad:
                addQuad(cr, s);
                break;
        }
    }
}

// The entry takes a copy of the pen and brush in effect at the call. The returned reference is
// valid only until the next record, so callers fill it in at once.
RecordedOperation& record(OH_Drawing_Canvas* canvas, DrawOp op) {
    RecordedOperation entry;
    entry.op = op;
    entry.pen = canvas->pen;
    entry.brush = canvas->brush;
    canvas->record.push_back(std::move(entry));
    return canvas->record.back();
}

// The image as a premultiplied Cairo surface, or null when it has no pixels.
cairo_surface_t* imageSurface(const OH_PixelmapNative* image) {
    ZvPixelmapPixels pixels{};
    // A zero result from the getter, null data or a zero dimension all mean there is nothing to
    // draw.
    if (ZvPixelmapNative_GetPixels(image, &pixels) == 0 || pixels.pixels == nullptr || pixels.width == 0 ||
        pixels.height == 0) {
        return nullptr;
    }
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    zv::platform::drawing::rgbaToPremultiplied(pixels.pixels, pixels.rowStride, cairo_image_surface_get_data(surface),
                                               cairo_image_surface_get_stride(surface), width, height);
    // Tells Cairo that its image bytes were written directly, so it does not use stale cached
    // data.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Paints image's src box scaled into dst (clamping at the image's edges, as the platform does).
void paintImage(OH_Drawing_Canvas* canvas, cairo_surface_t* image, const RecordedRect& src, const RecordedRect& dst,
                cairo_filter_t filter) {
    const double dstW = dst.right - dst.left;
    const double dstH = dst.bottom - dst.top;
    // A zero-sized destination would divide by zero in the scale below, so it is skipped, as are
    // boxes with coordinates that are not drawable.
    if (dstW == 0 || dstH == 0 || !drawable(src) || !drawable(dst)) {
        return;
    }
    cairo_t* cr = canvas->cr;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t matrix;
    // The matrix maps destination space to image space as image = src.left + (x - dst.left) * srcW
    // / dstW. With destination (100,100)-(200,200) and source (0,0)-(50,50), user x = 150 samples
    // image x = 25.
    cairo_matrix_init_translate(&matrix, src.left, src.top);
    cairo_matrix_scale(&matrix, (src.right - src.left) / dstW, (src.bottom - src.top) / dstH);
    cairo_matrix_translate(&matrix, -dst.left, -dst.top);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, filter);
    // PAD repeats the edge pixels, so samples that fall just outside the image, for example at the
    // rim under bilinear filtering, take the edge colour and not transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // save and restore put back the previous source, so the pattern is not left set on the context
    // for later calls.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, dst.left, dst.top, dstW, dstH);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    Damage damage;
    // min and max keep the damage box right even when the destination rectangle is given with its
    // edges swapped.
    damage.add(std::min(dst.left, dst.right), std::min(dst.top, dst.bottom), std::max(dst.left, dst.right),
               std::max(dst.top, dst.bottom));
    writeBack(canvas, damage);
}

}  // namespace

namespace zv::platform::drawing {

std::vector<RecordedOperation> canvasOperations(const OH_Drawing_Canvas* canvas) {
    // A null canvas gives an empty list; otherwise the list is copied, so later drawing does not
    // change what the caller holds.
    return canvas != nullptr ? canvas->record : std::vector<RecordedOperation>{};
}

}  // namespace zv::platform::drawing

OH_Drawing_Canvas* OH_Drawing_CanvasCreate(void) { return new OH_Drawing_Canvas; }

void OH_Drawing_CanvasDestroy(OH_Drawing_Canvas* canvas) {
    if (canvas != nullptr) {
        // The Cairo context and the shadow are released before the canvas is deleted.
        releaseShadow(canvas);
        delete canvas;
    }
}

void OH_Drawing_CanvasBind(OH_Drawing_Canvas* canvas, OH_Drawing_Bitmap* bitmap) {
    if (canvas == nullptr || bitmap == nullptr) {
        return;
    }
    // Binding again drops the previous shadow. The old bitmap keeps whatever was last written back
    // to it.
    releaseShadow(canvas);
    // Only the bitmap's description is copied, not its pixels, so every later write-back goes
    // straight into bitmap->pixels, and that memory must stay valid while the canvas is bound.
    canvas->target = *bitmap;
    canvas->shadow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height);
    cairo_surface_flush(canvas->shadow);
    // The shadow starts from what the memory holds: drawing paints over the previous picture.
    zv::platform::drawing::rgbaToPremultiplied(bitmap->pixels, bitmap->rowBytes,
                                               cairo_image_surface_get_data(canvas->shadow),
                                               cairo_image_surface_get_stride(canvas->shadow), bitmap->width,
                                               bitmap->height, bitmap->alphaFormat);
    cairo_surface_mark_dirty(canvas->shadow);
    // All drawing calls check this context, and until a bind sets it they only record.
    canvas->cr = cairo_create(canvas->shadow);
}

void OH_Drawing_CanvasAttachPen(OH_Drawing_Canvas* canvas, const OH_Drawing_Pen* pen) {
    if (canvas != nullptr && pen != nullptr) {
        // The pen's state is copied, so later changes to the pen reach the canvas only when it is
        // attached again.
        canvas->pen = pen->state;
        canvas->pen.attached = true;
    }
}

void OH_Drawing_CanvasDetachPen(OH_Drawing_Canvas* canvas) {
    if (canvas != nullptr) {
        // The pen resets to its defaults with attached set to false, so later calls no longer
        // stroke.
        canvas->pen = {};
    }
}

void OH_Drawing_CanvasAttachBrush(OH_Drawing_Canvas* canvas, const OH_Drawing_Brush* brush) {
    if (canvas != nullptr && brush != nullptr) {
        canvas->brush = brush->state;
        canvas->brush.attached = true;
    }
}

void OH_Drawing_CanvasDetachBrush(OH_Drawing_Canvas* canvas) {
    if (canvas != nullptr) {
        canvas->brush = {};
    }
}

void OH_Drawing_CanvasDrawRect(OH_Drawing_Canvas* canvas, const OH_Drawing_Rect* rect) {
    if (canvas == nullptr || rect == nullptr) {
        return;
    }
    const RecordedRect r = rect->edges;
    // The call is recorded before the drawability and binding checks, so the record keeps every
    // call, including ones that paint nothing.
    record(canvas, DrawOp::Rect).rect = r;
    if (!drawable(r)) {
        return;
    }
    fillThenStroke(canvas, [&r](cairo_t* cr) { cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top); });
}

void OH_Drawing_CanvasDrawPath(OH_Drawing_Canvas* canvas, const OH_Drawing_Path* path) {
    if (canvas == nullptr || path == nullptr) {
        return;
    }
    record(canvas, DrawOp::Path).path = path->segments;
    if (!drawable(path->segments)) {
        return;
    }
    // The lambda reads path->segments on each of the two passes, so the path must not change
    // during the call.
    fillThenStroke(canvas, [path](cairo_t* cr) { addPath(cr, path->segments); });
}

void OH_Drawing_CanvasDrawTextBlob(OH_Drawing_Canvas* canvas, const OH_Drawing_TextBlob* blob, float x, float y) {
    if (canvas == nullptr || blob == nullptr) {
        return;
    }
    RecordedOperation& entry = record(canvas, DrawOp::TextBlob);
    entry.text = blob->text;
    entry.textSize = blob->textSize;
    entry.x = x;
    entry.y = y;
    // Only the origin and the size are checked; the text itself is passed to Cairo as it is.
    if (!drawable(x) || !drawable(y) || !drawable(blob->textSize)) {
        return;
    }
    fillThenStroke(canvas, [blob, x, y](cairo_t* cr) {
        // The face and size are set inside the geometry callback so that both the fill pass and
        // the stroke pass lay out the same glyphs.
        zv::platform::drawing::useSystemSans(cr, blob->textSize);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, blob->text.c_str());
    });
}

void OH_Drawing_CanvasDrawPixelMapRect(OH_Drawing_Canvas* canvas, OH_Drawing_PixelMap* pixelMap,
                                       const OH_Drawing_Rect* src, const OH_Drawing_Rect* dst,
                                       const OH_Drawing_SamplingOptions* sampling) {
    if (canvas == nullptr || pixelMap == nullptr || dst == nullptr) {
        return;
    }
    RecordedOperation& entry = record(canvas, DrawOp::PixelMapRect);
    entry.rect = dst->edges;
    entry.image = pixelMap->image;
    // -1 marks a call made without sampling options.
    entry.filterMode = sampling != nullptr ? sampling->filterMode : -1;
    entry.mipmapMode = sampling != nullptr ? sampling->mipmapMode : -1;
    entry.source = src != nullptr ? src->edges : RecordedRect{};
    // An unbound canvas decodes no image, and its record keeps a zero source box when no source
    // rectangle was given.
    cairo_surface_t* image = canvas->cr != nullptr ? imageSurface(pixelMap->image) : nullptr;
    if (image == nullptr) {
        return;
    }
    if (src == nullptr) {
        // Without a source box the whole image is drawn.
        entry.source = {0, 0, static_cast<float>(cairo_image_surface_get_width(image)),
                        static_cast<float>(cairo_image_surface_get_height(image))};
    }
    // Any mode other than linear, or no options at all, samples nearest; the mipmap mode is only
    // recorded.
    const bool linear = sampling != nullptr && sampling->filterMode == FILTER_MODE_LINEAR;
    paintImage(canvas, image, entry.source, entry.rect, linear ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    cairo_surface_destroy(image);
}

void OH_Drawing_CanvasClear(OH_Drawing_Canvas* canvas, uint32_t color) {
    if (canvas == nullptr) {
        return;
    }
    record(canvas, DrawOp::Clear).color = color;
    cairo_t* cr = canvas->cr;
    if (cr == nullptr) {
        return;
    }
    // Every pixel becomes the colour: it replaces what was there rather than blending over it.
    cairo_save(cr);
    // The clip is reset so that the whole surface is painted.
    cairo_reset_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    setColor(cr, color);
    cairo_paint(cr);
    // Restoring the saved state puts the default OVER operator back for the calls that follow.
    cairo_restore(cr);
    Damage damage;
    // The whole bitmap counts as touched, so every pixel is written back.
    damage.add(0, 0, canvas->target.width, canvas->target.height);
    writeBack(canvas, damage);
}
