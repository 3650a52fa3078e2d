// Joining, leaving and syncing; received messages, lists and clear requests; the gate of outgoing
// messages and clear requests; the data observer, the local user and the message dump.
#include <cstring>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/MessageLogSummary.h"
#include "foundation/LogMessage.h"
#include "foundation/OrvaneConfig.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace {
// Values of joinState_: a join is accepted only from kIdle, while a leave and every outgoing
// message or clear request need kJoined.
constexpr uint32_t kIdle = 0;
constexpr uint32_t kJoined = 2;
// The config_.ratioMode value at which both a join and a sync report announce the capability info
// and all shapes.
constexpr uint32_t kRatioModeAnnounces = 2;
// Only outgoing messages of this send type are also copied to the data observer after the sink
// gets them.
constexpr OrvaneMsgSendType kSendTypeObserved = 0;
}  // namespace

// The state is checked twice: here to refuse at once on the calling thread, and again inside the
// task, where it decides.
int COrvaneWbEngineImpl::onWhiteboardJoined(std::string channelId, std::string nid) {
    const EngineCalls::Scope inCall(calls_);
    if (joinState_ != kIdle) return -6;
    return handOffOrRun([this, channelId = std::move(channelId), nid = std::move(nid)] {
        // A second join handed off before the first ran finds the joined state here.
        if (joinState_ != kIdle) return -6;
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onWhiteboardJoined channelId = " << channelId
                                 << ", nid = " << nid;
        // The ids and kJoined are stored before the controller check, so with no controller the
        // engine still counts as joined and the task answers -8; a later leave is then accepted.
        channelId_ = channelId;
        nid_ = nid;
        joinState_ = kJoined;
        if (!controller_) {
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::onWhiteboardJoined wb controller is null";
            return -8;
        }
        controller_->setJoinInfo(channelId, nid);
        // With ratio mode 2, joining announces the capability info and every shape at once rather
        // than waiting for a sync report.
        if (config_.ratioMode == kRatioModeAnnounces) {
            controller_->sendCapabilityInfo();
            controller_->sendAllShapeInfo("");
        }
        // With the "tavrix" config flag on, the controller is marked as syncing until
        // onWhiteboardSynced sets the status back to false.
        if (OrvaneConfig::GetInstance()->GetBoolValue("tavrix", false)) controller_->setSyncStatus(true);
        // The traffic counters start from zero on each join, so they describe only the current
        // session.
        sendBytes_ = 0;
        recvBytes_ = 0;
        recvMsgCnt_ = 0;
        maxRecvMsgLen_ = 0;
        return 0;
    });
}

// The int argument is not used; the remote cursors are cleared before the state returns to kIdle.
int COrvaneWbEngineImpl::onWhiteboardLeft(int) {
    const EngineCalls::Scope inCall(calls_);
    if (joinState_ != kJoined) return -6;
    return handOffOrRun([this] {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::leaveWhiteBoard";
        if (inputController_) inputController_->onCursorClear(true);
        joinState_ = kIdle;
        return 0;
    });
}

// No join state is checked. Capability info is always sent, and all shapes are sent when ratio
// mode is 2 or the sync succeeded, e.g. ratio mode 1 with synced false sends capability only.
int COrvaneWbEngineImpl::onWhiteboardSynced(bool synced) {
    const EngineCalls::Scope inCall(calls_);
    return handOffOrRun([this, synced] {
        ORVANE_LOG_THIS(LS_INFO) << "COrvaneWbEngineImpl::onWhiteboardSynced " << (synced ? 1 : 0);
        if (!controller_) return 0;
        controller_->sendCapabilityInfo();
        if (config_.ratioMode == kRatioModeAnnounces || synced) controller_->sendAllShapeInfo("");
        controller_->setSyncStatus(false);
        return 0;
    });
}

int COrvaneWbEngineImpl::onDataReceived(unsigned char* data, int length) {
    const EngineCalls::Scope inCall(calls_);
    // A negative length is refused before it could become a size.
    if (data == nullptr || length <= 0) return -4;
    // The bytes are copied into a string the task owns, so the task does not depend on the
    // caller's buffer after this call returns.
    std::string message(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    // Counted on the calling thread before the hand-off, so the totals include messages whose task
    // has not run yet.
    recvBytes_ += static_cast<uint64_t>(length);
    ++recvMsgCnt_;
    // Lock-free maximum: on a failed exchange, longest is reloaded with the current value. E.g.
    // with the max at 100 and threads bringing 150 and 120, whichever order they land in, the max
    // ends at 150, because 120 stops once it sees 150.
    int32_t longest = maxRecvMsgLen_;
    while (length > longest && !maxRecvMsgLen_.compare_exchange_weak(longest, length)) {
    }
    return handOffOrRun([this, message = std::move(message)]() mutable {
        onReceiveWB(std::move(message));
        return 0;
    });
}

// The observer gets every received message, even with no controller to apply it.
void COrvaneWbEngineImpl::onReceiveWB(std::string message) {
    dataObserver_.call([&](IOrvaneWbDataObserver& observer) {
        observer.onDataMsg(message.data(), static_cast<uint32_t>(message.size()));
    });
    if (!controller_) return;
    ORVANE_LOG_THIS(LS_DEBUG) << "COrvaneWbEngineImpl::onReceiveWB " << messageLogSummary(message);
    controller_->onRecvMsg(message);
}

// A whole list adds one to recvMsgCnt_ and nothing to recvBytes_.
int COrvaneWbEngineImpl::onDataListReceived(OrvaneWbDataType type, std::vector<std::string> messages) {
    const EngineCalls::Scope inCall(calls_);
    return handOffOrRun([this, type, messages = std::move(messages)] {
        ++recvMsgCnt_;
        if (controller_) controller_->onRecvMsgList(type, messages);
        return 0;
    });
}

int COrvaneWbEngineImpl::onDataClearReceived(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                                             std::string messageType, orvane::UserID user,
                                             std::vector<std::string> ids) {
    const EngineCalls::Scope inCall(calls_);
    return handOffOrRun([this, clearType, subType, messageType = std::move(messageType), user = std::move(user),
                         ids = std::move(ids)] {
        ++recvMsgCnt_;
        // -2 stands for no controller; the sink hears of a clear only for the "object" message
        // type, with this result.
        const int result = controller_ ? controller_->onRecvClearMsg(clearType, subType, messageType, user, ids) : -2;
        if (messageType == "object") {
            sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWhiteboardCleared(result, subType); });
        }
        return 0;
    });
}

