// The signalling results both session kinds pass to their host in the same way, through the kind's
// notification delivery (its callback interface derives from IKelvoSessionCallback). Texts are
// copied into the hand-over, so nothing the host receives points into the session's shared state.
#pragma once

#include "common/KelvoLog.h"
#include "session/KelvoNotificationDelivery.h"

#include <zorviwhiteboard/IKelvoCallbacks.h>
#include <zorviwhiteboard/KelvoTypes.h>

#include <string>

namespace kelvo {

template <class Callback>
void tellJoinResult(KelvoNotificationDelivery<Callback>& delivery, bool success) {
  const int32_t result = success ? kKelvoOk : kKelvoFailed;
  delivery.deliver([result](Callback& host) { host.onJoinResult(result); });
}

template <class Callback>
void tellLeaveResult(KelvoNotificationDelivery<Callback>& delivery, bool success) {
  const int32_t result = success ? kKelvoOk : kKelvoFailed;
  delivery.deliver([result](Callback& host) { host.onLeaveResult(result); });
}

template <class Callback>
void tellException(KelvoNotificationDelivery<Callback>& delivery, const SignalException* exception) {
  if (exception == nullptr) {
    return;
  }
  delivery.deliver([code = std::string(kelvoTextOr(exception->code, "")),
                    reason = std::string(kelvoTextOr(exception->reason, ""))](Callback& host) {
    const SignalException copy{code.c_str(), reason.c_str()};
    host.onException(&copy);
  });
}

template <class Callback>
void tellCommand(KelvoNotificationDelivery<Callback>& delivery, const std::string& from, const std::string& cmd,
                 const std::string& data) {
  delivery.deliver([from, cmd, data](Callback& host) {
    host.onCmdRecv(from.c_str(), cmd.c_str(), cmd.size(), data.c_str(), data.size());
  });
}

}  // namespace kelvo
