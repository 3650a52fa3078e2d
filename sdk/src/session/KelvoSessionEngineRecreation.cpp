// A join after a leave with "tavrix" starts on a fresh engine. The new engine is made and given
// the session's user, role, local mode and scaling mode (the view proxy reaches it through the
// session's render proxy, which it is made with); the open window is closed on the old engine,
// the engine swapped under the slot's lock and the old one destroyed, then the window opened again
// on the new one. A host caller still inside the old engine keeps it alive until it returns.
#include "common/KelvoLog.h"
#include "engine/IOrvaneWbEngine.h"
#include "session/KelvoSessionBase.h"

namespace kelvo {

void KelvoSessionBase::recreateEngineForJoin() {
  IOrvaneWbEngine* created = makeEngine();
  if (created == nullptr) {
    return;  // the old engine stays; the next join tries again
  }
  applySessionSettings(*created);
  if (IOrvaneWbEngine* old = engine()) {
    openWindow_.closeOn(*old);
  }
  // The old engine gives the window up on its own threads, and a native window holds one drawing
  // surface at a time: the new engine's render could not draw there while the old one still held
  // it. So the old engine is destroyed (its render with it) before the new one opens the window,
  // here as its reference goes, unless a host caller is still inside it.
  installEngine(created).reset();
  openWindow_.openOn(*created);
  // The options the host set on the previous engine, before the join request goes out.
  replayRememberedOptions();
  needRecreateEngine_ = false;
  KELVO_LOG_THIS(LS_INFO) << "KelvoSessionBase::recreateEngineForJoin, engine re-created [" << uniqueId_ << "]";
}

void KelvoSessionBase::applySessionSettings(IOrvaneWbEngine& engine) {
  const UserFields user = userFields();
  engine.setUserName(orvane::UserID{user.userId, user.appId}, user.userName.c_str());
  int32_t role = roleType_;
  engine.setOption(kOptionUserRole, &role, sizeof(role));
  bool localMode = localMode_;
  engine.setOption(kOptionEnableOfflineMode, &localMode, sizeof(localMode));
  // A host thread may set the scaling mode meanwhile: it is read from the option memory, which
  // holds the last one set, under its own lock.
  int32_t scaling = static_cast<int32_t>(optionMemory_.snapshot().scalingMode.value_or(engineConfig_.scaleMode));
  engine.setOption(kOptionWbScalingMode, &scaling, sizeof(scaling));
}

}  // namespace kelvo
