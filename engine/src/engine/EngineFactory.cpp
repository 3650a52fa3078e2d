// The exported factory of whiteboard engines.
#include <utility>

#include "engine/COrvaneWbEngineImpl.h"
#include "engine/EngineTeardowns.h"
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

// An engine destroyed from inside one of its own calls (a report to the host among them), or on its
// work or a render's thread, would stop and join the thread it runs on or be freed under the call
// still running in it: its teardown runs on a thread of its own, which first waits until the engine
// calls in progress here have returned and then tears the engine down as any destroying thread does.
void destroyOrvaneWbEngine(IOrvaneWbEngine*& engine) {
    IOrvaneWbEngine* doomed = std::exchange(engine, nullptr);
    auto* impl = dynamic_cast<COrvaneWbEngineImpl*>(doomed);
    if (impl != nullptr && impl->isOwnThread()) {
        ORVANE_LOG(LS_INFO) << "destroyOrvaneWbEngine on one of the engine's own threads: ended on a thread of its own";
        const EngineCalls::OnThread callsHere = impl->callsOnThisThread();
        EngineTeardowns::handOff([impl, callsHere] {
            impl->waitForCalls(callsHere);
            delete impl;
        });
        return;
    }
    delete doomed;
}
