// The session behind a public whiteboard object: it fills the whiteboard's engine configuration
// before the base makes the engine, opens and closes the whiteboard's window in the engine, holds
// the host's whiteboard callback and delivers every engine notification and signalling result to
// it through the notification delivery, and offers the whiteboard's own operations (clearing,
// snapshots, background colour, images, documents, the host PDF viewer's completions).
//
// The bodies are split by concern: KelvoSessionWhiteboardWindows.cpp (open, close),
// ...Contents.cpp (clear, snapshot, background, images), ...Documents.cpp (createDoc, PDF
// completions, the join's board size), ...Notifications.cpp (engine reports, error reports) and
// ...SignalResults.cpp (join, leave, exceptions, user information, commands).
#pragma once

#include "session/KelvoNotificationDelivery.h"
#include "session/KelvoSessionBase.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvo {

class KelvoSessionWhiteboard : public KelvoSessionBase {
 public:
  // width and height come from the creation record; both non-zero give the engine a fixed aspect.
  KelvoSessionWhiteboard(const char* uniqueId, uint32_t width, uint32_t height);
  // Tears down in the session's order before any member of this class goes.
  ~KelvoSessionWhiteboard() override;

  // The engine configuration of a whiteboard of that size.
  static OrvaneWbEngineConfig engineConfigFor(const char* id, uint32_t width, uint32_t height);

  // Fills the engine configuration, then makes the render proxy and the engine (type 0).
  void init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);

  // The window: -11 without engine, -6 for the window already open (no engine call); an open
  // window is removed before the new one is added. Each open reports "kelvo_open" with the
  // engine's code; close reports "kelvo_close" only when a window was open.
  int open(void* window) override;
  int open(const char* windowId) override;
  int close() override;

  using KelvoSessionBase::createDoc;
  // The whiteboard's own operations, after the common ones.
  virtual int setCallback(IKelvoWhiteboardCallback* callback);
  virtual int clearContents(bool curPage, uint32_t clearType);
  virtual int setOption(uint32_t option, void* value, uint32_t size);
  virtual int snapshot(int32_t kind, const char* outputDir);
  virtual int setBackgroundColor(float r, float g, float b, float a);
  virtual int insertImage(const char* path, uint32_t pageIndex, const char* url);
  virtual int insertImage(const char* path, const char* url);
  virtual int createDoc(const char* docId, KelvoDocDesc desc, bool switchTo);
  virtual int onPdfLoadComplete(const char* fileId, const float* sizes, size_t count);
  virtual int onPdfSnapshotComplete(const char* fileId, const char* path);

  // The board size a join response carries; runs on the sequence loop.
  virtual int onJoinConfig(int32_t width, int32_t height);

  // Engine reports that reach the host (the engine's work thread calls them).
  void onPageNumUpdated(uint32_t current, uint32_t total) override;
  void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                             const std::string& detail) override;
  void onWhiteboardViewInfoUpdate(float scale) override;
  void onWhiteboardContentUpdate() override;
  void onSnapshotComplete(OrvaneResult result, const std::string& path) override;
  void onAddWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onRemoveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onSwitchWhiteboardFileComplete(OrvaneResult result, const std::string& fileId) override;
  void onSaveWhiteboardFileComplete(OrvaneResult result, const std::string& fileId, const std::string& path,
                                    bool thumbnail) override;
  void onSaveWhiteboardFileProgress(const std::string& fileId, uint32_t page, uint32_t total,
                                    bool thumbnail) override;
  void onVisionShareStart(orvane::UserID user) override;
  void onVisionShareStop(orvane::UserID user) override;
  void onVisionLockStop() override {}
  void onUndoStatusChanged(bool canUndo) override;
  void onRedoStatusChanged(bool canRedo) override;
  void onDrawEvent(OrvaneWbDrawEvent event) override;
  // The engine's work thread waits until the host has returned.
  void onWndCreated(void* window, void* renderView) override;
  void onWndDestroyed(void* window, void* renderView) override;
  // Types 1 and 3 reach the host; 1, 3, 4 and 5 are reported as statistics; others are dropped.
  void onErrorReport(int type, const std::string& desc, int code, const std::string& extra) override;

  // Signalling results: the base's handling first, then the host hears of an answer the base took
  // (a dropped one reaches nobody). A stop answer is the base's alone.
  std::optional<int> onJoinResult(const SignalAnswer& answer, bool success,
                                  const std::string& participantId) override;
  std::optional<int> onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) override;
  int onClearResult(bool success, int32_t clearType) override;
  void onException(const SignalException* exception) override;
  // The user id texts are copied into the hand-over; the host's array is built on the
  // notification thread and lives for the call.
  int onUserInfoUpdate(std::vector<KelvoUserInfo> items) override;
  int onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) override;
  int onSendCmdResult(const std::string& data, bool success) override;

 protected:
  void closeOpenWindow() override;
  bool inWaitingDelivery() const override { return delivery_.inWaitingDelivery(); }
  void releaseWaitingProducers() override { delivery_.releaseWaiting(); }
  KelvoNotificationDelivery<IKelvoWhiteboardCallback>& delivery() { return delivery_; }

 private:
  // Removes the open window from the engine and forgets it; nothing when none is open.
  void removeOpenWindow(IOrvaneWbEngine& engine);
  // The statistics record of a window open or close.
  void reportWindowEvent(int32_t event, int32_t code);
  // The error report as delivered on the notification thread (or where the loop does not run).
  void deliverErrorReport(int type, const std::string& desc, int code, const std::string& extra);
  // An image of that order (background or ordinary shape) on the page the function names, which
  // is asked only once the arguments, the engine and its input controller are there.
  int drawImage(const char* path, const char* url, uint32_t order, const std::function<uint32_t()>& page);
  // A failed snapshot that never reached the engine.
  void deliverFailedSnapshot(int32_t result, const std::string& path);
  // A document report with its log line, written when it is delivered.
  void deliverFileReport(const char* name, OrvaneResult result, const std::string& fileId,
                         void (IKelvoWhiteboardCallback::*slot)(int32_t, const char*));

  // The creation size decides whether the engine takes a board size at all.
  const bool createdWithSize_;
  uint32_t wbWidth_;
  uint32_t wbHeight_;
  // The open window: by id (pointer = the id's text) or by pointer; written by open and close
  // on the host's thread.
  std::string openedWindowId_;
  void* openedWindow_ = nullptr;
  bool windowOpened_ = false;
  KelvoNotificationDelivery<IKelvoWhiteboardCallback> delivery_;
};

}  // namespace kelvo
