// Local mode and the engine view of a session (the user and the role are request fields:
// KelvoSessionRequestFields.cpp).
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"
#include "views/OrvaneNodeViewHost.h"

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
  if (engine() != nullptr) {
    uint8_t flag = localMode ? 1 : 0;
    engine()->setOption(kOptionEnableOfflineMode, &flag, sizeof(flag));
  }
  return kKelvoOk;
}

KelvoView* KelvoSessionBase::createView(void* container, bool flag) {
  if (view_ != nullptr) {
    return nullptr;
  }
  view_ = createOrvaneWhiteboardView(container, flag, true);
  if (view_ == nullptr) {
    return nullptr;
  }
  const auto* head = reinterpret_cast<const ViewRecordHead*>(view_);
  kelvoView_ = KelvoView{head->container, head->reserved};
  return &kelvoView_;
}

KelvoView* KelvoSessionBase::getView() { return &kelvoView_; }

int KelvoSessionBase::destroyView() {
  destroyOrvaneWhiteboardView(view_);
  kelvoView_ = KelvoView{nullptr, nullptr};
  return kKelvoOk;
}

}  // namespace kelvo
