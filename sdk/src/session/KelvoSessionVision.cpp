// Vision sharing and following, on the caller's thread: each goes straight to the engine, held
// for the call.
#include "codes/KelvoResultMapping.h"
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

namespace {

// Logs name, then the engine's mapped answer to call; -11 without engine.
template <typename Call>
int visionCall(KelvoSessionBase& session, const char* name, Call call) {
  KELVO_LOG(LS_INFO) << "KelvoSessionBase::" << name << " [" << session.uniqueId() << "]";
  const KelvoEngineSlot::EngineRef engine = session.engineRef();
  return engine == nullptr ? kKelvoNoEngine : mapEngineResult(call(*engine));
}

}  // namespace

int KelvoSessionBase::startShareVision() {
  return visionCall(*this, "startShareVision ", [](IOrvaneWbEngine& e) { return e.startVisionShare(); });
}
int KelvoSessionBase::stopShareVision() {
  return visionCall(*this, "stopShareVision ", [](IOrvaneWbEngine& e) { return e.stopVisionShare(); });
}
int KelvoSessionBase::startFollowVision() {
  return visionCall(*this, "startFollowVision ", [](IOrvaneWbEngine& e) { return e.startVisionFollow(); });
}
int KelvoSessionBase::stopFollowVision() {
  return visionCall(*this, "stopFollowVision ", [](IOrvaneWbEngine& e) { return e.stopVisionFollow(); });
}
int KelvoSessionBase::resetVision() {
  return visionCall(*this, "resetVision ", [](IOrvaneWbEngine& e) { return e.resetWhiteboardToInitPos(); });
}

}  // namespace kelvo
