// The document getters: the controller's answers, or empty ones without a controller.
#include "engine/COrvaneWbEngineImpl.h"

// Each getter asks the controller directly on the calling thread, not through handOffOrRun. With
// no controller the answers are 0, an empty id or a default-built file info, so a caller cannot
// tell an empty board from a missing controller.
uint32_t COrvaneWbEngineImpl::getWhiteboardFileCount() {
    const EngineCalls::Scope inCall(calls_);
    return controller_ ? controller_->getFileCount() : 0;
}

std::string COrvaneWbEngineImpl::getWhiteboardFileId(uint32_t index) {
    const EngineCalls::Scope inCall(calls_);
    return controller_ ? controller_->getFileId(index) : std::string();
}

std::string COrvaneWbEngineImpl::getCurrentWhiteboardFileId() {
    const EngineCalls::Scope inCall(calls_);
    return controller_ ? controller_->getCurrentFileId() : std::string();
}

OrvaneWhiteboardFileInfo COrvaneWbEngineImpl::getWhiteboardFileInfo(std::string fileId) {
    const EngineCalls::Scope inCall(calls_);
    return controller_ ? controller_->getFileInfo(std::move(fileId)) : OrvaneWhiteboardFileInfo{};
}
