// The active shape list (the stroke being drawn, or the selected shapes), the flush of a stroke
// whose end never came, and where a cursor label for a shape goes.
#include <algorithm>

#include "input/COrvaneWbExternalControllerImpl.h"

#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"

namespace {
// The path types as a mask over the draw types 0 to 23.
constexpr uint32_t kPathTypeMask = 0xC01010;
}  // namespace

// Tests the type's bit in the mask; any type converting to 24 or more gives false, so the shift
// never passes the mask's width.
bool COrvaneWbExternalControllerImpl::isPathType(OvWbDrawType type) {
    const auto bit = static_cast<uint32_t>(type);
    return bit < 24 && ((kPathTypeMask >> bit) & 1u) != 0;
}

// Matches by shared pointer, so a different object carrying the same shape id is not found.
bool COrvaneWbExternalControllerImpl::inActiveShapeList(const std::shared_ptr<IOvShapeObj>& shape) {
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    for (const auto& active : activeShapes_)
        if (active == shape) return true;
    return false;
}

COrvaneWbExternalControllerImpl::StrokeState COrvaneWbExternalControllerImpl::strokeState() {
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    StrokeState state;
    // Only a stroke still open: once it ended or was flushed (an insertion on the work thread
    // may finish it between its start and its end) the active list holds selected shapes.
    if (!strokeInProgress_ || activeShapes_.empty()) return state;
    state.shape = activeShapes_.front();
    state.drawStart = drawStart_;
    // The send times are cleared at group end, cancel and flush, so a stroke has an entry only
    // after a send within the current stroke.
    const auto sent = strokeSendTimes_.find(state.shape);
    state.sentBefore = sent != strokeSendTimes_.end();
    if (state.sentBefore) state.lastSend = sent->second;
    return state;
}

void COrvaneWbExternalControllerImpl::clearActiveShape() {
    std::vector<std::shared_ptr<IOvShapeObj>> shapes;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        // The list is emptied under the lock, and the shapes are hidden and the callbacks run on
        // the taken copy once the lock is released.
        shapes.swap(activeShapes_);
    }
    const bool labels = localCursorLabel_ || showSelectLabel_;
    for (const auto& shape : shapes) {
        orvane::UserID creator;
        editShape(shape, [&](IOvShapeObj& s) {
            s.setRenderable(false);
            creator = s.getUserId();
        });
        // With any cursor label shown, each shape's creator gets onCursorRemove instead of
        // onShapeUpdated.
        if (labels) {
            onCursorRemove(creator);
        } else if (controller_) {
            controller_->onShapeUpdated();
        }
    }
}

void COrvaneWbExternalControllerImpl::flushShapeInProgress() {
    if (!initialised_) return;
    ShapePtr shape;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        if (!strokeInProgress_) return;
        // The flag is cleared before the empty check, so a call with an empty list still closes
        // the stroke.
        strokeInProgress_ = false;
        if (activeShapes_.empty()) return;
        shape = activeShapes_.front();
        strokeSendTimes_.clear();
    }
    if (!shape) return;
    // The final message carries everything but the region and is sent as final.
    OvShapeObjInfo after = readRecord(shape, inputparts::kAllButRegion);
    const OvShapeID id = shape->getShapeId();
    controller_->sendShapeObjInfo(id, after, true);

    // Undo hides the finished shape, redo shows it again.
    OvShapeObjInfo before;
    before.type = drawType_;
    before.user = after.user;
    before.pageId = after.pageId;
    before.visible = false;
    // Both records carry only the visibility part, so the undo step toggles visibility alone.
    before.flags = inputparts::kVisibility;
    const OvWbDrawType recordType = after.type;
    after.flags = inputparts::kVisibility;
    after.visible = true;
    recordUpdate(id, before, after);
    ++actionCount_;
    // The multistage test uses the type read from the shape, not drawType_.
    if (inputparts::isMultistage(recordType)) callback_.call([](Callback& cb) { cb.onForceMultistageShapeEnd(); });
}

