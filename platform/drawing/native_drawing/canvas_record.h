// Test control of the drawing stand-in: every canvas keeps a record of what was drawn on it, with
// the pen and brush state and the geometry of each call, so tests assert geometry on the record and
// look at pixels only where the pixels are the point.
#pragma once

#include "native_drawing/drawing_types.h"

#include <cstdint>
#include <string>
#include <vector>

struct OH_PixelmapNative;

namespace zv::platform::drawing {

struct RecordedRect {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RecordedRect&) const = default;
};

struct RecordedPen {
    bool attached = false;
    uint32_t color = 0;  // 0xAARRGGBB
    float width = 0;
    int join = 0;  // OH_Drawing_PenLineJoinStyle
    std::vector<float> dashIntervals;  // empty: solid
    float dashPhase = 0;
};

struct RecordedBrush {
    bool attached = false;
    uint32_t color = 0;  // 0xAARRGGBB
};

// One segment of a recorded path, in the caller's terms (a quadratic keeps its control point).
struct PathSegment {
    enum class Verb { Move, Line, Quad };
    Verb verb = Verb::Move;
    float x = 0, y = 0;          // end point
    float ctrlX = 0, ctrlY = 0;  // control point of a quadratic
};

enum class DrawOp { Rect, Path, TextBlob, PixelMapRect, Clear };

struct RecordedOperation {
    DrawOp op = DrawOp::Rect;
    RecordedPen pen;
    RecordedBrush brush;
    RecordedRect rect;                  // Rect: the rectangle; PixelMapRect: the destination
    std::vector<PathSegment> path;      // Path
    std::string text;                   // TextBlob: UTF-8 text
    float textSize = 0;                 // TextBlob
    float x = 0, y = 0;                 // TextBlob: baseline origin
    RecordedRect source;                // PixelMapRect: the part of the image drawn
    const OH_PixelmapNative* image = nullptr;  // PixelMapRect
    int filterMode = 0, mipmapMode = 0;        // PixelMapRect (-1 each without sampling options)
    uint32_t color = 0;                        // Clear: the colour, 0xAARRGGBB
};

// A copy of the canvas's record, oldest first.
std::vector<RecordedOperation> canvasOperations(const OH_Drawing_Canvas* canvas);

}  // namespace zv::platform::drawing
