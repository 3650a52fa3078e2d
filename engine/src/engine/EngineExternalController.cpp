// Hands the input controller to the session and the render host. The engine keeps ownership: the
// pointer stays valid until the engine is destroyed.
#include "engine/COrvaneWbEngineImpl.h"

#include "foundation/LogMessage.h"
#include "input/COrvaneWbExternalControllerImpl.h"

int COrvaneWbEngineImpl::getWbExternalController(IOrvaneWbExternalController** out) {
    const EngineCalls::Scope inCall(calls_);
    if (out == nullptr) return -4;
    if (!inputController_) {
        ORVANE_LOG_THIS(LS_ERROR) << "COrvaneWbEngineImpl::getWbExternalController externController is null";
        return -5;
    }
    *out = inputController_.get();
    return 0;
}
