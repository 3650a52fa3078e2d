// The selection tool: a press selects the shape under the finger (or starts a drag of the
// selection when it hits a handle or a selected shape), a drag moves or reshapes the selection or
// draws the rubber band, a release selects what the band encloses.
//
// A drag of the selection is an edit like any other: its first step opens an action group, each
// step hands every dragged shape's new region to the input controller (which moves the shape on
// the work thread, records it for undo and sends it), the release closes the group and a cancel
// cancels it. The overlay computes each step's regions from where the drag began, so a step does
// not depend on when the work thread applied the one before.
#include <algorithm>

#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"

namespace {

// Drag groups carry no draw event of their own.
constexpr OrvaneWbDrawEvent kMoveEvent = 0;

OvRectRgn regionOf(OvPoint a, OvPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void COrvaneWbRenderOhos::selectionDown(IOrvaneWbExternalController& input, OvPoint point) {
    {
        std::lock_guard<std::mutex> lock(pointerMutex_);
        pointer_.anchor = pointer_.last = point;
    }
    bool hit = false;
    const bool hasDelegate = label_.call([&hit, point](OrvaneWbLabelRenderDelegate* delegate) {
        hit = delegate->hasObjectSelected() && delegate->inSelectObjects(point);
    });
    if (!hasDelegate || hit) return;
    std::shared_ptr<IOvShapeObj> shape = input.onShapeSelect(point);
    label_.call([&shape](OrvaneWbLabelRenderDelegate* delegate) {
        if (shape) {
            delegate->onSelectObject(shape);
        } else {
            delegate->onUnSelectAll();
        }
    });
    onLabelUpdate();
}

void COrvaneWbRenderOhos::selectionDragged(IOrvaneWbExternalController& input, OvPoint point) {
    OvPoint anchor;
    {
        std::lock_guard<std::mutex> lock(pointerMutex_);
        anchor = pointer_.anchor;
        pointer_.last = point;
    }
    bool selected = false;
    std::vector<OrvaneShapeDrag> moves;
    const bool multiSelect = multiSelect_.load();
    const bool hasDelegate = label_.call([&](OrvaneWbLabelRenderDelegate* delegate) {
        selected = delegate->hasObjectSelected();
        if (selected) {
            moves = delegate->dragObjects(point);
        } else if (multiSelect) {
            delegate->updateTrackRect(regionOf(anchor, point), false);
        }
    });
    if (!hasDelegate) return;
    if (!moves.empty()) {
        bool opens = false;
        {
            std::lock_guard<std::mutex> lock(pointerMutex_);
            opens = !std::exchange(pointer_.moveGroupOpen, true);
        }
        if (opens) input.onShapeActionGroupBegin(kMoveEvent);
        for (const OrvaneShapeDrag& move : moves) input.onShapeMove(move.region, move.shape, nullptr);
    }
    onLabelUpdate();
}

void COrvaneWbRenderOhos::selectionUp(IOrvaneWbExternalController& input, OvPoint point) {
    OvPoint anchor;
    bool closes = false;
    {
        std::lock_guard<std::mutex> lock(pointerMutex_);
        anchor = pointer_.anchor;
        closes = std::exchange(pointer_.moveGroupOpen, false);
    }
    if (closes) input.onShapeActionGroupEnd(kMoveEvent);
    bool selected = true;
    const bool multiSelect = multiSelect_.load();
    label_.call([&selected](OrvaneWbLabelRenderDelegate* delegate) {
        selected = delegate->hasObjectSelected();
        if (!selected) delegate->updateTrackRect({0, 0, 0, 0}, true);
    });
    if (selected) return;  // also without an overlay
    if (multiSelect) {
        std::vector<std::shared_ptr<IOvShapeObj>> shapes = input.onShapeSelect(regionOf(anchor, point));
        label_.call([&shapes](OrvaneWbLabelRenderDelegate* delegate) { delegate->onSelectObjects(shapes); });
    }
    onLabelUpdate();
}

// A cancelled drag is undone: the input controller reverts the group's moves.
void COrvaneWbRenderOhos::selectionCancelled(IOrvaneWbExternalController& input) {
    bool cancels = false;
    {
        std::lock_guard<std::mutex> lock(pointerMutex_);
        cancels = std::exchange(pointer_.moveGroupOpen, false);
    }
    if (!cancels) return;
    input.onShapeActionGroupCancel();
    // The overlay showed the dragged regions; the shapes are back where they were.
    label_.call([](OrvaneWbLabelRenderDelegate* delegate) { delegate->onUnSelectAll(); });
    input.onShapeUnselect();
    onLabelUpdate();
}
