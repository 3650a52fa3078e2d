#include "session/KelvoForwardingSink.h"

namespace kelvo {

void KelvoForwardingSink::onPageNumUpdated(uint32_t current, uint32_t total) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onPageNumUpdated(current, total);
  }
}

void KelvoForwardingSink::onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status, const std::string& detail) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onDownloadImageResult(index, url, status, detail);
  }
}

void KelvoForwardingSink::onWhiteboardViewInfoUpdate(float scale) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onWhiteboardViewInfoUpdate(scale);
  }
}

void KelvoForwardingSink::onWhiteboardContentUpdate() {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onWhiteboardContentUpdate();
  }
}

void KelvoForwardingSink::onSnapshotComplete(OrvaneResult result, const std::string& path) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onSnapshotComplete(result, path);
  }
}

void KelvoForwardingSink::onSetWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onSetWhiteboardFileComplete(result, fileId);
  }
}

void KelvoForwardingSink::onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onAddWhiteboardFileComplete(result, fileId);
  }
}

void KelvoForwardingSink::onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onRemoveWhiteboardFileComplete(result, fileId);
  }
}

void KelvoForwardingSink::onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onSwitchWhiteboardFileComplete(result, fileId);
  }
}

void KelvoForwardingSink::onUnusedReport() {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onUnusedReport();
  }
}

void KelvoForwardingSink::onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path, bool thumbnail) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onSaveWhiteboardFileComplete(result, fileId, path, thumbnail);
  }
}

void KelvoForwardingSink::onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total, bool thumbnail) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onSaveWhiteboardFileProgress(fileId, page, total, thumbnail);
  }
}

void KelvoForwardingSink::onWhiteboardViewUpdated(float offsetX, float offsetY, float width, float height, float width2, float height2) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onWhiteboardViewUpdated(offsetX, offsetY, width, height, width2, height2);
  }
}

void KelvoForwardingSink::onScaleWhiteboardView(float scale, int x, int y) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onScaleWhiteboardView(scale, x, y);
  }
}

void KelvoForwardingSink::onMoveWhiteboardView(int dx, int dy) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onMoveWhiteboardView(dx, dy);
  }
}

void KelvoForwardingSink::onVisionShareStart(orvane::UserID user) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onVisionShareStart(user);
  }
}

void KelvoForwardingSink::onVisionShareStop(orvane::UserID user) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onVisionShareStop(user);
  }
}

void KelvoForwardingSink::onVisionLockStop() {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onVisionLockStop();
  }
}

void KelvoForwardingSink::onRenderWndCreated(uint32_t id) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onRenderWndCreated(id);
  }
}

void KelvoForwardingSink::onRenderWndDestroyed(uint32_t id) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onRenderWndDestroyed(id);
  }
}

void KelvoForwardingSink::onMsgWndCreated(uint32_t id) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onMsgWndCreated(id);
  }
}

void KelvoForwardingSink::onMsgWndDestroyed(uint32_t id) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onMsgWndDestroyed(id);
  }
}

void KelvoForwardingSink::onUndoStatusChanged(bool canUndo) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onUndoStatusChanged(canUndo);
  }
}

void KelvoForwardingSink::onRedoStatusChanged(bool canRedo) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onRedoStatusChanged(canRedo);
  }
}

void KelvoForwardingSink::onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost, bool success) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onDomainSwitch(url, host, backHost, success);
  }
}

void KelvoForwardingSink::onDrawEvent(OrvaneWbDrawEvent event) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onDrawEvent(event);
  }
}

void KelvoForwardingSink::onErrorReport(int type, const std::string& message, int code, const std::string& extra) {
  if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
    delegate->onErrorReport(type, message, code, extra);
  }
}

}  // namespace kelvo
