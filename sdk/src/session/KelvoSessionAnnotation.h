// The session behind a public annotation object: a drawing layer over content the host shows
// itself. It fills the annotation's engine configuration (receive mode and layout mode pick the
// ratio mode, local rendering and zoom) before the base makes the engine, sets the receive-mode
// options on the new engine, holds the host's annotation callback and offers the annotation's own
// operations. The operations live in files by concern: windows (open, close and the window
// extras), modes (aspect, window position, receive mode), contents (clears and snapshots) and
// notifications (the engine's reports to the host). They run on the host's calling thread without
// a session lock: a host must not call them for the same session from two threads at once.
#pragma once

#include "session/KelvoNotificationDelivery.h"
#include "session/KelvoSessionBase.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <cstdint>
#include <memory>

namespace kelvo {

class KelvoSessionAnnotation : public KelvoSessionBase {
 public:
  KelvoSessionAnnotation(const char* uniqueId, bool recvMode, int32_t layoutMode);
  // Tears down in the session's order before any member of this class goes.
  ~KelvoSessionAnnotation() override;

  // The engine configuration of an annotation; tavrix is the gray switch of that name.
  static OrvaneWbEngineConfig engineConfigFor(const char* id, bool recvMode, int32_t layoutMode, bool tavrix);

  // Fills the engine configuration, makes the render proxy and the engine (type 1), then gives a
  // receive-mode engine final-only cursor and drawing sync, and every engine no move sync.
  void init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);

  // The annotation's own operations, after the common ones.
  int open(void* window) override;
  int open(const char* windowId) override;
  int close() override;
  virtual int setCallback(IKelvoAnnotationCallback* callback);
  virtual int clearContents(uint32_t clearType);
  virtual int clearContents(bool curPage, uint32_t clearType);
  virtual int snapshot(const char* outputDir);
  virtual int setAspectSize(int32_t width, int32_t height);
  virtual int setWindowPos(float left, float top, float right, float bottom);
  virtual int setRecvMode(bool enable);
  virtual int setOption(uint32_t option, void* value, uint32_t size);

  bool recvMode() const { return recvMode_; }

  // Signalling results for the host (KelvoSessionAnnotationSignalResults.cpp).
  // The host hears of an answer the base took; a dropped one reaches nobody.
  std::optional<int> onJoinResult(const SignalAnswer& answer, bool success,
                                  const std::string& participantId) override;
  std::optional<int> onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) override;
  int onClearResult(bool success, int32_t clearType) override;
  void onException(const SignalException* exception) override;
  int onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) override;
  // -10: the annotation does not hand command results to its host.
  int onSendCmdResult(const std::string& data, bool success) override;
  // User information for the host; the texts are copied into the delivery.
  int onUserInfoUpdate(std::vector<KelvoUserInfo> items) override;

  // Engine reports that reach the annotation's host.
  void onPageNumUpdated(uint32_t current, uint32_t total) override;
  void onWhiteboardContentUpdate() override;
  void onSnapshotComplete(OrvaneResult result, const std::string& path) override;
  void onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path,
                                    bool thumbnail) override;
  void onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                    bool thumbnail) override;
  void onScaleWhiteboardView(float scale, int x, int y) override;
  void onMoveWhiteboardView(int dx, int dy) override;
  void onUndoStatusChanged(bool canUndo) override;
  void onRedoStatusChanged(bool canRedo) override;
  void onDrawEvent(OrvaneWbDrawEvent event) override;
  void onWndCreated(void* containerWindow, void* renderView) override;
  void onWndDestroyed(void* containerWindow, void* renderView) override;
  void onErrorReport(int type, const std::string& message, int code, const std::string& extra) override;

 protected:
  void closeOpenWindow() override;
  bool inWaitingDelivery() const override { return delivery_.inWaitingDelivery(); }
  void releaseWaitingProducers() override { delivery_.releaseWaiting(); }
  KelvoNotificationDelivery<IKelvoAnnotationCallback>& delivery() { return delivery_; }

 private:
  // For init only: the engine is read through the plain pointer, which no re-creation can swap yet.
  void setEngineFlag(OrvaneEngineOptionType option, bool value);
  // After every open while the ratio mode is 2: the aspect, the window position and the
  // window-shared option, results not looked at.
  void sendWindowExtras(IOrvaneWbEngine& engine);
  // Forgets the stored window in the engine and here; false when there was none.
  bool removeStoredWindow(IOrvaneWbEngine& engine);
  // Keeps width x height as the configuration's aspect and sends it as option 7.
  int applyAspect(IOrvaneWbEngine& engine, float width, float height);
  // setRecvMode on the engine the call holds.
  int switchRecvMode(IOrvaneWbEngine& engine, bool enable);
  // One receive-mode option: the mapped engine code, with the warning when the engine refused.
  int setRecvOption(IOrvaneWbEngine& engine, OrvaneEngineOptionType option, const void* value, uint32_t size,
                    const char* warning);

  // The window the engine draws into: a host pointer, or the stored id's text for an id.
  void* window_ = nullptr;
  std::string windowId_;
  bool windowOpened_ = false;

  KelvoRect windowRect_{0.0f, 0.0f, 0.0f, 0.0f};
  bool recvMode_;
  uint8_t windowShared_;
  int32_t layoutMode_;
  KelvoNotificationDelivery<IKelvoAnnotationCallback> delivery_;
};

}  // namespace kelvo
