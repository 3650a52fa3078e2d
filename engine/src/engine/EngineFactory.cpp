// The exported factory of whiteboard engines.
#include "engine/COrvaneWbEngineImpl.h"
#include "foundation/LogMessage.h"

IOrvaneWbEngine* createOrvaneWbEngine(OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                                      IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink) {
    auto* engine = new COrvaneWbEngineImpl();
    if (engine->initialize(config, cacheMgr, renderProxy, sink) != 0) {
        ORVANE_LOG(LS_ERROR) << "createOrvaneWbEngine initialize engine failed";
        delete engine;
        return nullptr;
    }
    return engine;
}

void destroyOrvaneWbEngine(IOrvaneWbEngine*& engine) {
    delete engine;
    engine = nullptr;
}
