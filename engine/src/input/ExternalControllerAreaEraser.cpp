// The area eraser: clips the shapes under the pointer on the caller's thread, hands the clipped
// shapes to the work thread for an interim message at most every 100 ms, and at the end of the
// gesture replaces each clipped shape by pen pieces of what is left of it, as one undo step.
#include "input/COrvaneWbExternalControllerImpl.h"

#include "foundation/LogMessage.h"
#include "input/FiniteInput.h"
#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"
#include "undo/COrvaneWbLocalCommandManager.h"

namespace {
constexpr int64_t kClipSendIntervalNs = 100'000'000;
// What a clipped shape's interim message carries: its clip data and its visibility.
constexpr uint16_t kClipParts = kOvInfoClip | kOvInfoVisible;
// What a pen piece carries: points, style, visibility and format version.
constexpr uint16_t kPieceParts = kOvInfoPoints | kOvInfoStyle | kOvInfoVisible | kOvInfoFmtVersion;
}  // namespace

int COrvaneWbExternalControllerImpl::onShapeClip(OvPoint point) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (!inputcheck::finite(point)) return -4;
    return clipAt(point);
}

int COrvaneWbExternalControllerImpl::onShapeClip(OvPoint current, OvPoint previous) {
    if (!initialised_) return -8;
    if (role_ == kOrvaneRoleViewer) return -121;
    if (!inputcheck::finite(current) || !inputcheck::finite(previous)) return -4;
    return clipAlong(current, previous);
}

int COrvaneWbExternalControllerImpl::clipAt(OvPoint point) {
    finishStrokeAndDeselect(false);
    IOrvaneWbController::ShapeList clipped;
    controller_->clipShapeObj(point, clipped);
    if (clipped.empty()) return 0;
    ORVANE_LOG(LS_DEBUG) << "onShapeClip " << point.x << "," << point.y;
    joinActionGroup(clipped);
    std::set<ShapePtr> due;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        pendingClipped_.insert(clipped.begin(), clipped.end());
        lastClipTime_ = nowNs();
        due.swap(pendingClipped_);
    }
    handOverClipped(std::move(due));
    return 0;
}

int COrvaneWbExternalControllerImpl::clipAlong(OvPoint current, OvPoint previous) {
    finishStrokeAndDeselect(false);
    IOrvaneWbController::ShapeList clipped;
    controller_->clipShapeObj(current, previous, clipped);
    if (!clipped.empty()) {
        ORVANE_LOG(LS_DEBUG) << "onShapeClip " << current.x << "," << current.y << ", prev: " << previous.x << ","
                             << previous.y;
    }
    if (!clipped.empty()) joinActionGroup(clipped);
    std::set<ShapePtr> due;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        pendingClipped_.insert(clipped.begin(), clipped.end());
        const Nanos now = nowNs();
        if (pendingClipped_.empty() || now - lastClipTime_ < kClipSendIntervalNs) return 0;
        lastClipTime_ = now;
        due.swap(pendingClipped_);
    }
    handOverClipped(std::move(due));
    return 0;
}

// The group begin that precedes a clip may still be queued on the work thread, and it empties the
// group's set: the clipped shapes join the set there, after it.
void COrvaneWbExternalControllerImpl::joinActionGroup(const std::vector<ShapePtr>& shapes) {
    auto join = [this, shapes] {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        actionGroupShapes_.insert(shapes.begin(), shapes.end());
    };
    if (!handOff(join)) join();
}

// The task holds its own references, so the shapes live until it has run.
void COrvaneWbExternalControllerImpl::handOverClipped(std::set<ShapePtr> shapes) {
    if (handOff([this, shapes] { onShapeClipped(shapes); })) return;
    onShapeClipped(shapes);
}

void COrvaneWbExternalControllerImpl::onShapeClipped(const std::set<std::shared_ptr<IOvShapeObj>>& shapes) {
    for (const auto& shape : shapes) controller_->sendShapeObjInfo(shape->getShapeId(), readRecord(shape, kClipParts), false);
}

// One undo step: undoing it removes the pieces and brings the clipped shapes back whole.
void COrvaneWbExternalControllerImpl::splitClippedShapes(const std::set<ShapePtr>& shapes) {
    const auto manager = currentUndo_;
    if (manager) manager->onGroupCommandBegin();
    RemovedShapes removed;
    for (const auto& shape : shapes) splitOne(shape, removed);
    sendRemoved(localUser(), removed);
    if (manager) manager->onGroupCommandEnd();
}

bool COrvaneWbExternalControllerImpl::splitOne(const ShapePtr& shape, RemovedShapes& removed) {
    OvShapeObjInfo whole = readRecord(shape, inputparts::kAllButRegion);
    std::vector<float> data;
    std::vector<size_t> segments;
    editShape(shape, [&](IOvShapeObj& s) { s.getClipData(data, segments); });
    // A piece reaching past the data leaves the shape as it is, unsplit.
    size_t total = 0;
    for (size_t count : segments) {
        if (count > data.size() - total) return false;
        total += count;
    }
    size_t offset = 0;
    for (size_t count : segments) {
        OvShapeObjInfo piece = whole;
        piece.points.assign(data.begin() + static_cast<std::ptrdiff_t>(offset),
                            data.begin() + static_cast<std::ptrdiff_t>(offset + count));
        offset += count;
        piece.type = kOvDrawPen;
        piece.fmtVersion = kOvPointsFmtLines;  // 2
        piece.clipData.clear();
        piece.clipSegments.clear();
        piece.flags = kPieceParts;
        ShapePtr pen = controller_->createShapeObj(kOvDrawPen, {0, 0});
        if (!pen) continue;
        editShape(pen, [&](IOvShapeObj& s) { s.setShapeInfo(piece); });
        const OvShapeID penId = pen->getShapeId();
        recordGroupUpdate(penId, OvShapeObjInfo{}, piece);
        controller_->sendShapeObjInfo(penId, piece, true);
    }
    whole.clipData.clear();
    whole.clipSegments.clear();
    whole.flags = static_cast<uint16_t>(whole.flags & ~kOvInfoClip);
    const OvShapeID id = shape->getShapeId();
    recordGroupUpdate(id, whole, OvShapeObjInfo{});
    controller_->clearShapeObj(id);
    removed.add(whole.pageId, id);
    return true;
}
