/*
 * Builds the whiteboard session: the constructor records the creation size, and init turns that
 * size into the engine configuration before the base makes the engine. setCallback hands the
 * host's callback to the notification delivery, and closeOpenWindow is the base's hook for closing
 * the open window.
 */
#include "session/KelvoSessionWhiteboard.h"

#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"

namespace kelvo {

namespace {

constexpr uint32_t kAspectRatioMode = 4;  // width and height are the aspect ratio

}  // namespace

// createdWithSize_ needs both sides non-zero; 800 by 0 counts as unsized.
KelvoSessionWhiteboard::KelvoSessionWhiteboard(const char* uniqueId, uint32_t width, uint32_t height)
    : KelvoSessionBase(uniqueId),
      createdWithSize_(width != 0 && height != 0),
      wbWidth_(width),
      wbHeight_(height),
      delivery_(notifyLoop(), closingFlag()) {}

KelvoSessionWhiteboard::~KelvoSessionWhiteboard() { shutdown(); }

OrvaneWbEngineConfig KelvoSessionWhiteboard::engineConfigFor(const char* id, uint32_t width, uint32_t height) {
  OrvaneWbEngineConfig config;
  const bool sized = width != 0 && height != 0;
  config.id = id;
  // A sized board gives mode 1 with the size as floats, for example 1600 by 900 becomes 1600.0f by
  // 900.0f. An unsized board gives mode 0 and 0 by 0.
  config.mode = sized ? 1 : 0;
  config.opaque = true;
  config.extView = false;
  config.renderLocal = true;
  config.width = sized ? static_cast<float>(width) : 0.0f;
  config.height = sized ? static_cast<float>(height) : 0.0f;
  config.ratioMode = kAspectRatioMode;
  config.scaleMode = 0;
  config.enableZoom = true;
  return config;
}

void KelvoSessionWhiteboard::init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr) {
  engineConfig_ = engineConfigFor(uniqueId().c_str(), wbWidth_, wbHeight_);
  KelvoSessionBase::init(type, std::move(cacheMgr));
}

void KelvoSessionWhiteboard::closeOpenWindow() { close(); }

int KelvoSessionWhiteboard::setCallback(IKelvoWhiteboardCallback* callback) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::setCallback, callback: " << static_cast<const void*>(callback)
                          << " [" << uniqueId() << "]";
  delivery_.setCallback(callback);
  return kKelvoOk;
}


}  // namespace kelvo
