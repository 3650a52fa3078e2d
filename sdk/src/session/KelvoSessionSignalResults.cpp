// The adaptor's results and deliveries that the base session only acknowledges: the clear result
// (the kinds tell the host), exceptions, user information and commands (the kinds handle them).
#include "session/KelvoSessionBase.h"

namespace kelvo {

int KelvoSessionBase::onClearResult(bool, int32_t) { return kKelvoOk; }
void KelvoSessionBase::onException(const SignalException*) {}
int KelvoSessionBase::onUserInfoUpdate(std::vector<KelvoUserInfo>) { return kKelvoOk; }
int KelvoSessionBase::onCmdRecv(const std::string&, const std::string&, const std::string&) { return kKelvoOk; }
int KelvoSessionBase::onSendCmdResult(const std::string&, bool) { return kKelvoNotImplemented; }

}  // namespace kelvo
