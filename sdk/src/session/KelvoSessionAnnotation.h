// The session behind a public annotation object: a drawing layer over content the host shows
// itself. It fills the annotation's engine configuration (receive mode and layout mode pick the
// ratio mode, local rendering and zoom) before the base makes the engine, sets the receive-mode
// options on the new engine, holds the host's annotation callback and offers the annotation's own
// operations. Operations not built yet answer as a session without an engine.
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
  virtual int setCallback(IKelvoAnnotationCallback* callback);
  virtual int clearContents(uint32_t clearType);
  virtual int clearContents(bool curPage, uint32_t clearType);
  virtual int snapshot(const char* outputDir);
  virtual int setAspectSize(int32_t width, int32_t height);
  virtual int setWindowPos(float left, float top, float right, float bottom);
  virtual int setRecvMode(bool enable);
  virtual int setOption(uint32_t option, void* value, uint32_t size);

  bool recvMode() const { return recvMode_; }

 protected:
  void closeWindowForTeardown() override;
  bool inWaitingDelivery() const override { return delivery_.inWaitingDelivery(); }
  KelvoNotificationDelivery<IKelvoAnnotationCallback>& delivery() { return delivery_; }

 private:
  void setEngineFlag(OrvaneEngineOptionType option, bool value);

  KelvoRect windowRect_{0.0f, 0.0f, 0.0f, 0.0f};
  bool recvMode_;
  uint8_t windowShared_;
  int32_t layoutMode_;
  KelvoNotificationDelivery<IKelvoAnnotationCallback> delivery_;
};

}  // namespace kelvo
