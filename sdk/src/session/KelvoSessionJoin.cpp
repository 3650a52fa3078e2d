// Joining a channel: the join request with the session's subscriptions (the engine re-created
// first where "tavrix" asks for it), the join result, and the subscription request of a role
// change. All of it runs on the sequence loop. Each join request is noted with its serial and
// channel until its result comes back; a result that answers an earlier join than the last one
// sent is stale and ignored. Results come back in request order, so a leave or stop result ends
// the wait for the joins sent before that request, and a leave without a request ends the wait
// for all of them (a join the service never answered must not take the next join's result).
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
  if (isTavrix_ && !rejoin && needRecreateEngine_) {
    recreateEngineForJoin();
  }
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::doJoin error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  if (type_ != kWhiteboardSessionType) {
    joiningRoleType_ = roleType_;
  }
  const std::string types = typeListText(subscriptionTypes(type_, roleType_));
  // Joining before the request goes out: a channel that answers inside the call finds the
  // session joining, and its result stays.
  sessionState_ = kSessionJoining;
  const uint64_t serial = ++joinSerial_;
  noteJoinSent(serial, channel);
  const int result = handler->join(requestTag(), types, "");
  if (result != 0) {
    forgetJoin(serial);  // no result follows a refused request
    int32_t joining = kSessionJoining;
    sessionState_.compare_exchange_strong(joining, kSessionIdle);
  }
  return result;
}

void KelvoSessionBase::noteJoinSent(uint64_t serial, const std::string& channel) {
  // A join the service never answers stays here; only the most recent ones are kept.
  constexpr size_t kKeptJoins = 16;
  if (outstandingJoins_.size() == kKeptJoins) {
    outstandingJoins_.pop_front();
  }
  outstandingJoins_.push_back({serial, channel});
}

void KelvoSessionBase::forgetJoin(uint64_t serial) {
  for (auto it = outstandingJoins_.begin(); it != outstandingJoins_.end(); ++it) {
    if (it->serial == serial) {
      outstandingJoins_.erase(it);
      return;
    }
  }
}

void KelvoSessionBase::forgetJoinsUpTo(uint64_t serial) {
  while (!outstandingJoins_.empty() && outstandingJoins_.front().serial <= serial) {
    outstandingJoins_.pop_front();
  }
}

std::optional<uint64_t> KelvoSessionBase::takeAnsweredJoin(const std::string& channel) {
  // Results come back in the order their joins went out: the oldest join on the channel.
  for (auto it = outstandingJoins_.begin(); it != outstandingJoins_.end(); ++it) {
    if (it->channel == channel) {
      const uint64_t serial = it->serial;
      outstandingJoins_.erase(it);
      return serial;
    }
  }
  return std::nullopt;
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

int KelvoSessionBase::onJoinResult(bool success, const std::string& channelId, const std::string& participantId) {
  return runOnSequenceWaiting(
      [this, success, channelId, participantId] { return applyJoinResult(success, channelId, participantId); });
}

int KelvoSessionBase::applyJoinResult(bool success, const std::string& channelId, const std::string& participantId) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onJoinResult : " << success << ", channelId : " << channelId
                          << ", participantId : " << participantId << " [" << uniqueId_ << "]";
  // The result of a join that a newer join has replaced (join, leave, join again) is stale: taken,
  // it would mark the session joined on the old channel with the old participant id, and the
  // newer join's own result would then be skipped.
  const std::optional<uint64_t> answered = takeAnsweredJoin(channelId);
  if (answered && *answered != joinSerial_) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::onJoinResult stale, it answers an earlier join, ignored ["
                               << uniqueId_ << "]";
    return kKelvoOk;
  }
  if (channelId == requestTag().channel && sessionState_ == kSessionJoined) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onJoinResult had joined, skip [" << uniqueId_ << "]";
    return kKelvoOk;
  }
  // An idle session has no join outstanding (it never joined, left, or its join was refused): a
  // result now is stale or made up. Taking it would mark the session joined while the service
  // does not count it as a participant, so it would never be pushed anything, and its own next
  // join would be refused.
  if (sessionState_ == kSessionIdle) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::onJoinResult while idle, no join outstanding, skip ["
                               << uniqueId_ << "]";
    return kKelvoOk;
  }
  JoinResultStatsEvent record(statsModule(), success ? 0 : -1);
  record.startMs = joinTimeMs_;
  record.endMs = nowSteadyMs();
  reportStats(record);
  if (!success) {
    sessionState_ = kSessionIdle;
    return kKelvoFailed;
  }
  sessionState_ = kSessionJoined;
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
  const int result = subscribe ? handler->subscribe(requestTag(), types) : handler->unsubscribe(requestTag(), types);
  if (report) {
    StatsEvent record(subscribe ? kStatsSub : kStatsUnsub, statsModule(), result);
    reportStats(record);
  }
}

}  // namespace kelvo
