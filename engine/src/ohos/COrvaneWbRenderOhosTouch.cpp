// Touch input of the render: the gesture state turns events into pointer input and view steps,
// and the pointer handlers act by tool on the input controller, the overlay and the controller.
// Every handler reads the input controller, the controller and the overlay under their own locks
// and calls them with none held; the pointer state is copied or changed under its own mutex.
#include <cmath>
#include <utility>

#include "controller/IOrvaneWbController.h"
#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"

namespace {

constexpr int32_t kSelectionTool = 1;
constexpr int32_t kViewMoveTool = 3;
constexpr int32_t kViewerRole = 2;
constexpr OrvaneWbDrawEvent kObjectEraserBegin = 6;
constexpr OrvaneWbDrawEvent kObjectEraserEnd = 7;
constexpr OrvaneWbDrawEvent kAreaEraserBegin = 10;
constexpr OrvaneWbDrawEvent kAreaEraserEnd = 11;

// The tools that draw a shape from a down, its moves and an up.
bool isStrokeTool(int32_t type) {
    switch (type) {
        case kOvDrawPen: case kOvDrawLine: case kOvDrawRect: case kOvDrawEllipse: case kOvDrawEraser:
        case kOvDrawArrow: case kOvDrawArc: case kOvDrawCurve: case kOvDrawVanishingPen: case kOvDrawHighlighter:
        case kOvDrawStamp:
            return true;
        default:
            return false;
    }
}

bool isMultistage(int32_t type) { return type == kOvDrawPolyline || type == kOvDrawPolygon; }

// A view step in whole pixels, truncated toward zero; false for an amount no int holds.
bool toViewStep(float dx, float dy, int& x, int& y) {
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (!(std::fabs(dx) <= kLimit && std::fabs(dy) <= kLimit)) return false;  // also NaN
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    return true;
}

bool isEraser(int32_t type) { return type == kOvDrawEraserTool || type == kOvDrawEraser2; }

}  // namespace

void COrvaneWbRenderOhos::dispatchTouchEvent(OH_NativeXComponent_TouchEvent event) {
    gestures_.dispatch(event, *this);
}

OvPoint COrvaneWbRenderOhos::exchangeLast(OvPoint point) {
    std::lock_guard<std::mutex> lock(pointerMutex_);
    return std::exchange(pointer_.last, point);
}

void COrvaneWbRenderOhos::endMultistage() {
    std::lock_guard<std::mutex> lock(pointerMutex_);
    pointer_.multistageOpen = false;
}

void COrvaneWbRenderOhos::mouseDown(OvPoint point) {
    auto input = inputController();
    if (!input || userRole_.load() == kViewerRole) return;
    const int32_t type = drawType_.load();
    if (type == kSelectionTool) {
        selectionDown(*input, point);
    } else if (type == kViewMoveTool) {
        exchangeLast(point);
    } else if (isStrokeTool(type)) {
        // With a selection the first down only ends it; the stroke starts with the next down.
        bool unselected = false;
        label_.call([&unselected](OrvaneWbLabelRenderDelegate* delegate) {
            if (!delegate->hasObjectSelected()) return;
            delegate->onUnSelectAll();
            unselected = true;
        });
        if (unselected) {
            input->onShapeUnselect();
        } else {
            input->onShapeDrawStart(static_cast<OvWbDrawType>(type), point);
        }
    } else if (isMultistage(type)) {
        multistageDown(*input, type, point);
    } else if (isEraser(type)) {
        eraserStep(*input, type, point, true);
    } else if (type == kOvDrawLaserImage) {
        laserStep(*input, point);
    } else if (type == kOvDrawText) {
        textBoxDown(*input, point);
    }
}

void COrvaneWbRenderOhos::mouseDragged(OvPoint point) {
    auto input = inputController();
    if (!input || userRole_.load() == kViewerRole) return;
    const int32_t type = drawType_.load();
    if (type == kSelectionTool) {
        selectionDragged(*input, point);
    } else if (type == kViewMoveTool) {
        moveView(point);
    } else if (isStrokeTool(type) || isMultistage(type)) {
        input->onShapeDrawInProgress(point, false);
    } else if (isEraser(type)) {
        eraserStep(*input, type, point, false);
    } else if (type == kOvDrawLaserImage) {
        laserStep(*input, point);
    }
}

