// Joining a channel: the join request with the session's subscriptions (the engine re-created
// first where "tavrix" asks for it), the join answer, and the subscription request of a role
// change. All of it runs on the sequence loop. The join request carries a serial in its tag; its
// answer is applied only while that join is the one outstanding (KelvoSessionAnswers.cpp), so a
// late, duplicated or replayed answer cannot mark the session joined with another participant id.
#include "codes/KelvoClock.h"
#include "codes/KelvoResultMapping.h"
#include "codes/KelvoTextChecks.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSubscriptions.h"
#include "signal/KelvoSignalHandler.h"
#include "stats/SessionTimeStatsEvents.h"
#include "stats/StatsNames.h"

namespace kelvo {

int KelvoSessionBase::join(const char* channelId, bool rejoin) {
  // The channel id goes into every request's tag and statistics record: checked here, once.
  if (!isUtf8Text(channelId)) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::join refused, the channel id is not UTF-8 [" << uniqueId_ << "]";
    return kKelvoInvalidParam;
  }
  // The caller's text stays valid while it waits for the sequence loop.
  return runOnSequenceWaiting([this, channelId, rejoin] { return joinOnSequence(channelId, rejoin); });
}

int KelvoSessionBase::joinOnSequence(const char* channelId, bool rejoin) {
  const int32_t state = sessionState_;
  if (state != kSessionIdle) {
    KELVO_LOG(LS_WARNING) << "current state is : " << state << ", skip when not IDLE!";
    return kKelvoFailed;
  }
  joinTimeMs_ = nowSteadyMs();
  const int result = doJoin(channelId, rejoin);
  StatsEvent record(kStatsJoin, statsModule(), result);
  reportStats(record);
  return result;
}

int KelvoSessionBase::doJoin(const char* channelId, bool rejoin) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::doJoin channelId: " << (channelId != nullptr ? channelId : "(null)")
                          << ", rejoin: " << rejoin << " [" << uniqueId_ << "]";
  const std::string channel = channelId != nullptr ? channelId : "";
  warnOnSharedChannel(channel);
  setJoinedChannel(channel);
  // The engine still joined from before (its leave was never answered, or the answer came after
  // this join ended the wait for it) leaves now: it must not go on sending as the old participant.
  if (engineJoined_) {
    engineJoined_ = false;
    if (IOrvaneWbEngine* current = engine()) {
      current->onWhiteboardLeft(0);
    }
  }
  if (isTavrix_ && !rejoin && needRecreateEngine_) {
    recreateEngineForJoin();
  }
  if (signalHandler() == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::doJoin error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  if (type_ != kWhiteboardSessionType) {
    joiningRoleType_ = roleType_;
  }
  const std::string types = typeListText(subscriptionTypes(type_, roleType_));
  // Joining before the request goes out: a channel that answers inside the call finds the join
  // outstanding, and its answer stays.
  setJoinState(kSessionJoining);
  bool refusedUnanswered = false;
  const int result = sendMatched(
      SignalRequestKind::kJoin, "",
      [&types](KelvoSignalHandler& handler, const SignalTag& tag) { return handler.join(tag, types, ""); },
      &refusedUnanswered);
  if (refusedUnanswered) {
    setJoinState(kSessionIdle);
  }
  return result;
}

void KelvoSessionBase::warnOnSharedChannel(const std::string& channel) {
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    return;
  }
  std::string identity;
  const int32_t kind = handler->findTypeByChannel(channel, identity);
  const int32_t ownKind = type_ == kAnnotationSessionType ? kSignalTagAnnotation : kSignalTagWhiteboard;
  if (kind < 0 || (kind == ownKind && identity == uniqueId_)) {
    return;
  }
  // Pushes are routed by channel alone, so only one of the two objects will receive them.
  KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::doJoin channel " << channel << " is already joined by the "
                             << (kind == kSignalTagAnnotation ? "annotation " : "whiteboard ") << identity
                             << " of this SDK engine; its pushes reach only one of them, annotations first ["
                             << uniqueId_ << "]";
}

std::optional<int> KelvoSessionBase::onJoinResult(const SignalAnswer& answer, bool success,
                                                  const std::string& participantId) {
  return takeAnswer("onJoinResult", SignalRequestKind::kJoin, answer, [this, success, answer, participantId] {
    return applyJoinResult(success, answer.channel, participantId);
  });
}

int KelvoSessionBase::applyJoinResult(bool success, const std::string& channelId, const std::string& participantId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onJoinResult : " << success << ", channelId : " << channelId
                          << ", participantId : " << participantId << " [" << uniqueId_ << "]";
  JoinResultStatsEvent record(statsModule(), success ? 0 : -1);
  record.startMs = joinTimeMs_;
  record.endMs = nowSteadyMs();
  reportStats(record);
  if (!success) {
    setJoinState(kSessionIdle);
    return kKelvoFailed;
  }
  setJoinState(kSessionJoined);
  setParticipantId(participantId);
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onJoinResult role joining : " << joiningRoleType_
                          << ", role : " << roleType_ << " [" << uniqueId_ << "]";
  if (type_ != kWhiteboardSessionType && joiningRoleType_ != roleType_) {
    sendSubscriptionChange(joiningRoleType_, roleType_, true);
  }
  IOrvaneWbEngine* current = engine();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  engineJoined_ = true;
  return mapEngineResult(current->onWhiteboardJoined(channelId, participantId));
}

void KelvoSessionBase::sendSubscriptionChange(int32_t oldRole, int32_t newRole, bool report) {
  const KelvoSubscriptionChange change = subscriptionChange(oldRole, newRole);
  KelvoSignalHandler* handler = signalHandler();
  if (change.request == KelvoSubscriptionChange::Request::kNone || handler == nullptr) {
    return;
  }
  const bool subscribe = change.request == KelvoSubscriptionChange::Request::kSubscribe;
  const std::string types = typeListText(change.types);
  const int result = sendMatched(subscribe ? SignalRequestKind::kSubscribe : SignalRequestKind::kUnsubscribe, "",
                                 [subscribe, &types](KelvoSignalHandler& handler, const SignalTag& tag) {
                                   return subscribe ? handler.subscribe(tag, types) : handler.unsubscribe(tag, types);
                                 });
  if (report) {
    StatsEvent record(subscribe ? kStatsSub : kStatsUnsub, statsModule(), result);
    reportStats(record);
  }
}

}  // namespace kelvo
