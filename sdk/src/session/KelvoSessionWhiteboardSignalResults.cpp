// Signalling results as the whiteboard's host hears them. The base's handling of a join or leave
// result runs first; then the host is told through the notification delivery. Texts are copied
// into the hand-over, so nothing the host receives points into the session's shared state.
#include "common/KelvoLog.h"
#include "session/KelvoHostSignalResults.h"
#include "session/KelvoSessionWhiteboard.h"

namespace kelvo {

int KelvoSessionWhiteboard::onJoinResult(bool success, const std::string& channelId,
                                         const std::string& participantId) {
  const int r = KelvoSessionBase::onJoinResult(success, channelId, participantId);
  tellJoinResult(delivery_, success);
  return r;
}

int KelvoSessionWhiteboard::onLeaveResult(bool success, int32_t reason) {
  const int r = KelvoSessionBase::onLeaveResult(success, reason);
  tellLeaveResult(delivery_, success);
  return r;
}

int KelvoSessionWhiteboard::onStopResult(bool success) {
  if (!acceptStopResult()) {
    return kKelvoOk;  // answers no stop request of this session
  }
  close();
  // The base's leave handling, not this class's: a stop is not a leave the host asked for.
  return KelvoSessionBase::onLeaveResult(success, 0);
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