void COrvaneWbRenderOhos::mouseUp(OvPoint point) {
    auto input = inputController();
    if (!input || userRole_.load() == kViewerRole) return;
    const int32_t type = drawType_.load();
    if (type == kSelectionTool) {
        selectionUp(*input, point);
    } else if (type == kViewMoveTool) {
        moveView(point);
    } else if (isStrokeTool(type)) {
        input->onShapeDrawEnd(point);
    } else if (isMultistage(type)) {
        onDrawUpdate();  // the shape stays open for the next vertex
    } else if (isEraser(type)) {
        eraserUp(*input, type, point);
    } else if (type == kOvDrawLaserImage) {
        laserStep(*input, point);
    }
}

void COrvaneWbRenderOhos::touchesCancelled() {
    auto input = inputController();
    if (!input) return;
    const int32_t type = drawType_.load();
    if (type == kSelectionTool) {
        selectionCancelled(*input);
    } else if (isMultistage(type)) {
        endMultistage();
        input->onShapeDrawCancel();
    } else if (isStrokeTool(type) && type != kOvDrawStamp) {
        input->onShapeDrawCancel();
    } else if (isEraser(type)) {
        input->onShapeActionGroupCancel();
    }
}

void COrvaneWbRenderOhos::handlePan(OvPoint delta) {
    int dx = 0, dy = 0;
    if (!toViewStep(-delta.x, -delta.y, dx, dy)) return;
    if (auto c = controller()) c->moveWhiteboardView(dx, dy);
}

void COrvaneWbRenderOhos::handleScale(OvPoint center, float factor) {
    if (!std::isfinite(factor) || !(factor > 0) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    if (auto c = controller()) c->scaleWhiteboardView(factor, center);
}

void COrvaneWbRenderOhos::moveView(OvPoint point) {
    const OvPoint last = exchangeLast(point);
    int dx = 0, dy = 0;
    if (!toViewStep(last.x - point.x, last.y - point.y, dx, dy)) return;
    if (auto c = controller()) c->moveWhiteboardView(dx, dy);
}

// A down with no open polyline or polygon starts one; a down with one open adds a vertex.
void COrvaneWbRenderOhos::multistageDown(IOrvaneWbExternalController& input, int32_t type, OvPoint point) {
    bool open = false;
    {
        std::lock_guard<std::mutex> lock(pointerMutex_);
        open = pointer_.multistageOpen;
    }
    if (open) {
        input.onShapeDrawInProgress(point, true);
        return;
    }
    if (!input.onShapeDrawStart(static_cast<OvWbDrawType>(type), point)) return;
    std::lock_guard<std::mutex> lock(pointerMutex_);
    pointer_.multistageOpen = true;
}

void COrvaneWbRenderOhos::eraserStep(IOrvaneWbExternalController& input, int32_t type, OvPoint point, bool first) {
    const OvPoint last = exchangeLast(point);
    if (type == kOvDrawEraserTool) {
        if (first) {
            input.onShapeActionGroupBegin(kObjectEraserBegin);
            if (auto shape = input.onShapeSelect(point)) input.onShapeRemove(shape);
        } else {
            for (const auto& shape : input.onShapeSelect(point, last)) input.onShapeRemove(shape);
        }
    } else if (first) {
        input.onShapeActionGroupBegin(kAreaEraserBegin);
        input.onShapeClip(point);
    } else {
        input.onShapeClip(point, last);
    }
    input.onEraserPosDraw(point, false);
    input.onCursorPos(point, false, kOrvaneAlignLeft);
}

void COrvaneWbRenderOhos::eraserUp(IOrvaneWbExternalController& input, int32_t type, OvPoint point) {
    if (type == kOvDrawEraserTool) {
        input.onShapeActionGroupEnd(kObjectEraserEnd);
    } else {
        const OvPoint last = exchangeLast(point);
        input.onShapeClip(point, last);
        input.onShapeActionGroupEnd(kAreaEraserEnd);
    }
    input.onEraserPosDraw(point, true);
    input.onCursorClear(true);
}

void COrvaneWbRenderOhos::laserStep(IOrvaneWbExternalController& input, OvPoint point) {
    input.onLaserDraw(point, false);
    label_.call([point](OrvaneWbLabelRenderDelegate* delegate) { delegate->onUpdateLaser(point); });
    onLabelUpdate();
}
