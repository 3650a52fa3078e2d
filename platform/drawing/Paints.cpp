// Pens, brushes, dash effects and colour values.
#include "native_drawing/drawing_brush.h"
#include "native_drawing/drawing_color.h"
#include "native_drawing/drawing_path_effect.h"
#include "native_drawing/drawing_pen.h"

#include "DrawingObjects.h"

namespace {
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
}

uint32_t OH_Drawing_ColorSetArgb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
    // Each component is masked to its low byte, so out-of-range input wraps instead of spilling
    // into the next channel: alpha 0x1FF gives 0xFF.
    return ((alpha & 0xFF) << 24) | ((red & 0xFF) << 16) | ((green & 0xFF) << 8) | (blue & 0xFF);
}

OH_Drawing_PathEffect* OH_Drawing_CreateDashPathEffect(float* intervals, int count, float phase) {
    // A dash list needs an even, positive count of on/off lengths; anything else gives no effect.
    if (intervals == nullptr || count <= 0 || count % 2 != 0) {
        return nullptr;
    }
    // The intervals are copied, so the caller's array may be freed afterwards.
    return new OH_Drawing_PathEffect{std::vector<float>(intervals, intervals + count), phase};
}

void OH_Drawing_PathEffectDestroy(OH_Drawing_PathEffect* effect) { delete effect; }

OH_Drawing_Pen* OH_Drawing_PenCreate(void) {
    // A new pen is opaque black with a miter join and width 0, which the canvas strokes as a
    // hairline.
    auto* pen = new OH_Drawing_Pen;
    pen->state.color = kOpaqueBlack;
    pen->state.join = LINE_MITER_JOIN;
    return pen;
}

void OH_Drawing_PenDestroy(OH_Drawing_Pen* pen) { delete pen; }

void OH_Drawing_PenSetColor(OH_Drawing_Pen* pen, uint32_t color) {
    if (pen != nullptr) {
        pen->state.color = color;
    }
}

void OH_Drawing_PenSetWidth(OH_Drawing_Pen* pen, float width) {
    if (pen != nullptr) {
        pen->state.width = width;
    }
}

void OH_Drawing_PenSetJoin(OH_Drawing_Pen* pen, OH_Drawing_PenLineJoinStyle join) {
    if (pen != nullptr) {
        pen->state.join = join;
    }
}

void OH_Drawing_PenSetPathEffect(OH_Drawing_Pen* pen, OH_Drawing_PathEffect* effect) {
    if (pen == nullptr) {
        return;
    }
    // The effect's values are copied, so it may be destroyed once it is set. A null effect makes
    // the pen solid again with phase 0.
    pen->state.dashIntervals = effect != nullptr ? effect->intervals : std::vector<float>{};
    pen->state.dashPhase = effect != nullptr ? effect->phase : 0.0f;
}

OH_Drawing_Brush* OH_Drawing_BrushCreate(void) {
    auto* brush = new OH_Drawing_Brush;
    // A new brush is opaque black.
    brush->state.color = kOpaqueBlack;
    return brush;
}

void OH_Drawing_BrushDestroy(OH_Drawing_Brush* brush) { delete brush; }

void OH_Drawing_BrushSetColor(OH_Drawing_Brush* brush, uint32_t color) {
    if (brush != nullptr) {
        brush->state.color = color;
    }
}
