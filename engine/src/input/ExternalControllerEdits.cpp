// Edits of shapes on the work thread: moves and resizes (interim messages at most every 101 ms,
// the final one at the end of the action group), removals (clear messages batched in the same
// rhythm), z-order changes and text updates. Each shape change runs under its canvas lock.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "foundation/SystemUtils.h"
#include "input/FiniteInput.h"
#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace {
// Least time between two interim messages of a moved shape, and between two clear messages.
constexpr int64_t kEditSendIntervalNs = 101'000'000;
constexpr OrvaneWbDrawEvent kDrawEventTextUpdated = 9;
}  // namespace

int COrvaneWbExternalControllerImpl::onShapeMove(OvRectRgn region, std::shared_ptr<IOvShapeObj> shape,
                                                 std::shared_ptr<std::vector<OvPoint>> anchors) {
    if (!initialised_) return -8;
    if (!shape) return -4;
    if (role_ == kOrvaneRoleViewer) return -121;
    // The caller may change its list once the call has returned: the move keeps its own copy.
    std::vector<OvPoint> points = anchors ? *anchors : std::vector<OvPoint>{};
    if (!inputcheck::finite(region) || !inputcheck::finite(points)) return -4;
    // When handOff passes the move to the work thread the caller gets 0 at once and moveShape's
    // own result is not returned.
    if (handOff([this, region, shape, points] { moveShape(region, shape, points); })) return 0;
    return moveShape(region, shape, points);
}

// Anchors given means only the points part is recorded and reported; with no anchors the region is
// recorded, plus the order part for an image (for example an image moved with an empty list gives
// kOvInfoRegion | kOvInfoOrder).
int COrvaneWbExternalControllerImpl::moveShape(OvRectRgn region, const ShapePtr& shape,
                                               const std::vector<OvPoint>& anchors) {
    OvWbDrawType type = kOvDrawUnknown;
    editShape(shape, [&](IOvShapeObj& s) { s.getType(type); });
    uint16_t parts = kOvInfoPoints;
    if (anchors.empty()) parts = type == kOvDrawImage ? kOvInfoRegion | kOvInfoOrder : kOvInfoRegion;

    // Read before the shape changes, so the undo step holds the old values of exactly the parts
    // being changed.
    const OvShapeObjInfo before = readRecord(shape, parts);
    OvShapeObjInfo after;
    after.flags = parts;
    editShape(shape, [&](IOvShapeObj& s) {
        s.setShapeRect(region);
        if (!anchors.empty()) {
            std::vector<OvPoint> current;
            s.getAnchors(current);
            // New anchors are applied only when their count equals the shape's current count;
            // otherwise only the rectangle moves.
            if (current.size() == anchors.size()) s.setAnchors(anchors);
        }
        after.type = type;
        s.getShapeInfo(after);
    });
    bool oneSelected = false;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        // The selection label follows the moved shape only when exactly one shape is selected.
        oneSelected = activeShapes_.size() == 1;
    }
    if (showSelectLabel_ && oneSelected) onCursorUpdate(selectionLabel(shape, region));

    const OvShapeID id = shape->getShapeId();
    // The step joins the pending undo group; the interim message is throttled per shape and
    // skipped entirely when only final states are synchronised.
    recordGroupUpdate(id, before, after);
    if (interimDue(shape) && !drawSyncFinalOnly_) controller_->sendShapeObjInfo(id, after, false);
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    // The changed parts and the shape are kept for the end of the action group.
    actionChangeMask_ |= parts;
    actionGroupShapes_.insert(shape);
    return 0;
}

// True, and the shape's send time set to now, when it has none or the last is 101 ms old.
bool COrvaneWbExternalControllerImpl::interimDue(const ShapePtr& shape) {
    const Nanos now = nowNs();
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    const auto last = strokeSendTimes_.find(shape);
    // Example: last send at 1.000 s and now 1.050 s gives 50 ms < 101 ms, so false and the old
    // time stays; at 1.101 s it is true and the time becomes 1.101 s.
    if (last != strokeSendTimes_.end() && now - last->second < kEditSendIntervalNs) return false;
    strokeSendTimes_[shape] = now;
    return true;
}

int COrvaneWbExternalControllerImpl::onShapeRemove(std::shared_ptr<IOvShapeObj> shape) {
    if (!initialised_) return -8;
    if (!shape) return -4;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, shape] { removeShape(shape); })) return 0;
    return removeShape(shape);
}

int COrvaneWbExternalControllerImpl::onShapeRemove() {
    std::vector<ShapePtr> selected;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        // A copy, because each removal erases the shape from activeShapes_ and iterating the live
        // list would be invalidated; each shape then goes through the same checks and hand-off as
        // a single removal.
        selected = activeShapes_;
    }
    for (const auto& shape : selected) onShapeRemove(shape);
    return 0;
}

int COrvaneWbExternalControllerImpl::removeShape(const ShapePtr& shape) {
    // Read before the controller clears the shape, so the undo step can put it back.
    const OvShapeObjInfo before = readRecord(shape, inputparts::kAllButRegion);
    const OvShapeID id = shape->getShapeId();
    controller_->clearShapeObj(id);
    recordGroupUpdate(id, before, OvShapeObjInfo{});

    RemovedShapes due;
    const Nanos now = nowNs();
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        removed_.add(before.pageId, id);
        // Ids collect in removed_; a clear message goes out only when 101 ms have passed since the
        // last one. For example, after a send at t, a removal at t+50 ms only refreshes the view,
        // and one at t+120 ms sends both ids together.
        if (now - lastRemovalTime_ >= kEditSendIntervalNs) {
            due = std::move(removed_);
            // Reset explicitly, since a moved-from object's contents are not guaranteed to be
            // empty.
            removed_ = {};
            lastRemovalTime_ = now;
        }
    }
    if (due.empty()) {
        controller_->onShapeUpdated();
    } else {
        // The batch is sent in the name of the user recorded on the shape whose removal triggered
        // it.
        sendRemoved(before.user, due);
    }
    dropFromSelection(shape, before.type);
    ++actionCount_;
    return 0;
}

