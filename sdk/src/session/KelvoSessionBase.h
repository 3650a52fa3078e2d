// The core of every whiteboard and annotation session: the engine's sink, the owner of the
// session's whiteboard engine, render proxy and view-proxy adapter, and two loops of its own:
//   - the sequence loop runs the operations that change signalling state and the tool-style
//     setters, undo, redo and stamps, and carries the repeating sequence-check timer;
//   - the notification loop delivers every host callback (see KelvoNotificationDelivery).
// Both loops start in the constructor, the sequence loop first.
//
// Teardown: the engine's work thread may call the sink until the engine is destroyed, so the
// most-derived destructor calls shutdown() first, which ends the library's work (closes the window,
// so a host with a callback still hears of it; marks the session closing, so later notifications
// are dropped; destroys the engine, so no sink call can follow; stops the sequence loop; destroys
// the view, the render proxy and the adapter) and then joins the notification thread, the one
// thread that may be inside a host callback. An SDK engine's teardown runs the two steps for all
// its sessions in turn (KelvoEngineImpl).
#pragma once

#include "engine/OrvaneWbEngineTypes.h"
#include "session/KelvoChannelIdSlot.h"
#include "session/KelvoDocIdGenerator.h"
#include "session/KelvoEngineSlot.h"
#include "session/KelvoForwardingSink.h"
#include "session/KelvoLoopThread.h"
#include "session/KelvoOpenWindow.h"
#include "session/KelvoOptionMemory.h"
#include "session/KelvoOptionTable.h"
#include "session/KelvoRequestLedger.h"
#include "session/KelvoSequenceMap.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionStatsSender.h"

#include <zorviwhiteboard/IKelvoViewProxy.h>
#include <zorviwhiteboard/KLString.h>
#include <zorviwhiteboard/KelvoTypes.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "evloop/Timer.h"
#include "signal/SignalAnswer.h"
#include "signal/SignalTag.h"
#include "stats/KelvoStats.h"

class IOrvaneWbEngine;
class IOrvaneRenderProxy;
class IOrvaneWbExternalController;
struct OrvaneWhiteboardView;
namespace orvane {
class OrvaneCacheMgr;
}

namespace kelvo {

class KelvoRenderProxyImpl;
class KelvoSignalHandler;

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

