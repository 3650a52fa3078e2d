// Joining, leaving and stopping, and the results and pushes the signalling adaptor hands in, as a
// session answers while its requests cannot be sent: join gives -1 (as without a signalling
// adaptor), leave and stop 0, the results that need the session's state -1, the rest what the
// session kinds give (0, or -10 for a command result). join, leave, stop and the join, leave and
// sequence results run on the sequence loop, so a caller on another thread waits for them there.
#include "common/KelvoLog.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

int KelvoSessionBase::join(const char* channelId, bool rejoin) {
  return runOnSequenceWaiting([this, channelId, rejoin] { return doJoin(channelId, rejoin); });
}

int KelvoSessionBase::doJoin(const char* channelId, bool rejoin) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::doJoin channelId: " << (channelId != nullptr ? channelId : "(null)")
                          << ", rejoin: " << rejoin << " [" << uniqueId_ << "]";
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::doJoin error: no signalchannel [" << uniqueId_ << "]";
  return kKelvoFailed;
}

int KelvoSessionBase::leave(int32_t) {
  return runOnSequenceWaiting([] { return static_cast<int>(kKelvoOk); });
}

int KelvoSessionBase::stop() {
  return runOnSequenceWaiting([] { return static_cast<int>(kKelvoOk); });
}

int KelvoSessionBase::onJoinResult(bool, const std::string&, const std::string&) {
  return runOnSequenceWaiting([] { return static_cast<int>(kKelvoFailed); });
}

int KelvoSessionBase::onLeaveResult(bool, int32_t) {
  return runOnSequenceWaiting([] { return static_cast<int>(kKelvoFailed); });
}

int KelvoSessionBase::onClearResult(bool, int32_t) { return kKelvoOk; }
void KelvoSessionBase::onException(const SignalException*) {}
int KelvoSessionBase::onStopResult(bool success) { return onLeaveResult(success, 0); }
int KelvoSessionBase::onUserInfoUpdate(std::vector<KelvoUserInfo>) { return kKelvoOk; }
int KelvoSessionBase::onCmdRecv(const std::string&, const std::string&, const std::string&) { return kKelvoOk; }
int KelvoSessionBase::onSendCmdResult(const std::string&, bool) { return kKelvoNotImplemented; }

}  // namespace kelvo
