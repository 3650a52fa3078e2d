// Requests and their answers as one design: every request whose answer changes the session (join,
// leave, stop, subscribe, unsubscribe, refresh) is noted in the session's ledger with a new serial,
// which its tag carries; the tag comes back unchanged with the answer, and the answer is applied
// only when that serial is outstanding for its kind on its channel. Everything else (a late,
// duplicated or replayed answer, or one nobody asked for) is dropped with one warning line and
// never reaches the host, unless its kind takes it otherwise: a successful leave result that
// answers no leave is how the server ends the live session (KelvoSessionLeave.cpp). Noting,
// sending, settling and applying all happen on the sequence loop, so a host operation cannot come
// between an answer's match and its effect.
#include "common/KelvoLog.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionStates.h"
#include "signal/KelvoSignalHandler.h"

namespace kelvo {

int KelvoSessionBase::sendMatched(SignalRequestKind kind, const std::string& topic,
                                  const std::function<int(KelvoSignalHandler&, const SignalTag&)>& send,
                                  bool* refusedUnanswered) {
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr) {
    return kKelvoFailed;
  }
  SignalTag tag = requestTag();
  KelvoRequestLedger::Sent sent = requests_.open(kind, tag.channel, topic);
  tag.serial = sent.serial;
  publishState();
  const int result = send(*handler, tag);
  if (result != 0) {
    // Nothing went out, so no answer follows; the waits this request ended are back.
    const bool unanswered = requests_.refuse(std::move(sent));
    if (refusedUnanswered != nullptr) {
      *refusedUnanswered = unanswered;
    }
    publishState();
  }
  return result;
}

std::optional<int> KelvoSessionBase::takeAnswer(const char* entry, SignalRequestKind kind, const SignalAnswer& answer,
                                                const std::function<int()>& apply,
                                                const std::function<std::optional<int>()>& unmatched) {
  std::optional<int> result;
  runOnSequenceWaiting([&] {
    if (requests_.settle(kind, answer)) {
      result = apply();
      return 0;
    }
    if (unmatched) {
      result = unmatched();
    }
    if (!result) {
      KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::" << entry << " answers no outstanding "
                                 << signalRequestKindName(kind) << " (serial " << answer.serial << ", channel "
                                 << answer.channel << "), dropped [" << uniqueId_ << "]";
    }
    return 0;
  });
  return result;
}

std::optional<int> KelvoSessionBase::onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer,
                                                          bool success) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onSubscriptionResult " << signalRequestKindName(kind)
                          << ", succ: " << success << " [" << uniqueId_ << "]";
  return takeAnswer("onSubscriptionResult", kind, answer, [] { return static_cast<int>(kKelvoOk); });
}

void KelvoSessionBase::publishState() {
  sessionState_ = requests_.outstanding(SignalRequestKind::kStop) ? kSessionStopped : joinState_.load();
}

void KelvoSessionBase::setSessionState(int32_t state) {
  joinState_ = state;
  sessionState_ = state;
}

}  // namespace kelvo
