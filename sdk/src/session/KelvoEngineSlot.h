// The whiteboard engine of a session, shared with the callers that use it: the session's own
// operations and objects outside the session (the drawer, which holds the slot weakly). The
// session swaps the engine under the slot's lock (creation, re-creation, teardown); a caller takes
// a counted reference first and calls through it, so an engine swapped out while the caller runs
// is destroyed only after that caller let go of it. The lock is held only to read or swap the
// pointer, never while the engine is called or destroyed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

class IOrvaneWbEngine;

namespace kelvo {

class KelvoEngineSlot {
 public:
  using EngineRef = std::shared_ptr<IOrvaneWbEngine>;
  // Destroys an engine whose last reference went (now or later on another thread); calls
  // markDestroyed() once the engine is gone.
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

  // The destroyer's word that one engine it was handed is gone.
  void markDestroyed();
  // Waits until every engine this slot held is destroyed: after the last swap to null, a caller
  // still inside an engine lets go of it before this returns.
  void waitUntilAllDestroyed();

 private:
  Destroyer destroyer_;
  mutable std::mutex mutex_;
  std::condition_variable destroyed_;
  EngineRef engine_;
  // Engines held or swapped out and not destroyed yet.
  size_t alive_ = 0;
};

}  // namespace kelvo
