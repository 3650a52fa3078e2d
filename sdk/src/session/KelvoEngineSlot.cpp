#include "session/KelvoEngineSlot.h"

namespace kelvo {

KelvoEngineSlot::EngineRef KelvoEngineSlot::swap(IOrvaneWbEngine* engine) {
  EngineRef next;
  if (engine != nullptr) {
    next = EngineRef(engine, destroyer_);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  engine_.swap(next);
  return next;  // the previous engine; dropped by the caller outside the lock
}

KelvoEngineSlot::EngineRef KelvoEngineSlot::get() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_;
}

IOrvaneWbEngine* KelvoEngineSlot::raw() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return engine_.get();
}

}  // namespace kelvo
