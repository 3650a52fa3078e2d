// Strokes drawn by the local participant: pointer down creates the shape on the current page,
// moves grow it (sent at most once per 100 ms, 200 ms with low refresh rate), pointer up finishes,
// records and counts it, or drops it as a tap; a cancelled gesture hides it. Freehand paths are
// limited in duration and points.
#include <algorithm>
#include <cmath>

#include "input/COrvaneWbExternalControllerImpl.h"
#include "input/FiniteInput.h"
#include "input/ShapeRecordParts.h"
#include "shapes/IOvShapeObj.h"

namespace {
constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kSendIntervalMs = 100;
constexpr int64_t kLowRefreshSendIntervalMs = 200;
// With cursor sync on final positions only, a finished shape's label moves at most this often.
constexpr int64_t kFinalCursorIntervalNs = 5'000'999'999;
// A finished stroke stops being drawn this long after its end while local draw mode is off.
constexpr uint32_t kRenderableResetMs = 5000;

// Draw events: a stroke started, ended with a visible shape, ended with nothing visible.
constexpr OrvaneWbDrawEvent kDrawEventStart = 1;
constexpr OrvaneWbDrawEvent kDrawEventEnd = 2;
constexpr OrvaneWbDrawEvent kDrawEventNone = 3;

constexpr int kDrawTimeTooLong = 1;
constexpr int kDrawSizeExceeded = 2;

using inputcheck::finite;

std::string limitDetail(int64_t elapsedMs, uint32_t points) {
    return "{\"duration\":" + std::to_string(elapsedMs) + ",\"pointnum\":" + std::to_string(points) + "}";
}
}  // namespace

std::shared_ptr<IOvShapeObj> COrvaneWbExternalControllerImpl::onShapeDrawStart(OvWbDrawType type, OvPoint point) {
    if (!initialised_ || !finite(point)) return nullptr;
    // The points and the end of the previous stroke, still queued, run first.
    ShapePtr shape;
    runOnWorkThread([&] { shape = startStroke(type, point); });
    if (!shape) return nullptr;

    const OvShapeObjStyle style = strokeStyle();
    editShape(shape, [&](IOvShapeObj& s) {
        s.setStyle(style);
        s.setRenderable(true);
    });
    // Every stroke is announced at its start, also while local draw mode is off: the others then
    // get its start and its end, and only its growth in between depends on the mode.
    const OvShapeObjInfo record = readRecord(shape, inputparts::kAllButRegion);
    onCursorPos(point, false, kOrvaneAlignLeft);
    controller_->sendShapeObjInfo(shape->getShapeId(), record, false);
    controller_->onDrawEvent(kDrawEventStart);
    return shape;
}

// Work thread: an unfinished stroke is finished here, where the undo managers live, and the new
// stroke takes the emptied active list in the same task. A picture placed on the work thread thus
// comes either before the flush, which deselects it, or after the start, and finishes the stroke;
// never in between, where it would be first in the list and taken for the stroke.
COrvaneWbExternalControllerImpl::ShapePtr COrvaneWbExternalControllerImpl::startStroke(OvWbDrawType type, OvPoint point) {
    flushAndClearActive();
    if (role_ == kOrvaneRoleViewer) return nullptr;
    drawType_ = type;
    ShapePtr shape = controller_->createShapeObj(type, point);
    if (!shape) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    drawStart_ = nowNs();
    activeShapes_.push_back(shape);
    strokeInProgress_ = true;
    return shape;
}

OvShapeObjStyle COrvaneWbExternalControllerImpl::strokeStyle() {
    OvShapeObjStyle style;
    {
        std::lock_guard<std::mutex> lock(toolMutex_);
        style = toolStyle_;
    }
    controller_->scaleSize(style.lineWidth, false);
    return style;
}

int COrvaneWbExternalControllerImpl::onShapeDrawInProgress(OvPoint point, bool addVertex) {
    if (!initialised_) return -8;
    if (!finite(point)) return -4;
    if (handOff([this, point, addVertex] { onShapeDrawInProgress(point, addVertex); })) return 0;
    return moveStroke(point, addVertex);
}

