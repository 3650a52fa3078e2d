// Making and destroying SDK engines, as statics of IKelvoEngine and as exported functions.
#include "common/KelvoLog.h"
#include "engine/KelvoEngineImpl.h"
#include "engine/KelvoVersion.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <mutex>

namespace kelvo {

namespace {

// Runs once per process, on the first create; concurrent first calls wait for it.
void globalInit() { KELVO_LOG(LS_INFO) << "IKelvoEngine GlobalInit sdk version: " << kKelvoSdkVersion; }

std::once_flag gGlobalInitOnce;

}  // namespace

IKelvoEngine* IKelvoEngine::create() {
  std::call_once(gGlobalInitOnce, globalInit);
  IKelvoEngine* engine = new KelvoEngineImpl();
  KELVO_LOG(LS_INFO) << "IKelvoEngine::create engine: " << static_cast<const void*>(engine);
  return engine;
}

int IKelvoEngine::destroy(IKelvoEngine*& engine) {
  KELVO_LOG(LS_INFO) << "IKelvoEngine::destroy engine: " << static_cast<const void*>(engine);
  if (engine != nullptr) {
    delete engine;
    engine = nullptr;
  }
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
