// Local mode and the engine view of a session (the user and the role are request fields:
// KelvoSessionRequestFields.cpp).
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"
#include "views/OrvaneNodeViewHost.h"

#include <utility>

namespace kelvo {

namespace {
// The view record begins with the container and a reserved pointer.
struct ViewRecordHead {
  void* container;
  void* reserved;
};
}  // namespace

bool KelvoSessionBase::isLocalMode() { return localMode_; }

int KelvoSessionBase::setLocalMode(bool localMode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setLocalMode, localMode: " << localMode << " [" << uniqueId_ << "]";
  localMode_ = localMode;
  optionMemory_.rememberLocalMode(localMode);
  if (const KelvoEngineSlot::EngineRef current = engineRef()) {
    uint8_t flag = localMode ? 1 : 0;
    current->setOption(kOptionEnableOfflineMode, &flag, sizeof(flag));
  }
  return kKelvoOk;
}

KelvoView* KelvoSessionBase::createView(void* container, bool flag) {
  {
    // A second view, also one another thread is making, is refused.
    std::lock_guard<std::mutex> lock(viewMutex_);
    if (view_ != nullptr || viewPending_) {
      return nullptr;
    }
    viewPending_ = true;
  }
  OrvaneWhiteboardView* made = createOrvaneWhiteboardView(container, flag, true);
  std::lock_guard<std::mutex> lock(viewMutex_);
  viewPending_ = false;
  if (made == nullptr) {
    return nullptr;
  }
  view_ = made;
  const auto* head = reinterpret_cast<const ViewRecordHead*>(made);
  kelvoView_ = KelvoView{head->container, head->reserved};
  return &kelvoView_;
}

KelvoView* KelvoSessionBase::getView() { return &kelvoView_; }

int KelvoSessionBase::destroyView() {
  OrvaneWhiteboardView* view = nullptr;
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    std::swap(view, view_);
    kelvoView_ = KelvoView{nullptr, nullptr};
  }
  destroyOrvaneWhiteboardView(view);
  return kKelvoOk;
}

}  // namespace kelvo
