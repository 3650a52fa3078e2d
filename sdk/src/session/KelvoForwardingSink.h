// The engine sink as a session's base class implements it: every report is passed to an optional
// delegate sink (texts copied), or dropped when none is set. Window creation, destruction and
// cleared reports do nothing here. The session kinds override the reports that reach the host.
#pragma once

#include "engine/IOrvaneWbEngineSink.h"

#include <atomic>
#include <utility>

namespace kelvo {

class KelvoForwardingSink : public IOrvaneWbEngineSink {
 public:
  // The delegate is not owned; nothing in the library sets it.
  void setDelegateSink(IOrvaneWbEngineSink* delegate) { delegate_ = delegate; }

  void onSendData(const std::string&, OrvaneMsgSendType, bool) override {}
  void onSendClearReq(OrvaneClearReqType, OrvaneClearReqType, const std::string&, const std::string&,
                      const std::vector<OvShapeID>&) override {}
  void onPageNumUpdated(uint32_t current, uint32_t total) override;
  void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                             const std::string& detail) override;
  void onWhiteboardViewInfoUpdate(float scale) override;
  void onWhiteboardContentUpdate() override;
  void onSnapshotComplete(OrvaneResult result, const std::string& path) override;
  void onSetWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onUnusedReport() override;
  void onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path,
                                    bool thumbnail) override;
  void onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                    bool thumbnail) override;
  void onWhiteboardViewUpdated(float offsetX, float offsetY, float width, float height, float width2,
                               float height2) override;
  void onScaleWhiteboardView(float scale, int x, int y) override;
  void onMoveWhiteboardView(int dx, int dy) override;
  void onVisionShareStart(orvane::UserID user) override;
  void onVisionShareStop(orvane::UserID user) override;
  void onVisionLockStop() override;
  void onRenderWndCreated(uint32_t id) override;
  void onRenderWndDestroyed(uint32_t id) override;
  void onMsgWndCreated(uint32_t id) override;
  void onMsgWndDestroyed(uint32_t id) override;
  void onUndoStatusChanged(bool canUndo) override;
  void onRedoStatusChanged(bool canRedo) override;
  void onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost,
                      bool success) override;
  void onDrawEvent(OrvaneWbDrawEvent event) override;
  void onWndCreated(void*, void*) override {}
  void onWndDestroyed(void*, void*) override {}
  void onWhiteboardCleared(int, OrvaneClearReqType) override {}
  void onErrorReport(int type, const std::string& message, int code, const std::string& extra) override;

 protected:
  // The delegate, or null.
  IOrvaneWbEngineSink* delegateSink() const { return delegate_.load(); }

 private:
  // Calls the delegate's report of the same slot, when a delegate is set.
  template <class... Params, class... Args>
  void forward(void (IOrvaneWbEngineSink::*report)(Params...), Args&&... args) {
    if (IOrvaneWbEngineSink* delegate = delegate_.load()) {
      (delegate->*report)(std::forward<Args>(args)...);
    }
  }

  std::atomic<IOrvaneWbEngineSink*> delegate_{nullptr};
};

}  // namespace kelvo
