// The objects behind the drawing handles. Internal to the stand-in.
#pragma once

#include "native_drawing/canvas_record.h"
#include "native_drawing/drawing_sampling_options.h"
#include "native_drawing/drawing_types.h"

#include <cairo.h>

#include <string>
#include <vector>

struct OH_Drawing_Bitmap {
    int width = 0;
    int height = 0;
    uint32_t rowBytes = 0;
    uint8_t* pixels = nullptr;  // caller memory, RGBA
    OH_Drawing_AlphaFormat alphaFormat = ALPHA_FORMAT_UNPREMUL;  // how that memory holds alpha
};

struct OH_Drawing_PathEffect {
    std::vector<float> intervals;
    float phase = 0;
};

struct OH_Drawing_Pen {
    zv::platform::drawing::RecordedPen state;
};

struct OH_Drawing_Brush {
    zv::platform::drawing::RecordedBrush state;
};

struct OH_Drawing_Rect {
    zv::platform::drawing::RecordedRect edges;
};

struct OH_Drawing_Path {
    std::vector<zv::platform::drawing::PathSegment> segments;
};

struct OH_Drawing_Font {
    float textSize = 12;
};

struct OH_Drawing_TextBlob {
    std::string text;
    float textSize = 12;
};

struct OH_Drawing_SamplingOptions {
    OH_Drawing_FilterMode filterMode = FILTER_MODE_NEAREST;
    OH_Drawing_MipmapMode mipmapMode = MIPMAP_MODE_NONE;
};

struct OH_Drawing_PixelMap {
    OH_PixelmapNative* image = nullptr;
};

struct OH_Drawing_Canvas {
    // Where the pixels go: the bound bitmap's memory, drawn through a premultiplied shadow surface.
    OH_Drawing_Bitmap target;
    cairo_surface_t* shadow = nullptr;
    cairo_t* cr = nullptr;
    zv::platform::drawing::RecordedPen pen;
    zv::platform::drawing::RecordedBrush brush;
    std::vector<zv::platform::drawing::RecordedOperation> record;
};

namespace zv::platform::drawing {

// RGBA rows → Cairo's premultiplied native-endian ARGB32, and back. The alpha format says how the
// RGBA bytes hold alpha: straight (ALPHA_FORMAT_UNPREMUL), premultiplied, or not at all
// (ALPHA_FORMAT_OPAQUE: the alpha byte is ignored when read and written as 255).
void rgbaToPremultiplied(const uint8_t* rgba, uint32_t rgbaStride, uint8_t* argb, int argbStride, int width,
                         int height, OH_Drawing_AlphaFormat format = ALPHA_FORMAT_UNPREMUL);
// Converts only the pixels of the box [x0, x1) x [y0, y1); bytes outside it are left alone.
void premultipliedToRgba(const uint8_t* argb, int argbStride, uint8_t* rgba, uint32_t rgbaStride, int x0, int y0,
                         int x1, int y1, OH_Drawing_AlphaFormat format = ALPHA_FORMAT_UNPREMUL);

// The Cairo font face of the system sans typeface, made once per process.
cairo_font_face_t* systemSansFace();
// Selects the system sans face at size on cr.
void useSystemSans(cairo_t* cr, float size);

}  // namespace zv::platform::drawing
