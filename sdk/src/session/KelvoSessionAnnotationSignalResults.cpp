// Signalling results of the annotation that reach its host. The base's handling of a join or
// leave answer runs first; then the host is told through the notification delivery of an answer
// the base took. Clear results are not looked at (the board clears from the clear push).
#include "session/KelvoHostSignalResults.h"
#include "session/KelvoSessionAnnotation.h"

#include <memory>
#include <string>
#include <vector>

namespace kelvo {

std::optional<int> KelvoSessionAnnotation::onJoinResult(const SignalAnswer& answer, bool success,
                                                        const std::string& participantId) {
  const std::optional<int> r = KelvoSessionBase::onJoinResult(answer, success, participantId);
  if (r) {
    tellJoinResult(delivery_, success);
  }
  return r;
}

std::optional<int> KelvoSessionAnnotation::onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) {
  const std::optional<int> r = KelvoSessionBase::onLeaveResult(answer, success, reason);
  if (r) {
    tellLeaveResult(delivery_, success);
  }
  return r;
}

int KelvoSessionAnnotation::onClearResult(bool, int32_t) { return kKelvoOk; }

void KelvoSessionAnnotation::onException(const SignalException* exception) { tellException(delivery_, exception); }

int KelvoSessionAnnotation::onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) {
  tellCommand(delivery_, from, cmd, data);
  return kKelvoOk;
}

int KelvoSessionAnnotation::onSendCmdResult(const std::string&, bool) { return kKelvoNotImplemented; }

int KelvoSessionAnnotation::onUserInfoUpdate(std::vector<KelvoUserInfo> items) {
  // The user id texts belong to the caller: the task keeps its own copies and points the list at
  // them, so they stay valid until the host has been called. The data pointer is the host's own.
  struct Copied {
    std::vector<std::string> userIds;
    std::vector<KelvoUserInfo> items;
  };
  auto copied = std::make_shared<Copied>();
  copied->userIds.reserve(items.size());
  for (const KelvoUserInfo& item : items) {
    copied->userIds.emplace_back(item.userId != nullptr ? item.userId : "");
  }
  for (size_t i = 0; i < items.size(); ++i) {
    copied->items.push_back({copied->userIds[i].c_str(), items[i].data});
  }
  delivery_.deliver([copied](IKelvoAnnotationCallback& host) {
    host.onUserInfoUpdate(copied->items.data(), copied->items.size());
  });
  return kKelvoOk;
}

}  // namespace kelvo