  // The operations the public objects forward to, in table order. Where an operation is not built
  // yet its body (KelvoSessionOperations.cpp) gives what a session without a whiteboard engine
  // answers; the session kinds and later work replace them one concern at a time.
  virtual int setUserInfo(KelvoUserParam user);
  virtual int setRoleType(int32_t role);
  virtual KelvoView* createView(void* container, bool flag);
  // The view record: both pointers null while there is no view.
  virtual KelvoView* getView();
  virtual int destroyView();
  // Window operations belong to the session kinds: -10 here.
  virtual int open(void* window);
  virtual int open(const char* windowId);
  virtual int close();
  virtual int reserved42();  // -9
  virtual int reserved43();  // -9
  virtual int reserved44();  // 0
  // Joining and leaving (KelvoSessionJoin.cpp, KelvoSessionLeave.cpp) run on the sequence loop; a
  // caller on another thread waits for the result. join: -1 unless idle or without adaptor, else
  // the adaptor's result. leave: reason 1 leaves without a request (0); reason 0 sends one, -1
  // without adaptor or when refused. Each request whose answer changes the session carries a
  // serial in its tag (KelvoRequestLedger) and its answer is matched by it.
  virtual int join(const char* channelId, bool rejoin);
  virtual int leave(int32_t reason);
  // The tool: waits on the sequence loop and gives the input controller's mapped result (a caller
  // on another thread waits anyway, so it hears a refusal too). -11 without engine, -1 without
  // input controller.
  virtual int setToolType(KelvoToolType type);
  // The line width inside an action group: posted to the sequence loop (0 at once from another
  // thread); on the sequence thread the mapped end of the group, -11 without engine, -1 without
  // input controller.
  virtual int setLineWidth(uint32_t size);
  // Posted like setLineWidth: 0 at once from another thread.
  virtual int setColor(float r, float g, float b, float a);
  virtual int setFillType(KelvoFillType type);
  virtual int setFillColor(float r, float g, float b, float a);
  virtual int setFontStyle(KelvoFontStyle style);
  virtual int setFontSize(uint32_t size);
  virtual int undo();
  virtual int redo();
  virtual KelvoToolType getToolType();
  virtual const char* getSessionId();
  // The text of the channel joined last; valid for the session's life.
  virtual const char* getChannelId();
  virtual int setZoomScale(float scale);
  virtual int setZoomScaleWithTranslate(float scale, float tx, float ty);
  virtual int setMinZoomScale(float scale);
  virtual int setMaxZoomScale(float scale);
  virtual float getZoomScale();
  virtual float getMinZoomScale();
  virtual float getMaxZoomScale();
  virtual int setScalingMode(KelvoScalingMode mode);
  virtual int getTextFormat(KelvoTextFormat* out);
  virtual bool canUndo();
  virtual bool canRedo();
  // Posted like setLineWidth once the arguments are valid (-3 for a missing id or image).
  virtual int addStamp(KelvoStampParam stamp);
  virtual int setStamp(const char* stampId);
  virtual bool isLocalMode();
  virtual int setLocalMode(bool localMode);
  virtual int getCurrentPage();
  virtual int getTotalPages();
  virtual int addPage(bool autoSwitch);
  virtual int insertPage(uint32_t pageNo, bool autoSwitch);
  virtual int removePage(uint32_t pageNo, bool switchNext);
  virtual int gotoPage(uint32_t pageNo);
  virtual int nextPage();
  virtual int prevPage();
  virtual int startShareVision();
  virtual int stopShareVision();
  virtual int startFollowVision();
  virtual int stopFollowVision();
  virtual int resetVision();
  virtual std::string getCurrentDocId();
  virtual int saveDocToImages(const char* docId, const char* outputDir);
  virtual const KelvoDocInfo* getDocInfo(const char* docId);
  virtual int getDocIds(KelvoDocIdCallback callback, void* user);
  // A new document id named name (the id itself when name is null); the engine is not told.
  virtual KLString createDoc(const char* name);
  virtual KLString createDoc(KelvoExtDocParam params, bool autoSwitch);
  virtual int removeDoc(const char* docId);
  virtual int switchDoc(const char* docId);
  virtual int copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId, uint32_t dstPageNum,
                          bool clearDstPage);
  virtual int saveDocToThumbImages(const char* docId, const char* outputDir);
  // Runs on the sequence loop: the adaptor's result, -1 without adaptor.
  virtual int stop();
  virtual int sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen);
  virtual int broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen);

  // The session kind's option setter (KelvoSessionOptions*.cpp): -11 without engine, -9 here.
  virtual int setOption(uint32_t option, void* value, uint32_t size);
  // Sends the options remembered from setOption (in id order), then local mode and the scaling
  // mode, to the current engine. A re-created engine calls it before the join request.
  void replayRememberedOptions();
  // The scale-base mode: 1 selects the view-base family of the zoom operations.
  int32_t scalingBaseMode() const { return scalingBaseMode_; }
  void setScalingBaseMode(int32_t mode) { scalingBaseMode_ = mode; }
  // A zoom scale as the host sees it: in scale-base mode 1 divided by the scale of the engine's
  // initial position (1.0 when the engine gives none); unchanged in any other mode or without an
  // engine. The engine is only called in mode 1.
  void normalizeZoomScale(float& scale);

  // Hands the host's view proxy to the view-proxy adapter: 0, or -11 without adapter.
  int setViewProxy(IKelvoViewProxy* proxy);
  // The SDK engine's signalling adaptor, kept for this session's requests (not owned).
  void setSignalHandler(KelvoSignalHandler* handler) { signalHandler_ = handler; }
  KelvoSignalHandler* signalHandler() const { return signalHandler_; }
  // Where the session's statistics records go: the adaptor's event tracking unless replaced (tests
  // catch the records here); null drops them.
  void setStatsSender(IKelvoStatsSender* sender) { stats_.setSignalHandler(sender); }

  // The repeating statistics timer "timer_id_orvane_stats" on the statistics thread: every period
  // it has the sequence loop send the drawing summary, the same report as a leave (nothing when
  // the input controller counted nothing). Any thread; starting it again while it runs, or once
  // the session is closing, does nothing. The teardown stops it first.
  // A period below the sequence check's floor (kShortestStatsTimerPeriodMs) gets the floor.
  static constexpr uint32_t kStatsTimerPeriodMs = 60000;
  static constexpr uint32_t kShortestStatsTimerPeriodMs = kShortestSequenceCheckIntervalMs;
  void startStatsTimer(uint32_t periodMs = kStatsTimerPeriodMs);
  void stopStatsTimer();
  bool statsTimerRunning();
  // The period the statistics timer was last started with.
  uint32_t statsTimerPeriodMs() const { return statsTimerPeriodMs_; }

  // Received messages, clears and status, passed to the engine on the caller's thread
  // (KelvoSessionDelivery.cpp): -1 without engine or for a type name that is not one. Messages an
  // answer's snapshot brought (answerSerial not 0) are dropped (0) once a join or leave has ended
  // the wait for that answer's request.
  virtual int onMessagesReceived(const std::string& messageType, std::vector<std::string> messages,
                                 uint64_t answerSerial = 0);
  virtual int onClearReceived(const std::string& clearType, const std::string& clearSubType,
                              const std::string& messageType, std::string userId, std::string appId,
                              std::vector<std::string> ids);
  virtual int onDataReceived(unsigned char* data, int length);
  virtual int onStatusSync(bool synced);
  // A sequence number of a message type (KelvoSessionSequence.cpp), recorded on the sequence loop:
  // kind 3 a sync push, 4 a withheld part, any other kind a snapshot's base (dropped when the
  // answer it came with is no longer current, as above). Always 0.
  virtual int updateSequence(const std::string& messageType, int64_t sequence, int32_t kind,
                             uint64_t answerSerial = 0);

  // The answers to the session's requests, on the sequence loop (one that arrives inside the
  // request call is applied there and then). Each is applied only when its serial names the
  // outstanding request of its kind on its channel (KelvoSessionAnswers.cpp); any other is dropped
  // with a warning line and gives nothing (the kinds then tell the host nothing either).
  // join: -1 for a failed join, else the engine's mapped answer. leave: -1 for a failure, else
  // the engine's. stop: a successful one closes the kind's window and leaves like a leave answer
  // (the host is not told); a failed one changes nothing but the state back from stopped (-1).
  // subscribe, unsubscribe, refresh: 0 (their snapshot follows through the deliveries).
  virtual std::optional<int> onJoinResult(const SignalAnswer& answer, bool success, const std::string& participantId);
  virtual std::optional<int> onLeaveResult(const SignalAnswer& answer, bool success, int32_t reason);
  virtual std::optional<int> onStopResult(const SignalAnswer& answer, bool success);
  virtual std::optional<int> onSubscriptionResult(SignalRequestKind kind, const SignalAnswer& answer, bool success);
  virtual int onClearResult(bool success, int32_t clearType);
  virtual void onException(const SignalException* exception);
  virtual int onUserInfoUpdate(std::vector<KelvoUserInfo> items);
  virtual int onCmdRecv(const std::string& from, const std::string& cmd, const std::string& data);
  virtual int onSendCmdResult(const std::string& data, bool success);

  const std::string& uniqueId() const { return uniqueId_; }
  int32_t type() const { return type_; }
  int32_t sessionState() const { return sessionState_; }
  int32_t roleType() const { return roleType_; }
  uint32_t sequenceCheckInterval() const { return sequenceCheckInterval_; }
  // The sequence numbers received so far, for reading on the sequence thread (tests read it
  // through runOnSequenceWaiting).
  const KelvoSequenceMap& sequenceMap() const { return sequences_; }
  bool isTavrix() const { return isTavrix_; }
  // The engine, for the sequence thread (where the engine is swapped) and tests.
  IOrvaneWbEngine* engine() const { return engines_->raw(); }
  // The engine with a reference held: an operation on a host thread calls through it, so a
  // re-creation meanwhile cannot destroy the engine under it. Null without engine.
  KelvoEngineSlot::EngineRef engineRef() const { return engines_->get(); }
  // The engine slot for objects that must not keep the session alive (the drawer): each of their
  // calls takes the slot's counted reference, which is null once the session is gone.
  std::weak_ptr<KelvoEngineSlot> engineLink() const { return engines_; }
  // The engine's input controller, or null without one.
  static IOrvaneWbExternalController* inputControllerOf(IOrvaneWbEngine& engine);
  KelvoRenderProxyImpl* viewProxyAdapter() const { return viewProxyImpl_.get(); }
  std::string newDocId() { return docIds_.next(); }

  // The SDK engine is being destroyed from a thread the library calls the host on, and the rest of
  // the teardown runs later on a thread of its own: from here on no host callback starts (one
  // already running on another thread finishes) and the host's view proxy is no longer called.
  void stopCallingHost();
  // Returns once every host notification handed to the notification loop so far has been
  // delivered (at once on that thread or while it does not run).
  void waitForNotifications() { notifyLoop_.runWaiting([] { return 0; }); }
  bool inSequenceThread() const { return sequenceLoop_.inThread(); }
  bool inNotifyThread() const { return notifyLoop_.inThread(); }
  bool closing() const { return closing_; }

  // The two steps of the teardown (above), for an SDK engine that ends all its sessions' library
  // work before it joins their notification threads. Each runs once; shutdown() runs both.
  void endLibraryWork();
  void joinNotifyThread();
  std::thread::id notifyThreadId() const { return notifyLoop_.threadId(); }
  std::thread::id sequenceThreadId() const { return sequenceLoop_.threadId(); }
  KelvoChannelIdSlot& channelIdSlot() { return channelId_; }

  // The tag of a request of this session: its type, id, channel and participant, copied under the
  // request lock.
  SignalTag requestTag();

  // Engine sink slots 2 and 3 (KelvoSessionOutgoing.cpp), on the engine's work thread: a message
  // becomes a sync request, a clear a clear request with its message list.
  void onSendData(const std::string& data, OrvaneMsgSendType type, bool finalState) override;
  void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                      const std::string& id, const std::vector<OvShapeID>& ids) override;

 protected:
  // The teardown above; the most-derived destructor calls it first.
  void shutdown();
  // The session kind closes its window here: step 1 of the teardown, and an accepted stop.
  virtual void closeOpenWindow() {}
  // True while a host callback of the session kind is delivering a window notification on the
  // notification thread (its producer waits for it).
  virtual bool inWaitingDelivery() const { return false; }
  // The session is closing: a producer (the engine's work thread) waiting for a window
  // notification the host has not begun goes on (the session kind's delivery drops it).
  virtual void releaseWaitingProducers() {}
  // Runs on the sequence thread at every check interval while the session is joined: a refresh
  // request for every message type with a gap (KelvoSessionSequence.cpp).
  virtual void checkSequenceState();
  // The subscription request of a role change of a joined annotation session; reported as
  // statistics when report is set. On the sequence loop.
  void sendSubscriptionChange(int32_t oldRole, int32_t newRole, bool report);
  // The window the session kind has open; moved to a re-created engine.
  KelvoOpenWindow& openWindow() { return openWindow_; }
  // Sends one statistics record of this session's module.
  void reportStats(StatsEvent& record);
  // Sends a plain statistics record of this session's module: the event and its code.
  void reportEvent(int32_t event, int32_t code);
  // KelvoSessionErrorReports.cpp: runs work on the notification thread, behind the deliveries
  // queued before it (at once on that thread or while it does not run); nothing once closing.
  void runOnNotifyThread(KelvoLoopThread::Task work);
  // The statistics record of an engine error report counted as event: the draw-limit record with
  // the stroke read from extra (a JSON text, when not empty), else a plain record.
  void reportErrorStats(int32_t event, int code, const std::string& desc, const std::string& extra);

  // Lowers the statistics timer's floor, for a test that needs ticks in milliseconds.
  void setShortestStatsTimerPeriod(uint32_t periodMs) { shortestStatsTimerPeriodMs_ = periodMs; }
  // A host text that reaches a message is not UTF-8: one warning line naming the operation, -3.
  int refuseNotUtf8(const char* operation);
  // Sets the join state as an answer would (idle, joining or joined).
  void setSessionState(int32_t state);
  // Checks an option, remembers it for a re-created engine and applies it (KelvoSessionOptions.cpp).
  int applyOption(const KelvoOptionTable& table, uint32_t option, void* value, uint32_t size);
  KelvoOptionMemory& optionMemory() { return optionMemory_; }
  // The join request itself, on the sequence loop (engine re-created first where "tavrix" asks).
  virtual int doJoin(const char* channelId, bool rejoin);

  // Calls call with the current engine, referenced until call returns: -11 without engine.
  int withEngine(const std::function<int(IOrvaneWbEngine&)>& call);
  // Calls call with the current engine's input controller, the engine referenced until call
  // returns: -11 without engine, -1 without input controller.
  int withInputController(const std::function<int(IOrvaneWbExternalController&)>& call);
  KelvoLoopThread& notifyLoop() { return notifyLoop_; }
  // The document names by id and the mutex that guards them.
  std::mutex& documentMutex() { return documentMutex_; }
  std::map<std::string, std::string>& documentNames() { return documentNames_; }
  const std::atomic<bool>& closingFlag() const { return closing_; }

  // The configuration engines are made from. A session kind that changes it on a host thread (an
  // annotation's size and receive mode) does so through updateEngineConfig and reads it through
  // engineConfigCopy: the sequence loop copies it under the same lock when it re-creates the engine.
  OrvaneWbEngineConfig engineConfig_;
  void updateEngineConfig(const std::function<void(OrvaneWbEngineConfig&)>& change);
  OrvaneWbEngineConfig engineConfigCopy() const;

 private:
  void onSequenceTimer();
  // The engine's input controller, or null without engine or input controller.
  IOrvaneWbExternalController* inputController() const;
  // Runs a style setter inside an action group on the sequence loop (KelvoSessionTools.cpp):
  // from another thread again is posted (0 at once); on the loop -11 without engine, -1 without
  // input controller, else the mapped end of the group.
  int inActionGroup(KelvoLoopThread::Operation again,
                    const std::function<void(IOrvaneWbExternalController&)>& setter);
  // Logs name and gives the input controller's mapped answer to call: -11 without engine, -1
  // without input controller.
  int onInputController(const char* name, int (IOrvaneWbExternalController::*call)());
  // The input controller's undo and redo status; both false without one.
  std::pair<bool, bool> undoRedoStatus();
  // The engine's zoom range of the family the scale-base mode selects (KelvoSessionZoom.cpp).
  std::pair<float, float> zoomScaleRange();
  // normalizeZoomScale with the engine the caller already holds.
  void normalizeZoomScale(IOrvaneWbEngine& engine, float& scale) const;
  // The save of a document to images or thumbnails (KelvoSessionDocuments.cpp).
  int saveDoc(const char* what, const char* docId, const char* outputDir, uint32_t mode);
  // The command request shared by sendCmdData and broadcastCmdData (KelvoSessionCommands.cpp).
  int sendCommand(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen);
  void destroyEngine();
  // Puts engine in the slot and the link; returns the previous engine's reference.
  KelvoEngineSlot::EngineRef installEngine(IOrvaneWbEngine* engine);
  // A new engine with the gray draw limits, or null (logged).
  IOrvaneWbEngine* makeEngine();
  void applyDrawLimits(IOrvaneWbEngine& engine);
  // KelvoSessionEngineRecreation.cpp: the engine made anew for a join after a leave ("tavrix").
  void recreateEngineForJoin();
  void applySessionSettings(IOrvaneWbEngine& engine);

  int joinOnSequence(const char* channelId, bool rejoin);
  // One warning line when another object of this SDK engine has joined channel already.
  void warnOnSharedChannel(const std::string& channel);
  // A request whose answer the session matches (KelvoSessionAnswers.cpp), on the sequence loop:
  // noted with a new serial, which its tag carries, and withdrawn when the channel refuses it
  // (refusedUnanswered is then set unless its answer came inside the call). The channel's result.
  int sendMatched(SignalRequestKind kind, const std::string& topic,
                  const std::function<int(KelvoSignalHandler&, const SignalTag&)>& send,
                  bool* refusedUnanswered = nullptr);
  // Runs apply on the sequence loop when answer settles the outstanding request of kind; else
  // unmatched when given (its result, if any, is the answer's), and failing that one warning line
  // and nothing.
  std::optional<int> takeAnswer(const char* entry, SignalRequestKind kind, const SignalAnswer& answer,
                                const std::function<int()>& apply,
                                const std::function<std::optional<int>()>& unmatched = nullptr);
  int applyJoinResult(bool success, const std::string& channelId, const std::string& participantId);
  int leaveOnSequence(int32_t reason);
  int sendLeaveRequest();
  // A leave answered (or a stop): the session is idle and the engine is told it left.
  int applyLeft(int32_t reason);
  // True when a leave result that answers no leave names the live session: joining or joined (a
  // stop may wait), on its channel, and without a serial or with one of a request sent since the
  // session's join (no later join or leave has ended it). On the sequence loop.
  bool namesLiveSession(const SignalAnswer& answer);
  int stopOnSequence();
  // The state the host sees: stopped while a stop waits for its answer, else the join state.
  void publishState();
  // Sets the join state and publishes the session state it makes.
  void setJoinState(int32_t state) {
    joinState_ = state;
    publishState();
  }
  // Statistics of the local drawing since the last leave, when there are any.
  void reportDrawSummary();
  int32_t statsModule() const;

  struct UserFields {
    std::string appId;
    std::string userId;
    std::string userName;
  };
  UserFields userFields();
  void setJoinedChannel(const std::string& channelId);
  void setParticipantId(const std::string& participantId);
  // The destroyer of an engine whose last reference went: posted to the sequence thread when
  // called elsewhere while that loop runs (a host thread never waits for an engine's work thread).
  void destroyReleasedEngine(IOrvaneWbEngine* engine);

  std::string appId_;
  std::string userId_;
  std::string userName_;
  std::string uniqueId_;
  // Engines are destroyed on the sequence thread while it runs (see destroyReleasedEngine).
  std::shared_ptr<KelvoEngineSlot> engines_ =
      std::make_shared<KelvoEngineSlot>([this](IOrvaneWbEngine* engine) { destroyReleasedEngine(engine); });
  std::shared_ptr<orvane::OrvaneCacheMgr> cacheMgr_;
  IOrvaneRenderProxy* renderProxy_ = nullptr;
  std::unique_ptr<KelvoRenderProxyImpl> viewProxyImpl_;
  bool isTavrix_ = false;
  bool needRecreateEngine_ = true;
  KelvoView kelvoView_{nullptr, nullptr};
  std::atomic<bool> localMode_{false};
  KelvoSignalHandler* signalHandler_ = nullptr;
  // Guards the request fields and the user fields, which threads other than the sequence thread
  // read (the engine's work thread for its requests) or write (host threads for the user).
  std::mutex requestMutex_;
  std::string participantId_;
  std::string requestChannel_;
  KelvoChannelIdSlot channelId_;
  KelvoOpenWindow openWindow_;
  KelvoStats stats_;
  KelvoSessionStatsSender statsSender_{[this] { return signalHandler(); }, [this] { return requestTag(); }};
  // Sequence thread only: when the last join started, and the requests waiting for their answers.
  uint64_t joinTimeMs_ = 0;
  KelvoRequestLedger requests_;
  // The engine was told it joined and has not been told it left since.
  bool engineJoined_ = false;
  int32_t type_ = 0;
  // The join state (idle, joining, joined), written on the sequence loop; sessionState_ is what
  // others read: stopped while a stop waits for its answer, else the join state.
  std::atomic<int32_t> joinState_{0};
  std::atomic<int32_t> sessionState_{0};
  int32_t roleType_ = 1;
  int32_t joiningRoleType_ = 1;
  KelvoDocIdGenerator docIds_;
  // Used on the sequence thread only.
  KelvoSequenceMap sequences_;
  // Document names by id (createDoc), under their own mutex.
  std::mutex documentMutex_;
  // Guards engineConfig_ where a host thread writes it; nothing is called under it.
  mutable std::mutex engineConfigMutex_;
  std::map<std::string, std::string> documentNames_;
  // getDocInfo's records by id and the creator texts they point to; kept until the session goes.
  std::map<std::string, KelvoDocInfo> documentRecords_;
  std::set<std::string> keptTexts_;
  // The engine view and its record, made and destroyed on host threads, under their own mutex
  // (never held while the view is made or destroyed); pending while a view is being made.
  std::mutex viewMutex_;
  OrvaneWhiteboardView* view_ = nullptr;
  bool viewPending_ = false;
  std::atomic<int32_t> scalingBaseMode_{0};
  KelvoOptionMemory optionMemory_;
  uint32_t sequenceCheckInterval_ = 10000;
  std::atomic<bool> closing_{false};
  std::atomic<uint32_t> statsTimerPeriodMs_{0};
  std::atomic<uint32_t> shortestStatsTimerPeriodMs_{kShortestStatsTimerPeriodMs};
  bool libraryWorkEnded_ = false;
  // Made, run and destroyed on the sequence thread only.
  std::unique_ptr<evloop::Timer> sequenceCheckTimer_;
  // Declared last: the threads end before any other member is destroyed.
  KelvoLoopThread notifyLoop_;
  KelvoLoopThread sequenceLoop_;
};

}  // namespace kelvo
