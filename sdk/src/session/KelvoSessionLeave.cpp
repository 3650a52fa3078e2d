// Leaving and stopping, and the leave result; all on the sequence loop. A leave or stop request
// notes which join it followed, so its result arriving after a newer join was sent is stale and
// is ignored instead of resetting that join. A leave result with no request outstanding (the
// service ending the session) is applied. A stop result is applied only as the answer to this
// session's own stop request: one nobody asked for would close the window and end the session
// without the host being told.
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
    forgetJoinsUpTo(joinSerial_);
    if (IOrvaneWbEngine* current = engine()) {
      current->onWhiteboardLeft(0);
    }
    sessionState_ = kSessionIdle;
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
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::leave error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  pendingLeaveAtJoin_ = joinSerial_;
  const int sent = handler->leave(requestTag(), 0);
  if (sent != 0) {
    pendingLeaveAtJoin_.reset();  // no result follows a refused request
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::leave refused: " << sent << " [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  sessionState_ = kSessionIdle;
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

int KelvoSessionBase::onLeaveResult(bool success, int32_t reason) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onLeaveResult reason: " << reason << ", succ: " << success << " ["
                          << uniqueId_ << "]";
  return runOnSequenceWaiting([this, success, reason] { return applyLeaveResult(success, reason); });
}

int KelvoSessionBase::applyLeaveResult(bool success, int32_t reason) {
  const std::optional<uint64_t> pending = std::exchange(pendingLeaveAtJoin_, std::nullopt);
  if (pending) {
    forgetJoinsUpTo(*pending);  // their results came before this one, or never come
  }
  if (!success) {
    return kKelvoFailed;
  }
  if (pending && *pending != joinSerial_) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::onLeaveResult stale, a newer join was sent, ignored ["
                               << uniqueId_ << "]";
    return kKelvoOk;
  }
  sessionState_ = kSessionIdle;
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
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    KELVO_LOG_THIS(LS_ERROR) << "KelvoSessionBase::stop error: no signalchannel [" << uniqueId_ << "]";
    return kKelvoFailed;
  }
  pendingLeaveAtJoin_ = joinSerial_;
  stopOutstanding_ = true;  // before the request: its result may come inside the call
  const int32_t before = sessionState_.exchange(kSessionStopped);
  const int result = handler->stop(requestTag());
  if (result != 0) {
    pendingLeaveAtJoin_.reset();
    stopOutstanding_ = false;
    int32_t stopped = kSessionStopped;
    sessionState_.compare_exchange_strong(stopped, before);
  }
  return result;
}

bool KelvoSessionBase::acceptStopResult() {
  const int outstanding = runOnSequenceWaiting([this] { return std::exchange(stopOutstanding_, false) ? 1 : 0; });
  if (outstanding != 1) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::onStopResult answers no stop request, dropped [" << uniqueId_
                               << "]";
    return false;
  }
  return true;
}

}  // namespace kelvo