void COrvaneWbExternalControllerImpl::flushActive() {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        if (activeShapes_.empty()) return;
    }
    // Runs even with no open stroke, in which case it returns at once and only the clearing below
    // hides the selected shapes.
    flushShapeInProgress();
    clearActiveShape();
}

void COrvaneWbExternalControllerImpl::flushAndClearActive() {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        if (activeShapes_.empty()) return;
    }
    flushActive();
    // Fires only if the list was non-empty at the check above.
    callback_.call([](Callback& cb) { cb.onAllShapeUnselected(); });
}

void COrvaneWbExternalControllerImpl::delayRenderableReset(const ShapePtr& shape, uint32_t delayMs, bool keepActive) {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        // The entry goes in before posting, so pendingHide reports the shape at once.
        pendingHide_.push_back(shape);
    }
    if (postDelayed(delayMs, [this, shape, keepActive] { renderableReset(shape, keepActive); })) return;
    // When postDelayed returns false, one entry for the shape is taken back and the shape is not
    // hidden.
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    const auto own = std::find(pendingHide_.begin(), pendingHide_.end(), shape);
    if (own != pendingHide_.end()) pendingHide_.erase(own);
}

void COrvaneWbExternalControllerImpl::renderableReset(const std::shared_ptr<IOvShapeObj>& shape, bool keepActive) {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        // Its own entry: tasks of other delays may have queued entries before or after it.
        const auto own = std::find(pendingHide_.begin(), pendingHide_.end(), shape);
        // One entry per call: a shape queued twice has two entries, so pendingHide stays true
        // until the second reset runs.
        if (own != pendingHide_.end()) pendingHide_.erase(own);
        // A shape back in the active list stays renderable, though its entry is still removed.
        if (keepActive && std::find(activeShapes_.begin(), activeShapes_.end(), shape) != activeShapes_.end()) return;
    }
    editShape(shape, [](IOvShapeObj& s) { s.setRenderable(false); });
    controller_->onShapeUpdated();
}

bool COrvaneWbExternalControllerImpl::pendingHide(const std::shared_ptr<IOvShapeObj>& shape) {
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    return std::find(pendingHide_.begin(), pendingHide_.end(), shape) != pendingHide_.end();
}

OvPoint COrvaneWbExternalControllerImpl::getShapeCursorPos(const std::shared_ptr<IOvShapeObj>& shape,
                                                           const OvShapeObjInfo& record, OrvaneAlign& align) {
    // Too few points or no shape gives the origin and leaves align as the caller set it.
    if (record.points.size() < 2 || !shape) return {0, 0};
    OvPoint offset{0, 0}, scale{1, 1};
    OvSize size{0, 0};
    controller_->getWhiteboardViewInfo(offset, size, scale);
    // For example, x 150 with offset 100 and scale 2 gives 100.
    const OvPoint first{(record.points[0] - offset.x) * scale.x, (record.points[1] - offset.y) * scale.y};
    const OvWbDrawType type = record.type;
    // Any other type gets its mapped first point and keeps the caller's align.
    if (type != kOvDrawLine && type != kOvDrawRect && type != kOvDrawEllipse && type != kOvDrawArrow) return first;

    OvRectRgn rgn;
    editShape(shape, [&](IOvShapeObj& s) { s.getShapeRect(rgn); });
    align = kOrvaneAlignLeft;
    float x = rgn.left;
    // Only a rect with its left below its right keeps left alignment; for a line or arrow that
    // case selects right.
    if ((type == kOvDrawLine || type == kOvDrawArrow) && rgn.left < rgn.right) align = kOrvaneAlignRight;
    if (type == kOvDrawEllipse) {
        align = kOrvaneAlignCenter;
        // For example, left 10 and right 50 put the label at x 30.
        x = (rgn.left + rgn.right) * 0.5f;
    }
    return {x, rgn.top};
}