int COrvaneWbExternalControllerImpl::moveStroke(OvPoint point, bool addVertex) {
    const StrokeState stroke = strokeState();
    if (!stroke.shape) return -2;
    if (strokeLimitReached(stroke, point)) return 0;

    const OvWbDrawType type = drawType_;
    const bool path = isPathType(type);
    const bool grows = path || (inputparts::isMultistage(type) && addVertex);
    bool wasClosed = false, closed = false, visible = true;
    editShape(stroke.shape, [&](IOvShapeObj& s) {
        wasClosed = s.closed();
        if (grows) {
            s.addPoint(point);
        } else {
            s.setEndPoint(point);
        }
        visible = s.getVisible();
        closed = s.closed();
    });
    if (grows && !visible) return 0;
    if (closed != wasClosed) callback_.call([&](Callback& cb) { cb.onShapeStateChanged(stroke.shape, closed); });

    const Nanos now = nowNs();
    const int64_t intervalMs = lowRefreshRate_ ? kLowRefreshSendIntervalMs : kSendIntervalMs;
    const bool due = !stroke.sentBefore || (now - stroke.lastSend) / kNsPerMs > intervalMs;
    sendOrRedraw(stroke.shape, point, due);
    if (due) {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        strokeSendTimes_[stroke.shape] = now;
    }
    return 0;
}

// Ends the stroke with the point of the move that crossed a limit, then reports the error.
bool COrvaneWbExternalControllerImpl::strokeLimitReached(const StrokeState& stroke, OvPoint point) {
    if (!isPathType(drawType_)) return false;
    uint32_t points = 0;
    editShape(stroke.shape, [&](IOvShapeObj& s) { s.getPointNum(points); });
    const int64_t elapsedMs = (nowNs() - stroke.drawStart) / kNsPerMs;
    const char* text = nullptr;
    int code = 0;
    if (elapsedMs > static_cast<int64_t>(maxDrawDuration_.load())) {
        text = "Draw time too long";
        code = kDrawTimeTooLong;
    } else if (points > maxPathPointNum_) {
        text = "Draw size exceed max point number";
        code = kDrawSizeExceeded;
    } else {
        return false;
    }
    endStroke(point);
    controller_->onDrawError(text, code, limitDetail(elapsedMs, points));
    return true;
}

// The record is read only for a move that sends, so a move that does not costs the same however
// long the stroke has grown.
void COrvaneWbExternalControllerImpl::sendOrRedraw(const ShapePtr& shape, OvPoint point, bool due) {
    if (due && (localDrawMode_ || isPathType(drawType_))) {
        const OvShapeObjInfo record = readRecord(shape, inputparts::kGrowing);
        onCursorPos(point, false, kOrvaneAlignLeft);
        controller_->sendShapeObjInfo(shape->getShapeId(), record, false);
        return;
    }
    if (!lowRefreshRate_) controller_->onShapeUpdated();
}

int COrvaneWbExternalControllerImpl::onShapeDrawEnd(OvPoint point) {
    if (!initialised_) return -8;
    if (!finite(point)) return -4;
    if (handOff([this, point] { onShapeDrawEnd(point); })) return 0;
    return endStroke(point);
}

