// Rectangles and paths.
#include "native_drawing/drawing_path.h"
#include "native_drawing/drawing_rect.h"

#include "DrawingObjects.h"

using zv::platform::drawing::PathSegment;

OH_Drawing_Rect* OH_Drawing_RectCreate(float left, float top, float right, float bottom) {
    // The edges are stored in the order given and are not normalised, so left may be greater than
    // right.
    return new OH_Drawing_Rect{{left, top, right, bottom}};
}

void OH_Drawing_RectDestroy(OH_Drawing_Rect* rect) { delete rect; }

void OH_Drawing_RectSetLeft(OH_Drawing_Rect* rect, float left) {
    if (rect != nullptr) {
        rect->edges.left = left;
    }
}

void OH_Drawing_RectSetTop(OH_Drawing_Rect* rect, float top) {
    if (rect != nullptr) {
        rect->edges.top = top;
    }
}

void OH_Drawing_RectSetRight(OH_Drawing_Rect* rect, float right) {
    if (rect != nullptr) {
        rect->edges.right = right;
    }
}

void OH_Drawing_RectSetBottom(OH_Drawing_Rect* rect, float bottom) {
    if (rect != nullptr) {
        rect->edges.bottom = bottom;
    }
}

// Each getter returns 0 for a null rect.
float OH_Drawing_RectGetLeft(OH_Drawing_Rect* rect) { return rect != nullptr ? rect->edges.left : 0.0f; }
float OH_Drawing_RectGetTop(OH_Drawing_Rect* rect) { return rect != nullptr ? rect->edges.top : 0.0f; }
float OH_Drawing_RectGetRight(OH_Drawing_Rect* rect) { return rect != nullptr ? rect->edges.right : 0.0f; }
float OH_Drawing_RectGetBottom(OH_Drawing_Rect* rect) { return rect != nullptr ? rect->edges.bottom : 0.0f; }

// Width is right minus left and can be negative, for example -5 for left 10 and right 5; the same
// holds for height.
float OH_Drawing_RectGetWidth(OH_Drawing_Rect* rect) {
    return rect != nullptr ? rect->edges.right - rect->edges.left : 0.0f;
}

float OH_Drawing_RectGetHeight(OH_Drawing_Rect* rect) {
    return rect != nullptr ? rect->edges.bottom - rect->edges.top : 0.0f;
}

OH_Drawing_Path* OH_Drawing_PathCreate(void) { return new OH_Drawing_Path; }

void OH_Drawing_PathDestroy(OH_Drawing_Path* path) { delete path; }

void OH_Drawing_PathMoveTo(OH_Drawing_Path* path, float x, float y) {
    if (path != nullptr) {
        // Move and Line leave the control point at zero, since only a quadratic uses it.
        path->segments.push_back({PathSegment::Verb::Move, x, y});
    }
}

void OH_Drawing_PathLineTo(OH_Drawing_Path* path, float x, float y) {
    if (path != nullptr) {
        path->segments.push_back({PathSegment::Verb::Line, x, y});
    }
}

void OH_Drawing_PathQuadTo(OH_Drawing_Path* path, float ctrlX, float ctrlY, float endX, float endY) {
    if (path != nullptr) {
        // The end point goes first and the control point second, in PathSegment's field order,
        // which is the reverse of the argument order.
        path->segments.push_back({PathSegment::Verb::Quad, endX, endY, ctrlX, ctrlY});
    }
}

void OH_Drawing_PathReset(OH_Drawing_Path* path) {
    if (path != nullptr) {
        // The path is emptied but the handle stays usable; a canvas that has already recorded it
        // keeps its own copy.
        path->segments.clear();
    }
}
