// The session operations that belong to no concern of their own: the window slots the session
// kinds implement (-10 here), the reserved slots, the session's ids and the view proxy. The other
// operations live in files by concern: KelvoSessionTools (tools, styles, undo, stamps),
// KelvoSessionZoom, KelvoSessionPages, KelvoSessionVision, KelvoSessionDocuments,
// KelvoSessionUser (user, role, local mode, view), KelvoSessionCommands and KelvoSessionOptions;
// join, leave, stop and the signalling results in KelvoSessionSignalResults.cpp.
#include "common/KelvoLog.h"
#include "proxy/KelvoRenderProxyImpl.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

int KelvoSessionBase::open(void*) { return kKelvoNotImplemented; }
int KelvoSessionBase::open(const char*) { return kKelvoNotImplemented; }
int KelvoSessionBase::close() { return kKelvoNotImplemented; }
int KelvoSessionBase::reserved42() { return kKelvoUnsupported; }
int KelvoSessionBase::reserved43() { return kKelvoUnsupported; }
int KelvoSessionBase::reserved44() { return kKelvoOk; }

const char* KelvoSessionBase::getSessionId() { return uniqueId_.c_str(); }
const char* KelvoSessionBase::getChannelId() { return channelId_.text(); }

int KelvoSessionBase::setViewProxy(IKelvoViewProxy* proxy) {
  if (viewProxyImpl_ == nullptr) {
    return kKelvoNoEngine;
  }
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::setViewProxy " << static_cast<const void*>(proxy) << " ["
                          << uniqueId_ << "]";
  viewProxyImpl_->setViewProxy(proxy);
  return kKelvoOk;
}

}  // namespace kelvo
