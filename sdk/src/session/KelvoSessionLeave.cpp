// Leaving and stopping, and their answers; all on the sequence loop. A leave request ends the wait
// for every request sent before it (their answers are dropped from then on); a leave without a
// request ends every wait. The answers of leave and stop are applied only when they answer the
// outstanding request of their kind (KelvoSessionAnswers.cpp): an old stop's answer cannot close
// the board of a later join, and a stop the service refuses closes nothing.
//
// The server ends a session (a participant removed, a meeting its host ended, a channel shut) with
// a successful leave result that answers no leave request: it is applied when it names the live
// session (namesLiveSession), as a leave answer is, and it also ends every wait, so the live join's
// answer arriving later is dropped. Anything older or made up is dropped as any stray answer is: a
// result whose join a later join or leave superseded, one for another channel, one after the
// session left, one with a serial beyond the last this session sent. A stop result that answers no
// stop is always dropped: a stray one must not close a board.
#include "codes/KelvoClock.h"
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "input/IOrvaneWbExternalController.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionStates.h"
#include "signal/KelvoSignalHandler.h"
#include "stats/OrvaneStatsEvent.h"
#include "stats/SessionTimeStatsEvents.h"

#include <optional>
#include <utility>

namespace kelvo {

namespace {

constexpr int32_t kLeaveWithRequest = 0;
constexpr int32_t kLeaveWithoutRequest = 1;

OrvaneDrawingStats drawingStatsFrom(const OrvaneWbExternalControllerStats& from) {
  OrvaneDrawingStats to;
  to.drawCounts.insert(from.drawn.begin(), from.drawn.end());
  to.removeCounts.insert(from.removed.begin(), from.removed.end());
  to.pathDurationSum = from.pathDurationMs;
  to.pathPointSum = from.pathPoints;
  to.pathCount = from.pathCount;
  to.pathMinDuration = from.minPathDurationMs;
  to.pathMaxDuration = from.maxPathDurationMs;
  to.pathMinPoints = from.minPathPoints;
  to.pathMaxPoints = from.maxPathPoints;
  to.textLengthSum = from.textLength;
  to.textCount = from.textCount;
  to.textMinLength = from.minTextLength;
  to.textMaxLength = from.maxTextLength;
  to.undoCount = from.undoStats.undoCount;
  to.redoCount = from.undoStats.redoCount;
  to.undoDepth = from.undoStats.undoDepth;
  to.redoDepth = from.undoStats.redoDepth;
  return to;
}

}  // namespace

int KelvoSessionBase::leave(int32_t reason) {
  return runOnSequenceWaiting([this, reason] { return leaveOnSequence(reason); });
}

int KelvoSessionBase::leaveOnSequence(int32_t reason) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::leave reason: " << reason << ", sessionState_: " << sessionState_
                          << " [" << uniqueId_ << "]";
  int result = kKelvoOk;
  if (reason == kLeaveWithoutRequest) {
    requests_.endAll();
    engineJoined_ = false;
    if (IOrvaneWbEngine* current = engine()) {
      current->onWhiteboardLeft(0);
    }
    setJoinState(kSessionIdle);
  } else if (reason == kLeaveWithRequest) {
    result = sendLeaveRequest();
  }
  if (joinTimeMs_ != 0) {
    LeaveStatsEvent record(statsModule(), 0);
    record.startMs = joinTimeMs_;
    record.endMs = nowSteadyMs();
    reportStats(record);
    reportDrawSummary();
  }
  if (isTavrix_) {
    needRecreateEngine_ = true;
  }
  return result;
}

int KelvoSessionBase::sendLeaveRequest() {
  if (signalHandler() == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::leave error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  // Idle before the request goes out (a channel may answer inside the call); back as it was when
  // the channel refuses it.
  const int32_t before = joinState_.exchange(kSessionIdle);
  bool refusedUnanswered = false;
  const int sent = sendMatched(
      SignalRequestKind::kLeave, "", [](KelvoSignalHandler& handler, const SignalTag& tag) { return handler.leave(tag, 0); },
      &refusedUnanswered);
  if (sent != 0) {
    if (refusedUnanswered) {
      joinState_ = before;
    }
    publishState();
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::leave refused: " << sent << " [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  publishState();
  return kKelvoOk;
}

void KelvoSessionBase::reportDrawSummary() {
  IOrvaneWbExternalController* input = inputController();
  OrvaneWbExternalControllerStats stats;
  if (input != nullptr) {
    input->getStats(stats, true);
  }
  OrvaneStatsEvent record(statsModule(), 0, drawingStatsFrom(stats));
  if (!record.attrJson().empty()) {
    reportStats(record);
  }
}

std::optional<int> KelvoSessionBase::onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onLeaveResult reason: " << reason << ", succ: " << success << " ["
                          << uniqueId_ << "]";
  return takeAnswer(
      "onLeaveResult", SignalRequestKind::kLeave, answer,
      [this, success, reason] { return success ? applyLeft(reason) : kKelvoFailed; },
      [this, success, reason, &answer]() -> std::optional<int> {
        if (!success || !namesLiveSession(answer)) {
          return std::nullopt;
        }
        KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onLeaveResult the server ended the session (serial "
                                << answer.serial << ", channel " << answer.channel << ") [" << uniqueId_ << "]";
        requests_.endAll();
        return applyLeft(reason);
      });
}

bool KelvoSessionBase::namesLiveSession(const SignalAnswer& answer) {
  const int32_t join = joinState_;
  if (join != kSessionJoining && join != kSessionJoined) {
    return false;
  }
  return answer.channel == requestTag().channel && (answer.serial == 0 || requests_.inCurrentEra(answer.serial));
}

int KelvoSessionBase::applyLeft(int32_t reason) {
  joinState_ = kSessionIdle;
  engineJoined_ = false;
  publishState();
  if (isTavrix_) {
    needRecreateEngine_ = true;
  }
  IOrvaneWbEngine* current = engine();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  return mapEngineResult(current->onWhiteboardLeft(reason));
}

int KelvoSessionBase::stop() {
  return runOnSequenceWaiting([this] { return stopOnSequence(); });
}

int KelvoSessionBase::stopOnSequence() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::stop, sessionState_: " << sessionState_ << " [" << uniqueId_ << "]";
  if (signalHandler() == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::stop error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  // Stopped from the moment the request goes out until its answer (or a leave) ends the wait.
  const int result =
      sendMatched(SignalRequestKind::kStop, "", [](KelvoSignalHandler& handler, const SignalTag& tag) { return handler.stop(tag); });
  publishState();
  return result;
}

std::optional<int> KelvoSessionBase::onStopResult(const SignalAnswer& answer, bool success) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onStopResult succ: " << success << " [" << uniqueId_ << "]";
  return takeAnswer("onStopResult", SignalRequestKind::kStop, answer, [this, success] {
    if (!success) {
      publishState();  // no longer stopped; nothing else changes
      return static_cast<int>(kKelvoFailed);
    }
    // The service ended the session for everyone: the board closes and the session leaves. A stop
    // is not a leave the host asked for, so the host is not told.
    closeOpenWindow();
    return applyLeft(0);
  });
}

}  // namespace kelvo
