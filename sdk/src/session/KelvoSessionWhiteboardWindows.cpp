// The whiteboard's window in the engine: opened by pointer (a NodeContent) or by XComponent id,
// at most one at a time. Opening another window removes the open one first, in the form it was
// opened in; the engine then destroys that window's render and creates the new one. The open
// window is also kept in the session's window record, so a re-created engine opens it again.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionWhiteboard.h"
#include "stats/StatsNames.h"

#include <cstring>

namespace kelvo {

void KelvoSessionWhiteboard::removeOpenWindow(IOrvaneWbEngine& engine) {
  if (openedWindow_ == nullptr) {
    return;
  }
  // In the form it was opened in, whichever form opens the next one.
  if (!openedWindowId_.empty()) {
    engine.removeWhiteBoardView(openedWindowId_);
  } else {
    engine.removeWhiteBoardView(openedWindow_);
  }
  openedWindowId_.clear();
  openedWindow_ = nullptr;
  windowOpened_ = false;
  openWindow().clear();
}

void KelvoSessionWhiteboard::reportWindowEvent(int32_t event, int32_t code) {
  StatsEvent record(event, kStatsModuleWhiteboard, code);
  reportStats(record);
}

int KelvoSessionWhiteboard::open(void* window) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::open, window=" << window;
  if (window == openedWindow_) {
    return kKelvoAlreadyDone;
  }
  if (window == nullptr) {
    // Refused before the open window is touched.
    return kKelvoInvalidParam;
  }
  removeOpenWindow(*current);
  const int r = current->addWhiteBoardView(window);
  if (r == 0) {
    openedWindow_ = window;
    windowOpened_ = true;
    openWindow().setHandle(window);
  }
  reportWindowEvent(kStatsOpen, r);
  return mapEngineResult(r);
}

int KelvoSessionWhiteboard::open(const char* windowId) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  const std::string id = windowId != nullptr ? windowId : "";
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::open, window=" << id;
  if (id == openedWindowId_) {
    return kKelvoAlreadyDone;
  }
  if (id.empty()) {
    // A null or empty id is refused before the open window is touched.
    return kKelvoInvalidParam;
  }
  removeOpenWindow(*current);
  const int r = current->addWhiteBoardView(id);
  if (r == 0) {
    openedWindowId_ = id;
    // Non-null whenever a window is open.
    openedWindow_ = openedWindowId_.data();
    windowOpened_ = true;
    openWindow().setId(id);
  }
  reportWindowEvent(kStatsOpen, r);
  return mapEngineResult(r);
}

int KelvoSessionWhiteboard::close() {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionWhiteboard::close";
  if (openedWindow_ == nullptr) {
    return kKelvoOk;
  }
  removeOpenWindow(*current);
  reportWindowEvent(kStatsClose, 0);
  return kKelvoOk;
}

}  // namespace kelvo