// A removed shape that was selected stops being drawn, leaves the selection and is counted.
void COrvaneWbExternalControllerImpl::dropFromSelection(const ShapePtr& shape, OvWbDrawType type) {
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        const auto it = std::find(activeShapes_.begin(), activeShapes_.end(), shape);
        if (it == activeShapes_.end()) return;
        activeShapes_.erase(it);
    }
    // Hidden outside the edit lock, after the shape has left the selection.
    editShape(shape, [](IOvShapeObj& s) { s.setRenderable(false); });
    std::lock_guard<std::mutex> lock(statsMutex_);
    ++stats_.removed[type];
}

void COrvaneWbExternalControllerImpl::sendRemoved(const orvane::UserID& op, const RemovedShapes& removed) {
    // An empty batch sends no message.
    if (removed.empty()) return;
    controller_->sendClearObjInfo(kOrvaneClearByIds, kOrvaneClearUnknown, op, removed.pageCounts, removed.ids);
}

int COrvaneWbExternalControllerImpl::onShapeReorder(OvOrderType order, std::shared_ptr<IOvShapeObj> shape) {
    if (!initialised_) return -8;
    if (!shape) return -4;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (handOff([this, order, shape] { reorderShape(order, shape); })) return 0;
    return reorderShape(order, shape);
}

int COrvaneWbExternalControllerImpl::reorderShape(OvOrderType order, const ShapePtr& shape) {
    const OvShapeObjInfo before = readRecord(shape, kOvInfoOrder);
    // The order change is stamped with the current date-time string, stored together with the
    // order.
    const std::string orderTime = orvane::getDateTimeString(true);
    editShape(shape, [&](IOvShapeObj& s) { s.setOrderInfo(order, orderTime); });
    const OvShapeObjInfo after = readRecord(shape, kOvInfoOrder);
    const OvShapeID id = shape->getShapeId();
    recordGroupUpdate(id, before, after);
    // The controller reorders its list first, then the new order part is sent as final.
    controller_->reorderShapeObj(id, order);
    controller_->sendShapeObjInfo(id, after, true);
    ++actionCount_;
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    actionChangeMask_ |= kOvInfoOrder;
    return 0;
}

int COrvaneWbExternalControllerImpl::onTextUpdate(OvTextFormat format, const char* text, size_t length, OvRect rect,
                                                  std::shared_ptr<IOvShapeObj> shape) {
    if (!initialised_) return -8;
    // A null text is accepted only with zero length, and it becomes an empty string.
    if (!shape || (text == nullptr && length != 0) || !inputcheck::finite(rect)) return -4;
    if (role_ == kOrvaneRoleViewer) return -121;
    // Copied, because the caller's buffer need not outlive a hand-off to the work thread.
    std::string copy = text ? std::string(text, length) : std::string();
    if (handOff([this, format, copy, rect, shape] { updateText(format, copy, rect, shape); })) return 0;
    return updateText(format, copy, rect, shape);
}

// Recorded as an undo step of its own, outside any action group.
int COrvaneWbExternalControllerImpl::updateText(OvTextFormat format, const std::string& text, OvRect rect,
                                                const ShapePtr& shape) {
    const OvShapeObjInfo before = readRecord(shape, inputparts::kAllButRegion);
    OvPoint offset{0, 0}, scale{1, 1};
    OvSize size{0, 0};
    // The defaults stand if the controller leaves the values unchanged. Example: size 30 at scale
    // 2 gives 30 / 2 + 0.5 = 15.5, truncated to 15; size 31 gives 16.
    controller_->getWhiteboardViewInfo(offset, size, scale);
    // The host sizes the text in view units; the shape keeps whiteboard units.
    if (std::isfinite(scale.x) && scale.x > 0) format.size = static_cast<uint32_t>(format.size / scale.x + 0.5f);
    // Example: x 10 and width 5 give left 10 and right 15.
    const OvRectRgn region{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    editShape(shape, [&](IOvShapeObj& s) {
        s.setShapeRect(region);
        s.setTextFormat(format);
        s.setTextData(text.data(), text.size());
    });
    const OvShapeObjInfo after = readRecord(shape, inputparts::kAllButRegion);
    const OvShapeID id = shape->getShapeId();
    controller_->sendShapeObjInfo(id, after, true);
    controller_->onDrawEvent(kDrawEventTextUpdated);
    // Recorded on its own, not through recordGroupUpdate.
    recordUpdate(id, before, after);
    ++actionCount_;
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    actionChangeMask_ |= kOvInfoPoints | kOvInfoText;
    return 0;
}

void COrvaneWbExternalControllerImpl::recordGroupUpdate(const OvShapeID& id, const OvShapeObjInfo& before,
                                                        const OvShapeObjInfo& after) {
    // With no current undo manager the change is simply not recorded.
    if (const auto manager = currentUndo_) manager->onGroupCommandUpdate(id, before, after);
}
