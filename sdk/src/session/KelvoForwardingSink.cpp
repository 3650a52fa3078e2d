/*
 * Each report here passes its arguments, unchanged and in order, to the same report of the
 * delegate through forward(). forward() loads the atomic delegate pointer once and skips the call
 * when it is null. Strings travel as the references the engine passed, so they are valid only
 * during the call. Reports are not queued: one that arrives before a delegate is set is lost. The
 * delegate must stay alive while a report may still be running, because setDelegateSink does not
 * wait for calls in flight.
 */
#include "session/KelvoForwardingSink.h"

namespace kelvo {

void KelvoForwardingSink::onPageNumUpdated(uint32_t current, uint32_t total) {
  // The slot is a pointer to a virtual member, so the call runs the delegate's own override of
  // onPageNumUpdated, not this class's.
  forward(&IOrvaneWbEngineSink::onPageNumUpdated, current, total);
}

void KelvoForwardingSink::onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status, const std::string& detail) {
  // Params comes from the slot's signature and Args from these arguments, so each argument
  // converts to the slot's parameter type at the call; an argument that cannot convert fails to
  // compile.
  forward(&IOrvaneWbEngineSink::onDownloadImageResult, index, url, status, detail);
}

void KelvoForwardingSink::onWhiteboardViewInfoUpdate(float scale) {
  forward(&IOrvaneWbEngineSink::onWhiteboardViewInfoUpdate, scale);
}

void KelvoForwardingSink::onWhiteboardContentUpdate() {
  // Reports without arguments forward with empty packs.
  forward(&IOrvaneWbEngineSink::onWhiteboardContentUpdate);
}

void KelvoForwardingSink::onSnapshotComplete(OrvaneResult result, const std::string& path) {
  forward(&IOrvaneWbEngineSink::onSnapshotComplete, result, path);
}

void KelvoForwardingSink::onSetWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  forward(&IOrvaneWbEngineSink::onSetWhiteboardFileComplete, result, fileId);
}

void KelvoForwardingSink::onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  forward(&IOrvaneWbEngineSink::onAddWhiteboardFileComplete, result, fileId);
}

void KelvoForwardingSink::onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  forward(&IOrvaneWbEngineSink::onRemoveWhiteboardFileComplete, result, fileId);
}

void KelvoForwardingSink::onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  forward(&IOrvaneWbEngineSink::onSwitchWhiteboardFileComplete, result, fileId);
}

void KelvoForwardingSink::onUnusedReport() {
  forward(&IOrvaneWbEngineSink::onUnusedReport);
}

void KelvoForwardingSink::onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path, bool thumbnail) {
  forward(&IOrvaneWbEngineSink::onSaveWhiteboardFileComplete, result, fileId, path, thumbnail);
}

void KelvoForwardingSink::onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total, bool thumbnail) {
  forward(&IOrvaneWbEngineSink::onSaveWhiteboardFileProgress, fileId, page, total, thumbnail);
}

void KelvoForwardingSink::onWhiteboardViewUpdated(float offsetX, float offsetY, float width, float height, float width2, float height2) {
  // The six floats reach the delegate in the same positions; swapping two of them here would still
  // compile without a warning.
  forward(&IOrvaneWbEngineSink::onWhiteboardViewUpdated, offsetX, offsetY, width, height, width2, height2);
}

void KelvoForwardingSink::onScaleWhiteboardView(float scale, int x, int y) {
  forward(&IOrvaneWbEngineSink::onScaleWhiteboardView, scale, x, y);
}

void KelvoForwardingSink::onMoveWhiteboardView(int dx, int dy) {
  forward(&IOrvaneWbEngineSink::onMoveWhiteboardView, dx, dy);
}

void KelvoForwardingSink::onVisionShareStart(orvane::UserID user) {
  forward(&IOrvaneWbEngineSink::onVisionShareStart, user);
}

void KelvoForwardingSink::onVisionShareStop(orvane::UserID user) {
  forward(&IOrvaneWbEngineSink::onVisionShareStop, user);
}

void KelvoForwardingSink::onVisionLockStop() {
  forward(&IOrvaneWbEngineSink::onVisionLockStop);
}

void KelvoForwardingSink::onRenderWndCreated(uint32_t id) {
  // Window reports that carry a numeric id are forwarded like the others.
  forward(&IOrvaneWbEngineSink::onRenderWndCreated, id);
}

void KelvoForwardingSink::onRenderWndDestroyed(uint32_t id) {
  forward(&IOrvaneWbEngineSink::onRenderWndDestroyed, id);
}

void KelvoForwardingSink::onMsgWndCreated(uint32_t id) {
  forward(&IOrvaneWbEngineSink::onMsgWndCreated, id);
}

void KelvoForwardingSink::onMsgWndDestroyed(uint32_t id) {
  forward(&IOrvaneWbEngineSink::onMsgWndDestroyed, id);
}

void KelvoForwardingSink::onUndoStatusChanged(bool canUndo) {
  forward(&IOrvaneWbEngineSink::onUndoStatusChanged, canUndo);
}

void KelvoForwardingSink::onRedoStatusChanged(bool canRedo) {
  forward(&IOrvaneWbEngineSink::onRedoStatusChanged, canRedo);
}

void KelvoForwardingSink::onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost, bool success) {
  forward(&IOrvaneWbEngineSink::onDomainSwitch, url, host, backHost, success);
}

void KelvoForwardingSink::onDrawEvent(OrvaneWbDrawEvent event) {
  forward(&IOrvaneWbEngineSink::onDrawEvent, event);
}

void KelvoForwardingSink::onErrorReport(int type, const std::string& message, int code, const std::string& extra) {
  // The delegate is read anew for every report, so a delegate replaced between two reports
  // receives only the later one.
  forward(&IOrvaneWbEngineSink::onErrorReport, type, message, code, extra);
}

}  // namespace kelvo
