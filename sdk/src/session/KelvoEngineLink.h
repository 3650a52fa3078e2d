// The session's current whiteboard engine as objects outside the session reach it (the drawer):
// the session sets it when it makes an engine and clears it before it destroys one. Such an
// object holds the link weakly, so it outlives neither the session nor the engine.
#pragma once

#include <atomic>

class IOrvaneWbEngine;

namespace kelvo {

class KelvoEngineLink {
 public:
  IOrvaneWbEngine* engine() const { return engine_; }
  void set(IOrvaneWbEngine* engine) { engine_ = engine; }

 private:
  std::atomic<IOrvaneWbEngine*> engine_{nullptr};
};

}  // namespace kelvo
