// Sequence numbers on the sequence loop: bases and pushes recorded per message type, and the
// periodic check that asks for a refresh of every type with a gap. Only the types the session
// takes messages of are tracked: the numbers of any other type are dropped before they reach the
// loop, so a server naming unknown types costs no refresh. A snapshot's numbers come with the
// serial of the answer that carried them and are dropped once a join or leave has ended the wait
// for that answer's request. Each refresh carries a serial; its answer is matched by it.
#include "common/KelvoLog.h"
#include "session/KelvoMessageTypeMaps.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSubscriptions.h"
#include "signal/KelvoSignalHandler.h"

namespace kelvo {

int KelvoSessionBase::updateSequence(const std::string& messageType, int64_t sequence, int32_t kind,
                                     uint64_t answerSerial) {
  if (!messageKindFromType(messageType)) {
    KELVO_LOG_THIS(LS_DEBUG) << "KelvoSessionBase::updateSequence, not a message type, dropped [" << uniqueId_
                             << "]";
    return kKelvoOk;
  }
  return runOnSequenceWaiting([this, messageType, sequence, kind, answerSerial] {
    if (!requests_.isCurrent(answerSerial)) {
      KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::updateSequence of an answer a later join or leave ended "
                                 << "(serial " << answerSerial << "), dropped [" << uniqueId_ << "]";
      return static_cast<int>(kKelvoOk);
    }
    sequences_.update(messageType, sequence, kind);
    return static_cast<int>(kKelvoOk);
  });
}

void KelvoSessionBase::checkSequenceState() {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::checkSequenceState " << sequences_.typeCount() << " [" << uniqueId_
                          << "]";
  for (const std::string& type : sequences_.typesWithGap()) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::checkSequenceState do refresh : " << type << " [" << uniqueId_
                            << "]";
    const std::string types = typeListText({type});
    sendMatched(SignalRequestKind::kRefresh, type, [&types](KelvoSignalHandler& handler, const SignalTag& tag) {
      return handler.refreshSubscription(tag, types);
    });
  }
}

}  // namespace kelvo
