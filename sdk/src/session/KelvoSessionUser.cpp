// The local user, the role, local mode and the engine view of a session.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"
#include "views/OrvaneNodeViewHost.h"

namespace kelvo {

namespace {
constexpr int32_t kJoinedState = 2;

std::string textOf(const char* text) { return text != nullptr ? text : ""; }

// The view record begins with the container and a reserved pointer.
struct ViewRecordHead {
  void* container;
  void* reserved;
};
}  // namespace

int KelvoSessionBase::setUserInfo(KelvoUserParam user) {
  appId_ = textOf(user.appId);
  userId_ = textOf(user.userId);
  userName_ = textOf(user.userName);
  if (engine_ != nullptr) {
    engine_->setUserName(orvane::UserID{userId_, appId_}, userName_.c_str());
  }
  return kKelvoOk;
}

int KelvoSessionBase::setRoleType(int32_t role) {
  return runOnSequenceWaiting([this, role] {
    if (engine_ == nullptr) {
      return static_cast<int>(kKelvoNoEngine);
    }
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setRoleType roleType: " << role << " [" << uniqueId_ << "]";
    int32_t value = role;
    if (engine_->setOption(kOptionUserRole, &value, sizeof(value)) != 0) {
      return static_cast<int>(kKelvoFailed);
    }
    const int32_t old = roleType_;
    roleType_ = role;
    if (sessionState_ == kJoinedState && old != role) {
      onRoleChanged(old, role);
    }
    return static_cast<int>(kKelvoOk);
  });
}

bool KelvoSessionBase::isLocalMode() { return localMode_; }

int KelvoSessionBase::setLocalMode(bool localMode) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setLocalMode, localMode: " << localMode << " [" << uniqueId_ << "]";
  localMode_ = localMode;
  optionMemory_.rememberLocalMode(localMode);
  if (engine_ != nullptr) {
    uint8_t flag = localMode ? 1 : 0;
    engine_->setOption(kOptionEnableOfflineMode, &flag, sizeof(flag));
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
