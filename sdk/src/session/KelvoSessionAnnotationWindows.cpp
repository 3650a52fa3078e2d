// Opening and closing the annotation's drawing window, and the options that follow every open
// while the ratio mode is 2 (layout by the window, not in receive mode). The open window is also
// kept in the session's window record, so a re-created engine opens it again. Every open is
// counted as "kelvo_open" with the engine's code, every close of an open window as "kelvo_close".
// Each call holds the engine it calls, so a re-creation meanwhile cannot destroy it under the call.
#include "session/KelvoSessionAnnotation.h"

#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "stats/StatsNames.h"

#include <cstring>

namespace kelvo {

namespace {
constexpr uint32_t kWindowRatioMode = 2;
}

int KelvoSessionAnnotation::open(void* window) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::open window: " << window << " [" << uniqueId() << "]";
  if (window != nullptr && window == window_) {
    return kKelvoAlreadyDone;
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  if (windowOpened_ || window != window_) {
    removeStoredWindow(*current);
  }
  const int result = current->addWhiteBoardView(window);
  if (result == 0) {
    window_ = window;
    windowOpened_ = true;
    openWindow().setHandle(window);
  }
  sendWindowExtras(*current);
  reportEvent(kStatsOpen, result);
  return mapEngineResult(result);
}

int KelvoSessionAnnotation::open(const char* windowId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::open window: " << (windowId != nullptr ? windowId : "(null)")
                          << " [" << uniqueId() << "]";
  if (windowId == nullptr) {
    return kKelvoInvalidParam;
  }
  if (*windowId != '\0' && windowId_ == windowId) {
    return kKelvoAlreadyDone;
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  if (windowOpened_ || windowId_ != windowId) {
    removeStoredWindow(*current);
  }
  const int result = current->addWhiteBoardView(std::string(windowId));
  if (result == 0) {
    windowId_ = windowId;
    windowOpened_ = true;
    openWindow().setId(windowId_);
  }
  sendWindowExtras(*current);
  reportEvent(kStatsOpen, result);
  return mapEngineResult(result);
}

int KelvoSessionAnnotation::close() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionAnnotation::close [" << uniqueId() << "]";
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  if (removeStoredWindow(*current)) {
    reportEvent(kStatsClose, kKelvoOk);
  }
  return kKelvoOk;
}

// Only a window the engine holds is removed: a session that never opened one asks the engine for
// nothing (a removal of no window would only make the engine log an invalid window).
bool KelvoSessionAnnotation::removeStoredWindow(IOrvaneWbEngine& engine) {
  if (!windowOpened_ && window_ == nullptr && windowId_.empty()) {
    return false;
  }
  if (!windowId_.empty()) {
    engine.removeWhiteBoardView(windowId_);
  } else {
    engine.removeWhiteBoardView(window_);
  }
  window_ = nullptr;
  windowId_.clear();
  windowOpened_ = false;
  openWindow().clear();
  return true;
}

void KelvoSessionAnnotation::sendWindowExtras(IOrvaneWbEngine& engine) {
  const OrvaneWbEngineConfig config = engineConfigCopy();
  if (config.ratioMode != kWindowRatioMode) {
    return;
  }
  float aspect[2] = {config.width, config.height};
  engine.setOption(kOptionAspectRatio, aspect, sizeof(aspect));
  float position[4] = {windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                       windowRect_.bottom - windowRect_.top};
  engine.setOption(kOptionWindowPos, position, sizeof(position));
  uint8_t shared = windowShared_;
  engine.setOption(kOptionWbWindowShared, &shared, sizeof(shared));
}

}  // namespace kelvo