int COrvaneWbExternalControllerImpl::endStroke(OvPoint point) {
    const ShapePtr shape = strokeState().shape;
    if (!shape) {
        controller_->onDrawEvent(kDrawEventNone);
        return -2;
    }
    const bool moveEnd = !inputparts::isMultistage(drawType_);
    OvRectRgn rgn;
    bool visible = false;
    editShape(shape, [&](IOvShapeObj& s) {
        if (moveEnd) s.setEndPoint(point);
        s.getShapeRect(rgn);
        visible = s.getVisible();
    });
    if (std::fabs(rgn.right - rgn.left) < 1 && std::fabs(rgn.bottom - rgn.top) < 1) return dropTap(shape);

    const OvShapeObjInfo record = readRecord(shape, inputparts::kAllButRegion);
    const OvShapeID id = shape->getShapeId();
    sendFinalCursor(shape, record, point);
    controller_->sendShapeObjInfo(id, record, true);
    if (record.type != kOvDrawVanishingPen) recordCreate(id, record);
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        strokeSendTimes_.clear();
        strokeInProgress_ = false;
    }
    ++actionCount_;
    controller_->onDrawEvent(visible ? kDrawEventEnd : kDrawEventNone);
    if (record.type == kOvDrawVanishingPen) enterVanishingPen(shape);
    if (visible) collectShapeObjDrawStats(shape);
    releaseEndedStroke(shape, record.type);
    return 0;
}

// A stroke whose region is under one unit both ways is hidden and sent hidden; it stays on its
// page but is neither recorded nor counted.
int COrvaneWbExternalControllerImpl::dropTap(const ShapePtr& shape) {
    hideAndSendFinal(shape);
    controller_->onDrawEvent(kDrawEventNone);
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    strokeSendTimes_.clear();
    activeShapes_.clear();
    strokeInProgress_ = false;
    return 1;
}

// Hides the shape and sends its visibility alone as final.
void COrvaneWbExternalControllerImpl::hideAndSendFinal(const ShapePtr& shape) {
    OvShapeObjInfo record;
    record.flags = inputparts::kVisibility;
    editShape(shape, [&](IOvShapeObj& s) {
        s.setVisible(false);
        s.getType(record.type);
        s.getShapeInfo(record);
    });
    controller_->sendShapeObjInfo(shape->getShapeId(), record, true);
}

void COrvaneWbExternalControllerImpl::sendFinalCursor(const ShapePtr& shape, const OvShapeObjInfo& record,
                                                      OvPoint point) {
    if (!cursorSyncFinalOnly_) {
        onCursorPos(point, true, kOrvaneAlignLeft);
        return;
    }
    OrvaneAlign align = kOrvaneAlignRight;
    const OvPoint label = getShapeCursorPos(shape, record, align);
    bool firstShape = false;
    {
        std::lock_guard<std::mutex> lock(statsMutex_);
        firstShape = stats_.drawn.empty();
    }
    if (nowNs() - lastCursorTime_ > kFinalCursorIntervalNs || firstShape) onCursorPos(label, true, align);
}

// With auto select on, a drawn line, rectangle, ellipse, arrow, polyline, polygon, arc or curve
// stays active (selected); everything else leaves the active list. While local draw mode is off,
// a finished shape stops being drawn 5000 ms later unless it is active again by then.
void COrvaneWbExternalControllerImpl::releaseEndedStroke(const ShapePtr& shape, OvWbDrawType recordType) {
    if (autoSelect_ && !isPathType(drawType_) && recordType != kOvDrawStamp) return;
    const bool delayReset = !localDrawMode_;
    {
        std::lock_guard<std::recursive_mutex> lock(editMutex_);
        activeShapes_.clear();
    }
    if (delayReset) delayRenderableReset(shape, kRenderableResetMs, true);
}

int COrvaneWbExternalControllerImpl::onShapeDrawCancel() {
    if (!initialised_) return -8;
    if (handOff([this] { onShapeDrawCancel(); })) return 0;
    return cancelStroke();
}

int COrvaneWbExternalControllerImpl::cancelStroke() {
    if (const ShapePtr shape = strokeState().shape) hideAndSendFinal(shape);
    clearActiveShape();
    std::lock_guard<std::recursive_mutex> lock(editMutex_);
    strokeInProgress_ = false;
    return 0;
}

int COrvaneWbExternalControllerImpl::setMaxDrawDuration(uint32_t ms) {
    maxDrawDuration_ = ms;
    return 0;
}

int COrvaneWbExternalControllerImpl::setMaxPathPointNum(uint32_t count) {
    maxPathPointNum_ = count;
    return 0;
}