void COrvaneWbEngineImpl::onSendMsgData(std::string&& msg, OrvaneMsgSendType type, bool finalState) {
    const EngineCalls::Scope inCall(calls_);
    handOffOrRun([this, msg = std::move(msg), type, finalState]() mutable {
        onSendDataCb(std::move(msg), type, finalState);
        return 0;
    });
}

// The message is taken by value so the task owns it until the sink and the observer have both seen
// it.
void COrvaneWbEngineImpl::onSendDataCb(std::string message, OrvaneMsgSendType type, bool finalState) {
    // Outside the joined state the message goes nowhere: not sent, not counted, not observed.
    if (joinState_ != kJoined) return;
    sink_.call([&](IOrvaneWbEngineSink& sink) {
        ORVANE_LOG_THIS(LS_DEBUG) << "COrvaneWbEngineImpl::onSendDataCb " << messageLogSummary(message);
        sink.onSendData(message, type, finalState);
        // Counted inside the sink call, so bytes go into sendBytes_ only when a sink was there to
        // take them.
        sendBytes_ += message.size();
    });
    if (type != kSendTypeObserved) return;
    dataObserver_.call([&](IOrvaneWbDataObserver& observer) {
        observer.onDataMsg(message.data(), static_cast<uint32_t>(message.size()));
    });
}

void COrvaneWbEngineImpl::onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                                         std::string messageType, std::string id, std::vector<OvShapeID> ids) {
    const EngineCalls::Scope inCall(calls_);
    handOffOrRun([this, clearType, subType, messageType = std::move(messageType), id = std::move(id),
                  ids = std::move(ids)] {
        // Checked when the task runs, not when it was queued, so a request queued before a leave
        // is dropped.
        if (joinState_ != kJoined) return 0;
        sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onSendClearReq(clearType, subType, messageType, id, ids); });
        return 0;
    });
}

// The observer is replaced even by null; a non-null one, given a controller, first gets the whole
// board replayed and then the current vision.
int COrvaneWbEngineImpl::setDataObserver(IOrvaneWbDataObserver* observer) {
    const EngineCalls::Scope inCall(calls_);
    return handOffOrRun([this, observer] {
        dataObserver_.set(observer);
        if (observer == nullptr || !controller_) return 0;
        // Called with no lock held: the replay reaches the observer through onRecordedData.
        controller_->recordAll();
        sendVisionMsgToObserver();
        return 0;
    });
}

void COrvaneWbEngineImpl::sendVisionMsgToObserver() {
    // Vision goes out only with a controller, the opaque config set, and either a joined session
    // or offline mode.
    if (!controller_ || !config_.opaque || !(joinState_ == kJoined || offlineMode_)) return;
    std::string vision;
    controller_->getVisionMsg(vision);
    dataObserver_.call([&](IOrvaneWbDataObserver& observer) {
        observer.onVisionMsg(vision.data(), static_cast<uint32_t>(vision.size()));
    });
}

// Runs on the calling thread: a null name becomes an empty one, the stored user is written under
// notifyStateMutex_, and both controllers are told after the lock is released.
int COrvaneWbEngineImpl::setUserName(orvane::UserID user, const char* name) {
    const EngineCalls::Scope inCall(calls_);
    const std::string text = name != nullptr ? name : "";
    {
        std::lock_guard<std::mutex> lock(notifyStateMutex_);
        ownUser_ = user;
        userName_ = text;
    }
    if (controller_) controller_->setUserInfo(user, text);
    if (inputController_) inputController_->setUserInfo(user, text);
    return 0;
}

int COrvaneWbEngineImpl::loadWhiteBoard(const char* path) {
    const EngineCalls::Scope inCall(calls_);
    return runWithDumpPath("loadWhiteBoard", path, &IOrvaneWbController::loadFile);
}

int COrvaneWbEngineImpl::saveWhiteBoard(const char* path) {
    const EngineCalls::Scope inCall(calls_);
    return runWithDumpPath("saveWhiteBoard", path, &IOrvaneWbController::dumpAll);
}

// Shared by load and save: the controller check and its -5 happen at once on the calling thread,
// and a null path becomes an empty string copied into the task.
int COrvaneWbEngineImpl::runWithDumpPath(const char* operation, const char* path,
                                         int (IOrvaneWbController::*run)(std::string)) {
    if (!controller_) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::" << operation << " controller invalid";
        return -5;
    }
    // The controller's result is not looked at.
    return handOffOrRun([this, run, file = std::string(path != nullptr ? path : "")] {
        ((*controller_).*run)(file);
        return 0;
    });
}
