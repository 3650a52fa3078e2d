// The vision commands: checks on the caller (controller, role, join state), then the forwarded
// call on the work thread, where the checks are made again (their failures only logged there).
#include "engine/COrvaneWbEngineImpl.h"
#include "foundation/LogMessage.h"

namespace {
constexpr uint32_t kJoined = 2;
constexpr int kRoleForbids = -121;
constexpr int kNotJoined = -6;
}  // namespace

// A nonzero result from checkClearController is returned unchanged; otherwise the optional check
// runs on the controller, and an empty check passes with 0.
int COrvaneWbEngineImpl::checkVision(const char* operation, const std::function<int(IOrvaneWbController&)>& check) {
    if (const int result = checkClearController(operation)) return result;
    return check ? check(*controller_) : 0;
}

int COrvaneWbEngineImpl::runVisionCommand(const char* operation, std::function<int(IOrvaneWbController&)> check,
                                          std::function<void(IOrvaneWbController&)> forward) {
    // Checks run first on the caller, so a refusal reaches the host as the return value.
    if (const int result = checkVision(operation, check)) return result;
    // The checks run again when the task runs; a failure then only skips the forward, because the
    // task always returns 0.
    return handOffOrRun([this, operation, check = std::move(check), forward = std::move(forward)] {
        if (checkVision(operation, check) != 0) return 0;
        // controller_ is read once into a local; when it is null, the forward is skipped.
        if (auto controller = controller_) forward(*controller);
        return 0;
    });
}

int COrvaneWbEngineImpl::startVisionShare() {
    const EngineCalls::Scope inCall(calls_);
    return runVisionCommand(
        "startVisionShare",
        [this](IOrvaneWbController& controller) {
            // Only the viewer role is refused sharing; every other role passes with 0.
            if (controller.getUserRole() != kOrvaneRoleViewer) return 0;
            ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::startVisionShare view only";
            return kRoleForbids;
        },
        [](IOrvaneWbController& controller) { controller.startVisionShare(); });
}

int COrvaneWbEngineImpl::stopVisionShare() {
    const EngineCalls::Scope inCall(calls_);
    // An empty check leaves only checkClearController to guard stopping and following.
    return runVisionCommand("stopVisionShare", {}, [](IOrvaneWbController& c) { c.stopVisionShare(); });
}

int COrvaneWbEngineImpl::startVisionFollow() {
    const EngineCalls::Scope inCall(calls_);
    return runVisionCommand("startVisionFollow", {}, [](IOrvaneWbController& c) { c.startVisionFollow(); });
}

int COrvaneWbEngineImpl::stopVisionFollow() {
    const EngineCalls::Scope inCall(calls_);
    return runVisionCommand("stopVisionFollow", {}, [](IOrvaneWbController& c) { c.stopVisionFollow(); });
}

int COrvaneWbEngineImpl::syncVision() {
    const EngineCalls::Scope inCall(calls_);
    return runVisionCommand(
        "syncVision",
        [this](IOrvaneWbController& controller) {
            // Syncing needs both the admin role and the joined state; only the role failure is
            // logged, and a join failure returns -6 silently.
            if (controller.getUserRole() != kOrvaneRoleAdmin) {
                ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::syncVision not admin";
                return kRoleForbids;
            }
            return joinState_ == kJoined ? 0 : kNotJoined;
        },
        [](IOrvaneWbController& controller) { controller.sendVisionResourceInfo(true); });
}

// A vision message from the host: the controller takes it on the caller's thread.
int COrvaneWbEngineImpl::onVisionDataMsg(std::string msg) {
    const EngineCalls::Scope inCall(calls_);
    // Unlike the commands, this makes no checks and no hand-off; with no controller the message is
    // dropped and 0 is still returned.
    if (auto controller = controller_) controller->setVisionMsg(msg);
    return 0;
}
