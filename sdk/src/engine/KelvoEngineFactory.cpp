// Making and destroying SDK engines, as statics of IKelvoEngine and as exported functions. A
// destroy may come from a host callback, on a session's own thread: see destroyEngine.
#include "common/KelvoApiGuard.h"
#include "common/KelvoLog.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoTeardownThreads.h"
#include "engine/KelvoVersion.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <mutex>
#include <utility>

namespace kelvo {

namespace {

// Runs once per process, on the first create; concurrent first calls wait for it.
void globalInit() { KELVO_LOG(LS_INFO) << "IKelvoEngine GlobalInit sdk version: " << kKelvoSdkVersion; }

std::once_flag gGlobalInitOnce;

// The teardown of an engine. On a library thread it cannot stop and join that thread: the engine
// is cut off from the host here (its channel, its callbacks, its view proxy) and destroyed on a
// thread of its own, in the steps of KelvoTeardownThreads: the library's work for every session,
// then the notification threads (one may be running the host callback that asked for this), then
// the objects. Elsewhere it runs here and waits for nothing but this engine.
void destroyEngine(IKelvoEngine* engine) {
  if (!KelvoTeardownThreads::onLibraryThread()) {
    delete engine;
    return;
  }
  // No waiting here: a handed-off teardown may be waiting for this very thread.
  auto* impl = dynamic_cast<KelvoEngineImpl*>(engine);
  if (impl == nullptr) {
    delete engine;
    return;
  }
  impl->cutOffFromHost();
  if (!KelvoTeardownThreads::handOff(
          {[impl] { impl->endLibraryWork(); }, [impl] { impl->joinHostThreads(); }, [impl] { delete impl; }})) {
    KELVO_LOG(LS_ERROR) << "IKelvoEngine::destroy: engine " << static_cast<const void*>(impl)
                        << " kept, no thread for its teardown";
  }
}

}  // namespace

IKelvoEngine* IKelvoEngine::create() {
  return guardApi("IKelvoEngine::create", static_cast<IKelvoEngine*>(nullptr), [] {
    std::call_once(gGlobalInitOnce, globalInit);
    IKelvoEngine* engine = new KelvoEngineImpl();
    KELVO_LOG(LS_INFO) << "IKelvoEngine::create engine: " << static_cast<const void*>(engine);
    return engine;
  });
}

int IKelvoEngine::destroy(IKelvoEngine*& engine) {
  KELVO_LOG(LS_INFO) << "IKelvoEngine::destroy engine: " << static_cast<const void*>(engine);
  IKelvoEngine* doomed = std::exchange(engine, nullptr);
  guardApiVoid("IKelvoEngine::destroy", [doomed] { destroyEngine(doomed); });
  return kKelvoOk;
}

}  // namespace kelvo

extern "C" {

kelvo::IKelvoEngine* createKelvoEngine() { return kelvo::IKelvoEngine::create(); }

int destroyKelvoEngine(kelvo::IKelvoEngine** engine) {
  if (engine == nullptr) {
    return kelvo::kKelvoOk;
  }
  return kelvo::IKelvoEngine::destroy(*engine);
}

}  // extern "C"
