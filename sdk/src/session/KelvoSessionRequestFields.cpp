// The fields a request carries (channel, participant) and the user the engine is given. The
// sequence loop writes them and the engine's work thread and host threads read them, so they are
// copied under the session's request lock, which is never held while anything is called.
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionStates.h"
#include "stats/StatsNames.h"

namespace kelvo {

namespace {

constexpr int32_t kLowestRole = 0;
constexpr int32_t kHighestRole = 2;

std::string textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

SignalTag KelvoSessionBase::requestTag() {
  SignalTag tag;
  tag.type = type_ == kAnnotationSessionType ? kSignalTagAnnotation : kSignalTagWhiteboard;
  tag.identity = uniqueId_;
  std::lock_guard<std::mutex> lock(requestMutex_);
  tag.channel = requestChannel_;
  tag.pid = participantId_;
  return tag;
}

void KelvoSessionBase::setJoinedChannel(const std::string& channelId) {
  channelId_.set(channelId);
  std::lock_guard<std::mutex> lock(requestMutex_);
  requestChannel_ = channelId;
}

void KelvoSessionBase::setParticipantId(const std::string& participantId) {
  std::lock_guard<std::mutex> lock(requestMutex_);
  participantId_ = participantId;
}

KelvoSessionBase::UserFields KelvoSessionBase::userFields() {
  std::lock_guard<std::mutex> lock(requestMutex_);
  return UserFields{appId_, userId_, userName_};
}

int KelvoSessionBase::setUserInfo(KelvoUserParam user) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setUserInfo [" << uniqueId_ << "]";
  // The ids and the name go into the engine's messages and the clear lists as JSON text.
  if (!isUtf8Text(user.appId) || !isUtf8Text(user.userId) || !isUtf8Text(user.userName)) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::setUserInfo refused, a text is not UTF-8 [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  UserFields fields{textOrEmpty(user.appId), textOrEmpty(user.userId), textOrEmpty(user.userName)};
  {
    std::lock_guard<std::mutex> lock(requestMutex_);
    appId_ = fields.appId;
    userId_ = fields.userId;
    userName_ = fields.userName;
  }
  if (const KelvoEngineSlot::EngineRef current = engineRef()) {
    current->setUserName(orvane::UserID{fields.userId, fields.appId}, fields.userName.c_str());
  }
  return kKelvoOk;
}

int KelvoSessionBase::setRoleType(int32_t role) {
  return runOnSequenceWaiting([this, role] {
    IOrvaneWbEngine* current = engine();
    if (current == nullptr) {
      return static_cast<int>(kKelvoNoEngine);
    }
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setRoleType roleType: " << role << " [" << uniqueId_ << "]";
    int32_t value = role;
    if (current->setOption(kOptionUserRole, &value, sizeof(value)) != 0) {
      return static_cast<int>(kKelvoFailed);
    }
    const int32_t old = roleType_;
    roleType_ = role;
    // A role the engine has no name for changes no subscription.
    const bool known = role >= kLowestRole && role <= kHighestRole;
    if (known && sessionState_ == kSessionJoined && type_ != kWhiteboardSessionType && old != role) {
      sendSubscriptionChange(old, role, false);
    }
    return static_cast<int>(kKelvoOk);
  });
}

int32_t KelvoSessionBase::statsModule() const {
  switch (type_) {
    case kWhiteboardSessionType:
      return kStatsModuleWhiteboard;
    case kAnnotationSessionType:
      return kStatsModuleAnnotation;
    default:
      return 0;  // "unknown_module"
  }
}

void KelvoSessionBase::reportStats(StatsEvent& record) { stats_.report(requestTag().channel, record); }

}  // namespace kelvo
