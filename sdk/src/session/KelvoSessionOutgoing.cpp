// What the engine sends: a whiteboard message becomes a sync request, a clear a clear request
// with its message list. Both run on the engine's work thread and read the request fields through
// requestTag(), which copies them under the session's request lock.
#include "common/KelvoLog.h"
#include "session/KelvoClearMessageList.h"
#include "session/KelvoSessionBase.h"
#include "session/KelvoSessionStates.h"
#include "signal/KelvoSignalHandler.h"
#include "stats/ClearStatsEvent.h"
#include "stats/StatsNames.h"

namespace kelvo {

namespace {
// The engine's clear types carry the request's values: its 3 (kOrvaneClearUnknown) is the
// "specific" clear, the SDK's kClearSpecific.
static_assert(static_cast<uint32_t>(kOrvaneClearAll) == kClearAll &&
              static_cast<uint32_t>(kOrvaneClearOthers) == kClearOthers &&
              static_cast<uint32_t>(kOrvaneClearSelf) == kClearSelf &&
              static_cast<uint32_t>(kOrvaneClearUnknown) == kClearSpecific);

bool isSpecificClear(OrvaneClearReqType type) { return static_cast<KelvoClearType>(type) == kClearSpecific; }
}  // namespace

void KelvoSessionBase::onSendData(const std::string& data, OrvaneMsgSendType type, bool finalState) {
  if (IOrvaneWbEngineSink* delegate = delegateSink()) {
    delegate->onSendData(data, type, finalState);
    return;
  }
  if (KelvoSignalHandler* handler = signalHandler()) {
    handler->sync(requestTag(), data, finalState);
  }
}

void KelvoSessionBase::onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                                      const std::string& messageType, const std::string& id,
                                      const std::vector<OvShapeID>& ids) {
  if (IOrvaneWbEngineSink* delegate = delegateSink()) {
    delegate->onSendClearReq(clearType, subType, messageType, id, ids);
    return;
  }
  if (localMode_ && sessionState_ != kSessionJoined) {
    KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onSendClearReq in local mode [" << uniqueId_ << "]";
    return;
  }
  KelvoSignalHandler* handler = signalHandler();
  if (handler == nullptr || ids.empty()) {
    return;
  }
  const SignalTag tag = requestTag();
  const std::string list = clearMessageListText(tag.channel, ids, isTavrix_);
  const int result = handler->clear(tag, clearType, subType, messageType, id, list);
  if (messageType == "object" && !(isSpecificClear(clearType) && isSpecificClear(subType))) {
    ClearStatsEvent record(statsModule(), result);
    record.type = subType;
    record.count = static_cast<int32_t>(ids.size());
    reportStats(record);
  }
}

}  // namespace kelvo
