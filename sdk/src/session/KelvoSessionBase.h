// The core of every whiteboard and annotation session: the engine's sink, the owner of the
// session's whiteboard engine, render proxy and view-proxy adapter, and two loops of its own:
//   - the sequence loop runs the operations that change signalling state and the tool-style
//     setters, undo, redo and stamps, and carries the repeating sequence-check timer;
//   - the notification loop delivers every host callback (see KelvoNotificationDelivery).
// Both loops start in the constructor, the sequence loop first.
//
// Teardown: the engine's work thread may call the sink until the engine is destroyed, so the
// most-derived destructor calls shutdown() first, which closes the window (a host with a callback
// still hears of it), marks the session closing (later notifications are dropped), destroys the
// engine (no sink call can follow), stops the sequence loop and then the notification loop.
#pragma once

#include "engine/OrvaneWbEngineTypes.h"
#include "session/KelvoDocIdGenerator.h"
#include "session/KelvoEngineSlot.h"
#include "session/KelvoForwardingSink.h"
#include "session/KelvoLoopThread.h"

#include <zorviwhiteboard/KelvoTypes.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "evloop/Timer.h"

class IOrvaneWbEngine;
class IOrvaneRenderProxy;
class IOrvaneWbExternalController;
namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoRenderProxyImpl;

class KelvoSessionBase : public KelvoForwardingSink {
 public:
  explicit KelvoSessionBase(const char* uniqueId);
  ~KelvoSessionBase() override;
  KelvoSessionBase(const KelvoSessionBase&) = delete;
  KelvoSessionBase& operator=(const KelvoSessionBase&) = delete;

  // Keeps the type and the cache, makes the render proxy with the view-proxy adapter, then the
  // engine. The session kind fills engineConfig_ first.
  void init(int32_t type, std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr);
  // Makes a new engine and hands it the gray draw limits; the previous engine is swapped out once
  // the new one exists and destroyed after its last caller let go of it.
  void createEngine();

  // An operation that waits on the sequence loop: -1 (and an error line) when called on the
  // notification thread while it delivers a window notification whose producer waits for it.
  int runOnSequenceWaiting(const KelvoLoopThread::Operation& operation);
  // An operation posted to the sequence loop: 0 at once from another thread.
  int runOnSequencePosted(KelvoLoopThread::Operation operation);

  // The tool: waits on the sequence loop and gives the input controller's mapped result (a caller
  // on another thread waits anyway, so it hears a refusal too). -11 without engine, -1 without
  // input controller.
  virtual int setToolType(KelvoToolType type);
  // The line width inside an action group: posted to the sequence loop (0 at once from another
  // thread); on the sequence thread the mapped end of the group, -11 without engine, -1 without
  // input controller.
  virtual int setLineWidth(uint32_t size);

  const std::string& uniqueId() const { return uniqueId_; }
  int32_t type() const { return type_; }
  int32_t sessionState() const { return sessionState_; }
  int32_t roleType() const { return roleType_; }
  uint32_t sequenceCheckInterval() const { return sequenceCheckInterval_; }
  bool isTavrix() const { return isTavrix_; }
  // The engine, for the sequence thread (where the engine is swapped) and tests.
  IOrvaneWbEngine* engine() const { return engines_.raw(); }
  // The engine with a reference held: a caller on a host thread calls through it, so a re-creation
  // meanwhile cannot destroy the engine under it. Null without engine.
  KelvoEngineSlot::EngineRef engineRef() const { return engines_.get(); }
  KelvoRenderProxyImpl* viewProxyAdapter() const { return viewProxyImpl_.get(); }
  std::string newDocId() { return docIds_.next(); }

  bool inSequenceThread() const { return sequenceLoop_.inThread(); }
  bool inNotifyThread() const { return notifyLoop_.inThread(); }
  bool closing() const { return closing_; }
  std::thread::id notifyThreadId() const { return notifyLoop_.threadId(); }

 protected:
  // The teardown above; the most-derived destructor calls it first. Runs once.
  void shutdown();
  // Step 1 of the teardown: the session kind closes its window here.
  virtual void closeWindowForTeardown() {}
  // True while a host callback of the session kind is delivering a window notification on the
  // notification thread (its producer waits for it).
  virtual bool inWaitingDelivery() const { return false; }
  // Runs on the sequence thread at every check interval while the session is joined.
  virtual void checkSequenceState() {}

  void setSessionState(int32_t state) { sessionState_ = state; }

  KelvoLoopThread& notifyLoop() { return notifyLoop_; }
  const std::atomic<bool>& closingFlag() const { return closing_; }

  OrvaneWbEngineConfig engineConfig_;

 private:
  void onSequenceTimer();
  // The engine's input controller, or null without engine or input controller.
  IOrvaneWbExternalController* inputController() const;
  void destroyEngine();
  void applyDrawLimits(IOrvaneWbEngine& engine);
  // The destroyer of an engine whose last reference went: posted to the sequence thread when
  // called elsewhere while that loop runs (a host thread never waits for an engine's work thread).
  void destroyReleasedEngine(IOrvaneWbEngine* engine);

  std::string appId_;
  std::string userId_;
  std::string userName_;
  std::string uniqueId_;
  // Engines are destroyed on the sequence thread while it runs (see destroyReleasedEngine).
  KelvoEngineSlot engines_{[this](IOrvaneWbEngine* engine) { destroyReleasedEngine(engine); }};
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
  IOrvaneRenderProxy* renderProxy_ = nullptr;
  std::unique_ptr<KelvoRenderProxyImpl> viewProxyImpl_;
  bool isTavrix_ = false;
  bool needRecreateEngine_ = true;
  std::string participantId_;
  std::string channelId_;
  int32_t type_ = 0;
  std::atomic<int32_t> sessionState_{0};
  int32_t roleType_ = 1;
  int32_t joiningRoleType_ = 1;
  KelvoDocIdGenerator docIds_;
  std::map<std::string, std::set<int64_t>> sequenceMap_;
  uint32_t sequenceCheckInterval_ = 10000;
  std::atomic<bool> closing_{false};
  bool shutDown_ = false;
  // Made, run and destroyed on the sequence thread only.
  std::unique_ptr<evloop::Timer> sequenceCheckTimer_;
  // Declared last: the threads end before any other member is destroyed.
  KelvoLoopThread notifyLoop_;
  KelvoLoopThread sequenceLoop_;
};

}  // namespace kelvo
