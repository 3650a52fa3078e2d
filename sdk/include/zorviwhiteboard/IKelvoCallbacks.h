// The host's callback objects of whiteboards and annotations. Every operation has an empty body,
// so a host overrides only what it needs.
//
// - Callbacks arrive on the session's notification thread, one at a time and in the order their
//   sources produced them; a notification produced while that thread does not run (before the
//   session started, or during teardown) arrives on the producing thread.
// - onWndCreated and onWndDestroyed keep the engine's work thread waiting until they return.
// - A callback must not call back into its own session and wait for it (for example join, leave,
//   stop, setRoleType or setCallback); that session's threads are busy delivering.
// - A callback may destroy the SDK engine (destroyKelvoEngine), also onWndCreated and
//   onWndDestroyed: the destroy returns at once and the engine's teardown ends soon after on a
//   thread of the library (see IKelvoEngine::destroy).
// - Every pointer argument is valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "KelvoTypes.h"

namespace kelvo {

// Slots 0 to 21, common to both kinds.
class IKelvoSessionCallback {
 public:
  virtual ~IKelvoSessionCallback() {}
  virtual void onJoinResult(int32_t /*result*/) {}   // 0 joined, -1 failed
  virtual void onLeaveResult(int32_t /*result*/) {}  // 0 left, -1 failed
  virtual void onClearResult(int32_t /*result*/, uint32_t /*clearType*/) {}
  virtual void onSnapshotComplete(int32_t /*result*/, const char* /*path*/) {}
  virtual void onUndoStatusChanged(bool /*canUndo*/) {}
  virtual void onRedoStatusChanged(bool /*canRedo*/) {}
  virtual void onWndCreated(void* /*containerWindow*/, void* /*renderView*/) {}
  virtual void onWndDestroyed(void* /*containerWindow*/, void* /*renderView*/) {}
  virtual void onDrawEvent(uint32_t /*event*/) {}
  virtual void onErrorReport(const KelvoErrorInfo* /*info*/) {}
  virtual void onException(const SignalException* /*exception*/) {}
  // A change of the current page or of the page count. The first page (1 of 1) is made with the
  // engine, before a host can set its callback, so joining reports nothing by itself: read
  // getCurrentPage and getTotalPages after onJoinResult.
  virtual void onPageNumUpdated(uint32_t /*pageNum*/, uint32_t /*totalPages*/) {}
  virtual void onAddWhiteboardFileComplete(int32_t /*result*/, const char* /*fileId*/) {}
  virtual void onRemoveWhiteboardFileComplete(int32_t /*result*/, const char* /*fileId*/) {}
  virtual void onSwitchWhiteboardFileComplete(int32_t /*result*/, const char* /*fileId*/) {}
  virtual void onSaveWhiteboardFileComplete(int32_t /*result*/, const char* /*fileId*/, const char* /*path*/) {}
  virtual void onSaveWhiteboardFileProgress(const char* /*fileId*/, uint32_t /*page*/, uint32_t /*total*/) {}
  virtual void onWhiteboardContentUpdate(int32_t /*updated*/) {}  // always 1
  virtual void onCmdRecv(const char* /*from*/, const char* /*cmd*/, size_t /*cmdLen*/, const char* /*data*/, size_t /*dataLen*/) {}
  virtual void onUserInfoUpdate(const KelvoUserInfo* /*items*/, size_t /*count*/) {}
};

class IKelvoWhiteboardCallback : public IKelvoSessionCallback {
 public:
  virtual void onWhiteboardViewInfoUpdate(float /*zoomScale*/) {}
  virtual void onVisionShareStart(const char* /*userId*/) {}
  virtual void onVisionShareStop(const char* /*userId*/) {}
  virtual void onDownloadImageResult(const char* /*url*/, int32_t /*result*/) {}  // KelvoDownloadResult
  virtual void onSaveThumbImagesComplete(int32_t /*result*/, const char* /*fileId*/, const char* /*path*/) {}
  virtual void onSaveThumbImagesProgress(const char* /*fileId*/, uint32_t /*page*/, uint32_t /*total*/) {}
};

class IKelvoAnnotationCallback : public IKelvoSessionCallback {
 public:
  // The engine's view move and scale reports, passed on unchanged. The whiteboard engine of this
  // SDK makes neither (moving, sizing or zooming the annotation reports nothing here).
  virtual void onMoveWhiteboardView(int32_t /*x*/, int32_t /*y*/) {}
  virtual void onScaleWhiteboardView(float /*scale*/, int32_t /*x*/, int32_t /*y*/) {}
};

}  // namespace kelvo
