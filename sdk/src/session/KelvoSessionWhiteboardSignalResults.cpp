// Signalling results as the whiteboard's host hears them. The base's handling of a join or leave
// answer runs first; then the host is told through the notification delivery of an answer the
// base took. Texts are copied into the hand-over, so nothing the host receives points into the
// session's shared state.
#include "common/KelvoLog.h"
#include "session/KelvoHostSignalResults.h"
#include "session/KelvoSessionWhiteboard.h"

namespace kelvo {

std::optional<int> KelvoSessionWhiteboard::onJoinResult(const SignalAnswer& answer, bool success,
                                                        const std::string& participantId) {
  const std::optional<int> r = KelvoSessionBase::onJoinResult(answer, success, participantId);
  if (r) {
    tellJoinResult(delivery_, success);
  }
  return r;
}

std::optional<int> KelvoSessionWhiteboard::onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason) {
  const std::optional<int> r = KelvoSessionBase::onLeaveResult(answer, success, reason);
  if (r) {
    tellLeaveResult(delivery_, success);
  }
  return r;
}

int KelvoSessionWhiteboard::onClearResult(bool, int32_t) { return kKelvoOk; }

void KelvoSessionWhiteboard::onException(const SignalException* exception) { tellException(delivery_, exception); }

int KelvoSessionWhiteboard::onUserInfoUpdate(std::vector<KelvoUserInfo> items) {
  struct Entry {
    std::string userId;
    const void* data;
  };
  std::vector<Entry> entries;
  entries.reserve(items.size());
  for (const KelvoUserInfo& item : items) {
    entries.push_back({kelvoTextOr(item.userId, ""), item.data});
  }
  delivery_.deliver([entries = std::move(entries)](IKelvoWhiteboardCallback& host) {
    // Built here and pointing into this task's own copies, for the duration of the call.
    std::vector<KelvoUserInfo> list;
    list.reserve(entries.size());
    for (const Entry& entry : entries) {
      list.push_back({entry.userId.c_str(), entry.data});
    }
    host.onUserInfoUpdate(list.data(), list.size());
  });
  return kKelvoOk;
}

int KelvoSessionWhiteboard::onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data) {
  tellCommand(delivery_, from, cmd, data);
  return kKelvoOk;
}

int KelvoSessionWhiteboard::onSendCmdResult(const std::string&, bool) { return kKelvoNotImplemented; }

}  // namespace kelvo
