// The whiteboard engine of a session, shared with the callers that use it. The session swaps the
// engine under the slot's lock (re-creation, teardown); a caller on a host thread takes a
// reference first and calls through it, so an engine swapped out while the caller runs is
// destroyed only after that caller let go of it. The lock is held only to read or swap the pointer,
// never while the engine is called or destroyed.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

class IOrvaneWbEngine;

namespace kelvo {

class KelvoEngineSlot {
 public:
  using EngineRef = std::shared_ptr<IOrvaneWbEngine>;
  // Destroys an engine whose last reference went; runs on the thread that let it go.
  using Destroyer = std::function<void(IOrvaneWbEngine*)>;

  explicit KelvoEngineSlot(Destroyer destroyer) : destroyer_(std::move(destroyer)) {}

  // Holds a new engine (null holds nothing) and gives back the previous one's reference; the
  // previous engine is destroyed when that reference and every caller's are gone.
  EngineRef swap(IOrvaneWbEngine* engine);
  // A reference to the current engine, or null.
  EngineRef get() const;
  // The current engine without a reference: for the session's own thread, where no swap can
  // happen during the call.
  IOrvaneWbEngine* raw() const;

 private:
  Destroyer destroyer_;
  mutable std::mutex mutex_;
  EngineRef engine_;
};

}  // namespace kelvo
