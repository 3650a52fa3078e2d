// The session behind a public whiteboard object: it fills the whiteboard's engine configuration
// before the base makes the engine, holds the host's whiteboard callback (delivered through the
// notification delivery), and offers the whiteboard's own operations. Operations not built yet
// answer as a session without an engine (-11, or -3 for arguments that are refused first).
#pragma once

#include "session/KelvoNotificationDelivery.h"
#include "session/KelvoSessionBase.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>

#include <cstdint>
#include <memory>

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

  // The board size a join response carries.
  virtual int onJoinConfig(int32_t width, int32_t height);

 protected:
  void closeWindowForTeardown() override;
  bool inWaitingDelivery() const override { return delivery_.inWaitingDelivery(); }
  KelvoNotificationDelivery<IKelvoWhiteboardCallback>& delivery() { return delivery_; }

 private:
  uint32_t wbWidth_;
  uint32_t wbHeight_;
  KelvoNotificationDelivery<IKelvoWhiteboardCallback> delivery_;
};

}  // namespace kelvo
