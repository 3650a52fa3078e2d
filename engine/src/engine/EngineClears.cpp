// The local clears with their role and join-state checks, and the undo/redo refresh that follows
// them.
#include "engine/COrvaneWbEngineImpl.h"
#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

namespace {
constexpr uint32_t kJoined = 2;
// The clear types as signed values: the enumeration is unsigned, and comparing with it would turn
// a type that reads as negative into a huge one.
constexpr int32_t kTypeOthers = static_cast<int32_t>(kOrvaneClearOthers);
constexpr int32_t kTypeSelf = static_cast<int32_t>(kOrvaneClearSelf);
}  // namespace

// Returns -5 without a controller, so each clear can return this check's result directly.
int COrvaneWbEngineImpl::checkClearController(const char* operation) {
    if (controller_) return 0;
    ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::" << operation << " controller invalid";
    return -5;
}

// This is the same test tickWorkDue makes: joined or offline.
int COrvaneWbEngineImpl::checkClearJoinState(const char* operation) {
    if (joinState_ == kJoined || offlineMode_) return 0;
    ORVANE_LOG_THIS(LS_ERROR) << operation << " neither joined nor offline mode";
    return -6;
}

int COrvaneWbEngineImpl::clearWhiteBoard(bool all, OrvaneClearReqType clearType) {
    const EngineCalls::Scope inCall(calls_);
    if (const int r = checkClearController("clearWhiteBoard")) return r;
    const OrvaneRoleType role = controller_->getUserRole();
    // Compared as a signed value: a type that reads as negative is as restricted as "all".
    const int32_t type = static_cast<int32_t>(clearType);
    // Admins pass the role check for every type. Other roles are refused any type up to
    // kTypeOthers, which includes the types that read as negative. Viewers are also refused
    // kTypeSelf.
    if ((type <= kTypeOthers && role != kOrvaneRoleAdmin) || (type == kTypeSelf && role == kOrvaneRoleViewer)) {
        ORVANE_LOG_THIS(LS_ERROR) << "clearWhiteboard no privilege to clear type " << type << ", role=" << role;
        return -121;
    }
    // Roles are checked before join state, so an unjoined viewer gets -121 and not -6.
    if (const int r = checkClearJoinState("clearWhiteBoard")) return r;
    return handOffOrRun([this, all, clearType] {
        const int result = controller_->clearAllShapeObj(all, clearType, true);
        // The undo and redo states are refreshed after the clear, because the clear may change
        // what can be undone.
        checkUndoRedoStatus();
        sink_.call([&](IOrvaneWbEngineSink& sink) { sink.onWhiteboardCleared(result, clearType); });
        return 0;
    });
}

int COrvaneWbEngineImpl::clearUserShapeObj(orvane::UserID user, bool send, OrvaneShapeObjType shapeType) {
    const EngineCalls::Scope inCall(calls_);
    if (const int r = checkClearController("clearUserShapeObj")) return r;
    const OrvaneRoleType role = controller_->getUserRole();
    orvane::UserID own;
    {
        std::lock_guard<std::mutex> lock(notifyStateMutex_);
        own = ownUser_;
    }
    // Admins may clear any user, ordinary users only themselves, and viewers no one. ownUser_ is
    // read under notifyStateMutex_ because it is shared state.
    if (role == kOrvaneRoleViewer || (role == kOrvaneRoleUser && user != own)) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::clearUserShapeObj not admin user, no privilege to clear";
        return -121;
    }
    if (const int r = checkClearJoinState("clearUserShapeObj")) return r;
    return handOffOrRun([this, user = std::move(user), send, shapeType] {
        controller_->clearUserShapeObj(user, send, shapeType);
        checkUndoRedoStatus();
        return 0;
    });
}

int COrvaneWbEngineImpl::clearFileShapeObj(std::string fileId, OrvaneShapeObjType shapeType) {
    const EngineCalls::Scope inCall(calls_);
    if (const int r = checkClearController("clearFileShapeObj")) return r;
    // Only admins may clear a file's shapes, whatever the file.
    if (controller_->getUserRole() != kOrvaneRoleAdmin) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::clearFileShapeObj not admin";
        return -121;
    }
    if (const int r = checkClearJoinState("clearFileShapeObj")) return r;
    return handOffOrRun([this, fileId = std::move(fileId), shapeType] {
        controller_->clearFileShapeObj(fileId, shapeType);
        checkUndoRedoStatus();
        return 0;
    });
}

void COrvaneWbEngineImpl::checkUndoRedoStatus() {
    if (!inputController_) return;
    // These start from the stored states, so any value that getUndoRedoStatus leaves unchanged is
    // passed on as it was.
    bool undo = undoState_;
    bool redo = redoState_;
    inputController_->getUndoRedoStatus(undo, redo);
    onUndoRedoStatus(undo, redo);
}
