// The input controller's callbacks: the render mirrors the tool, the text format, the user role,
// the selection and the remote cursors in its own state and in the overlay. They arrive on the
// input controller's work thread or on the host thread that delivers input; each writes atomics or
// state under a small lock, and calls the overlay and the input controller with no lock held.
#include <utility>

#include "ohos/COrvaneWbRenderOhos.h"
#include "ohos/OrvaneWbLabelRenderDelegate.h"

namespace {

constexpr int32_t kSelectionTool = 1;
constexpr int32_t kNoTool = 2;
constexpr int32_t kLaserTool = 18;
constexpr int32_t kViewerRole = 2;

bool isMultistage(int32_t type) { return type == kOvDrawPolyline || type == kOvDrawPolygon; }

}  // namespace

int32_t COrvaneWbRenderOhos::effectiveDrawType(int32_t tool, int32_t role) const {
    return role == kViewerRole ? kSelectionTool : tool;
}

OvTextFormat COrvaneWbRenderOhos::textFormat() {
    std::lock_guard<std::mutex> lock(formatMutex_);
    return textFormat_;
}

void COrvaneWbRenderOhos::updateLaserShow(int32_t newType) {
    const int32_t current = drawType_.load();
    if (newType == kLaserTool || current == kLaserTool) {
        label_.call([newType](OrvaneWbLabelRenderDelegate* delegate) { delegate->showLaser(newType == kLaserTool); });
    }
    onLabelUpdate();
}

void COrvaneWbRenderOhos::applyTool(int32_t tool) {
    const int32_t previousTool = toolType_.exchange(tool);
    const int32_t next = effectiveDrawType(tool, userRole_.load());
    updateLaserShow(next);
    // No tool lets touches through the whiteboard (node mode); leaving it takes them again.
    if ((tool == kNoTool) != (previousTool == kNoTool)) enableUIResponse(tool != kNoTool);
    drawType_ = next;
    // A polyline or polygon in progress ends with its tool.
    if (isMultistage(previousTool) && tool != previousTool) endMultistage();
}

void COrvaneWbRenderOhos::onShapeDrawTypeChanged(OvWbDrawType type) {
    ++toolReports_;
    applyTool(static_cast<int32_t>(type));
    // Any selection ends with a tool change.
    if (auto input = inputController()) input->onShapeUnselect();
}

void COrvaneWbRenderOhos::onTextFormatChanged(OvTextFormat format) {
    std::lock_guard<std::mutex> lock(formatMutex_);
    textFormat_ = format;
}

void COrvaneWbRenderOhos::onFontStyleChanged(OvFontStyle style) {
    std::lock_guard<std::mutex> lock(formatMutex_);
    textFormat_.style = style;
}

void COrvaneWbRenderOhos::onFontSizeChanged(uint32_t size) {
    std::lock_guard<std::mutex> lock(formatMutex_);
    textFormat_.size = size;
}

void COrvaneWbRenderOhos::onFontColorChanged(OvColor color) {
    std::lock_guard<std::mutex> lock(formatMutex_);
    textFormat_.color = color;
}

// The overlay's selection becomes the input controller's: the list replaces what was selected (a
// paste reports its whole list, earlier shapes included).
void COrvaneWbRenderOhos::onShapeSelected(std::vector<std::shared_ptr<IOvShapeObj>> shapes) {
    label_.call([&shapes](OrvaneWbLabelRenderDelegate* delegate) {
        delegate->onUnSelectAll();
        delegate->onSelectObjects(std::move(shapes));
    });
    onLabelUpdate();
}

void COrvaneWbRenderOhos::onAllShapeUnselected() {
    label_.call([](OrvaneWbLabelRenderDelegate* delegate) { delegate->onUnSelectAll(); });
    onLabelUpdate();
}

// A polyline or polygon that closes is finished: the next down starts another.
void COrvaneWbRenderOhos::onShapeStateChanged(std::shared_ptr<IOvShapeObj>, bool closed) {
    if (closed) endMultistage();
}

// The input controller finished the open polyline or polygon itself.
void COrvaneWbRenderOhos::onForceMultistageShapeEnd() { endMultistage(); }

void COrvaneWbRenderOhos::onSnapshotRequested(OrvaneSnapshotMode, const std::string&) {}

void COrvaneWbRenderOhos::onRoleTypeChanged(OrvaneRoleType role) {
    userRole_ = static_cast<int32_t>(role);
    // The input controller answers no tool to a viewer, so the tool is read again with each role.
    if (auto input = inputController()) toolType_ = static_cast<int32_t>(input->getDrawType());
    const int32_t next = effectiveDrawType(toolType_.load(), static_cast<int32_t>(role));
    updateLaserShow(next);
    drawType_ = next;
}

void COrvaneWbRenderOhos::onCursorAdded(OrvaneCursor cursor) {
    if (label_.call([&cursor](OrvaneWbLabelRenderDelegate* delegate) { delegate->onCursorAdded(std::move(cursor)); })) {
        onLabelUpdate();
    }
}

void COrvaneWbRenderOhos::onCursorUpdated(OrvaneCursor cursor) {
    if (label_.call([&cursor](OrvaneWbLabelRenderDelegate* delegate) { delegate->onCursorUpdated(std::move(cursor)); })) {
        onLabelUpdate();
    }
}

void COrvaneWbRenderOhos::onCursorRemoved(orvane::UserID user) {
    if (label_.call([&user](OrvaneWbLabelRenderDelegate* delegate) { delegate->onCursorRemoved(std::move(user)); })) {
        onLabelUpdate();
    }
}

void COrvaneWbRenderOhos::onRemoveAllCursor() {
    if (label_.call([](OrvaneWbLabelRenderDelegate* delegate) { delegate->onRemoveAllCursor(); })) onLabelUpdate();
}

void COrvaneWbRenderOhos::onClearCompleted(std::vector<std::shared_ptr<IOvShapeObj>>, bool) {}
