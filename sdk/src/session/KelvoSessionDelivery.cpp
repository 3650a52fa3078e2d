// Received messages, clears and status reach the engine here, on the caller's thread (the engine
// moves the work onto its own). The caller holds a reference to the engine for the call, so a
// re-creation on the sequence loop cannot destroy it meanwhile. Messages of an answer's snapshot
// (a long one arrives in chunks) stop reaching the engine once a join or leave has ended the wait
// for that answer's request.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoMessageTypeMaps.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

int KelvoSessionBase::onMessagesReceived(const std::string& messageType, std::vector<std::string> messages,
                                         uint64_t answerSerial) {
  if (!requests_.isCurrent(answerSerial)) {
    KELVO_LOG_THIS(LS_WARNING) << "KelvoSessionBase::onMessagesReceived of an answer a later join or leave ended "
                               << "(serial " << answerSerial << "), dropped [" << uniqueId_ << "]";
    return kKelvoOk;
  }
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  const std::optional<int32_t> kind = messageKindFromType(messageType);
  if (!kind) {
    return kKelvoFailed;
  }
  return mapEngineResult(current->onDataListReceived(static_cast<OrvaneWbDataType>(*kind), std::move(messages)));
}

int KelvoSessionBase::onClearReceived(const std::string& clearType, const std::string& clearSubType,
                                      const std::string& messageType, std::string userId, std::string appId,
                                      std::vector<std::string> ids) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  const std::optional<int32_t> type = clearTypeFromName(clearType);
  if (!type) {
    return kKelvoFailed;
  }
  const int32_t subType = clearSubTypeFromName(clearSubType, *type);
  return mapEngineResult(current->onDataClearReceived(
      static_cast<OrvaneClearReqType>(*type), static_cast<OrvaneClearReqType>(subType), messageType,
      orvane::UserID{std::move(userId), std::move(appId)}, std::move(ids)));
}

int KelvoSessionBase::onDataReceived(unsigned char* data, int length) {
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  return mapEngineResult(current->onDataReceived(data, length));
}

int KelvoSessionBase::onStatusSync(bool synced) {
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::onStatusSync " << synced << " [" << uniqueId_ << "]";
  const KelvoEngineSlot::EngineRef current = engineRef();
  if (current == nullptr) {
    return kKelvoFailed;
  }
  return mapEngineResult(current->onWhiteboardSynced(synced));
}

}  // namespace kelvo
