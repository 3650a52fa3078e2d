#include "session/KelvoEngineSlot.h"

namespace kelvo {

KelvoEngineSlot::EngineRef KelvoEngineSlot::swap(IOrvaneWbEngine* engine) {
  EngineRef next;
  if (engine != nullptr) {
    next = EngineRef(engine, destroyer_);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (engine != nullptr) {
    ++alive_;
  }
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

void KelvoEngineSlot::markDestroyed() {
  // Notified under the lock: the waiter may go on to destroy the slot as soon as it wakes.
  std::lock_guard<std::mutex> lock(mutex_);
  --alive_;
  destroyed_.notify_all();
}

void KelvoEngineSlot::waitUntilAllDestroyed() {
  std::unique_lock<std::mutex> lock(mutex_);
  destroyed_.wait(lock, [this] { return alive_ == 0; });
}

}  // namespace kelvo
