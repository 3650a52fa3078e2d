// Selecting shapes at a point, along a segment or in a region, on the caller's thread (the render
// host's touch thread), and dropping the selection on the work thread. A selected shape may show
// a label naming its creator in its colour.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "input/FiniteInput.h"
#include "shapes/IOvShapeObj.h"

// A stroke whose end may still be queued on the work thread is finished there, after everything
// queued before it: its queued end then runs first and the flush finds nothing left to finish.
// The flush records for undo, so it runs where the undo managers live. The action-group set is
// emptied on the work thread too, behind the group's queued edits and end: emptied at once, it
// would lose shapes a queued end has still to send or split.
void COrvaneWbExternalControllerImpl::finishStrokeAndDeselect(bool emptyActionGroup) {
    bool stroke = false;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        stroke = strokeInProgress_;
    }
    if (stroke) runOnWorkThread([this] { flushShapeInProgress(); });
    clearActiveShape();
    if (!emptyActionGroup) return;
    auto empty = [this] {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        actionGroupShapes_.clear();
    };
    if (!handOff(empty)) empty();
}

std::shared_ptr<IOvShapeObj> COrvaneWbExternalControllerImpl::onShapeSelect(OvPoint point) {
    if (!initialised_ || role_ == kOrvaneRoleViewer || !inputcheck::finite(point)) return nullptr;
    finishStrokeAndDeselect(false);
    ShapePtr shape;
    controller_->findShapeObj(point, false, shape);
    if (!shape) return nullptr;
    selectShapes({shape}, true);
    return shape;
}

std::vector<std::shared_ptr<IOvShapeObj>> COrvaneWbExternalControllerImpl::onShapeSelect(OvPoint from, OvPoint to) {
    if (!initialised_ || role_ == kOrvaneRoleViewer || !inputcheck::finite(from) || !inputcheck::finite(to)) return {};
    finishStrokeAndDeselect(true);
    IOrvaneWbController::ShapeList found;
    controller_->findShapeObj(from, to, found);
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    activeShapes_ = found;
    return found;
}

std::vector<std::shared_ptr<IOvShapeObj>> COrvaneWbExternalControllerImpl::onShapeSelect(OvRectRgn region) {
    if (!initialised_ || role_ == kOrvaneRoleViewer || !multiSelect_ || !inputcheck::finite(region)) return {};
    finishStrokeAndDeselect(true);
    IOrvaneWbController::ShapeList found;
    controller_->findShapeObj(region, found);
    selectShapes(found, found.size() == 1);
    return found;
}

// Makes the shapes the selection and draws them (a text only while local draw mode is on: the
// host edits it in its own node otherwise); with `label`, names the creator of the first.
void COrvaneWbExternalControllerImpl::selectShapes(const std::vector<ShapePtr>& shapes, bool label) {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        activeShapes_ = shapes;
    }
    const bool drawTexts = localDrawMode_;
    for (const auto& shape : shapes) {
        editShape(shape, [&](IOvShapeObj& s) {
            OvWbDrawType type = kOvDrawUnknown;
            s.getType(type);
            s.setRenderable(drawTexts || type != kOvDrawText);
        });
    }
    controller_->onShapeUpdated();
    if (!label || shapes.empty() || !showSelectLabel_ || drawType_ == kOvDrawEraserTool) return;
    OvRectRgn region;
    editShape(shapes.front(), [&](IOvShapeObj& s) { s.getShapeRect(region); });
    onCursorAdd(selectionLabel(shapes.front(), region));
}

// The creator's name at the region's top-left, in the text colour of a text, the fill colour of
// a shape filled without outline, and the line colour of any other shape.
OrvaneCursor COrvaneWbExternalControllerImpl::selectionLabel(const ShapePtr& shape, const OvRectRgn& region) {
    OrvaneCursor label;
    editShape(shape, [&](IOvShapeObj& s) {
        label.user = s.getUserId();
        OvWbDrawType type = kOvDrawUnknown;
        s.getType(type);
        if (type == kOvDrawText) {
            OvTextFormat format;
            s.getTextFormat(format);
            label.color = format.color;
            return;
        }
        OvShapeObjStyle style;
        s.getStyle(style);
        label.color = style.fillType == kOvFillColor ? style.fillColor : style.lineColor;
    });
    controller_->getUserName(label.user, label.name);
    label.x = region.left;
    label.y = region.top;
    label.type = kOrvaneCursorNone;
    label.align = kOrvaneAlignLeft;
    return label;
}

int COrvaneWbExternalControllerImpl::onShapeUnselect() {
    if (!initialised_) return -8;
    if (handOff([this] { onShapeUnselect(); })) return 0;
    flushShapeInProgress();
    clearActiveShape();
    return 0;
}
