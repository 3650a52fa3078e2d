/*
 * Builds the annotation session: the constructor fixes receive mode, layout mode and the
 * notification delivery. init() fills engineConfig_ from them before the base's init and then sets
 * engine flags, and setCallback() hands the host's callback to the delivery.
 */
#include "session/KelvoSessionAnnotation.h"

#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"


namespace kelvo {

namespace {

// Default drawing size; setAspectSize() and setWindowPos() later replace config.width and
// config.height.
constexpr float kAnnotationWidth = 1280.0f;
constexpr float kAnnotationHeight = 720.0f;

// Layout mode 1 places the drawing by the content's own aspect, 0 by the window; any other mode
// leaves the ratio to the engine.
uint32_t ratioModeFor(int32_t layoutMode, bool recvMode) {
  // For example, layout mode 0 gives 3 in receive mode and 2 otherwise, while layout mode 1 gives
  // 0 or 1.
  switch (layoutMode) {
    case 1:
      return recvMode ? 0 : 1;
    case 0:
      return recvMode ? 3 : 2;
    default:
      return 0;
  }
}

}  // namespace

KelvoSessionAnnotation::KelvoSessionAnnotation(const char* uniqueId, bool recvMode, int32_t layoutMode)
    : KelvoSessionBase(uniqueId),
      recvMode_(recvMode),
      windowShared_(recvMode ? 0 : 1),
      layoutMode_(layoutMode),
      delivery_(notifyLoop(), closingFlag()) {}

// Calls shutdown() here so teardown runs while this class's members, delivery_ included, still
// exist.
KelvoSessionAnnotation::~KelvoSessionAnnotation() { shutdown(); }

OrvaneWbEngineConfig KelvoSessionAnnotation::engineConfigFor(const char* id, bool recvMode, int32_t layoutMode,
                                                             bool tavrix) {
  OrvaneWbEngineConfig config;
  config.id = id;
  config.mode = 1;
  config.opaque = false;
  config.extView = false;
  // Draws locally when sending, or in receive mode only with tavrix on.
  config.renderLocal = tavrix || !recvMode;
  config.width = kAnnotationWidth;
  config.height = kAnnotationHeight;
  config.ratioMode = ratioModeFor(layoutMode, recvMode);
  config.scaleMode = 0;
  config.enableZoom = recvMode;
  return config;
}

void KelvoSessionAnnotation::init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  engineConfig_ = engineConfigFor(uniqueId().c_str(), recvMode_, layoutMode_, isTavrix());
  KelvoSessionBase::init(type, std::move(cacheMgr));
  // On the creating thread, before any join can re-create the engine: the plain pointer holds.
  if (engine() == nullptr) {
    // Without an engine the option calls below would dereference null, so they are skipped.
    return;
  }
  if (recvMode_) {
    setEngineFlag(kOptionCursorPosSyncFinalOnly, true);
    setEngineFlag(kOptionDrawSyncFinalOnly, true);
  }
  setEngineFlag(kOptionMovePosSync, false);
}

void KelvoSessionAnnotation::setEngineFlag(OrvaneEngineOptionType option, bool value) {
  engine()->setOption(option, &value, sizeof(value));
}

// Routes the base's window teardown through this class's close().
void KelvoSessionAnnotation::closeOpenWindow() { close(); }

int KelvoSessionAnnotation::setCallback(IKelvoAnnotationCallback* callback) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::setCallback, callback: " << static_cast<const void*>(callback)
                          << " [" << uniqueId() << "]";
  delivery_.setCallback(callback);
  return kKelvoOk;
}


}  // namespace kelvo
