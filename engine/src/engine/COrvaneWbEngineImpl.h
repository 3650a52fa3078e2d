// The whiteboard engine of one SDK session. It owns the whiteboard controller (shared with the
// input controller), the download helper, the input controller and its work thread.
//
// Threads: the session's threads call the interface; the work thread runs handed-off operations,
// the tick, and download results, which the download helper hands over through postFunc. Each
// operation and each report to the engine is recorded as an engine call while it runs (calls_): a
// teardown asked for inside one runs on a thread of its own once that call has returned.
// Ownership and teardown order: the download helper's functions are emptied first (no result
// reaches the engine afterwards), the work thread is stopped and joined (tasks queued before the
// stop still run), the sink and the data observer are cleared (reports in flight on other threads
// end first), the render changes still waiting are applied and every render is destroyed, then
// the input controller forgets the loop and is released, the controller is detached, the helper
// deleted and the controller released; the event loop goes last, with the work thread object.
// Locks: the window mutex, the view-notify mutex, the data-observer mutex, the render slots'
// mutexes and the leaf mutexes of the engine calls and the live renders; only a render slot's
// mutex is ever taken inside another (the window mutex), and none is held while the engine calls
// out (sink, controller, input controller, observer, render factory, render).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "controller/IOrvaneWbController.h"
#include "engine/EngineCalls.h"
#include "engine/EngineWorkThread.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/LiveRenders.h"
#include "engine/PdfPageSaves.h"
#include "engine/SnapshotComposer.h"
#include "engine/RenderBeingMade.h"
#include "engine/RenderChangeQueue.h"
#include "engine/RenderFactory.h"
#include "engine/RenderSettings.h"
#include "engine/RenderSlot.h"
#include "engine/RetiredRenders.h"
#include "input/InFlightSlot.h"

class COrvaneWbExternalControllerImpl;
class IOrvaneWbExternalController;
class InputClock;
class OrvaneWbControllerHelper;

class COrvaneWbEngineImpl : public IOrvaneWbEngine,
                            public IOrvaneWbController::Callback,
                            public IOrvaneWbRender::Callback {
public:
    static constexpr uint32_t kTickIntervalMs = 1000;
    // Makes the engine's controller; null when it cannot. The default is createOrvaneWbController.
    using ControllerFactory = std::function<std::shared_ptr<IOrvaneWbController>(
        const OrvaneWbCtrlConfig&, orvane::OrvaneCacheMgr*, IOrvaneWbController::Callback*)>;
    // Makes the engine's input controller from the clock; the default makes the plain one.
    using InputControllerFactory =
        std::function<std::shared_ptr<COrvaneWbExternalControllerImpl>(std::shared_ptr<const InputClock>)>;

    // Tests shorten the tick interval, may give a controller of their own and a clock for the
    // input controller's throttles, limits and fades (null: the steady clock).
    explicit COrvaneWbEngineImpl(uint32_t tickIntervalMs = kTickIntervalMs, ControllerFactory makeController = {},
                                 std::shared_ptr<const InputClock> inputClock = nullptr);
    ~COrvaneWbEngineImpl() override;
    COrvaneWbEngineImpl(const COrvaneWbEngineImpl&) = delete;
    COrvaneWbEngineImpl& operator=(const COrvaneWbEngineImpl&) = delete;

    // 0, or -5 when the controller cannot be made.
    int initialize(const OrvaneWbEngineConfig& config, orvane::OrvaneCacheMgr* cacheMgr,
                   IOrvaneRenderProxy* renderProxy, IOrvaneWbEngineSink* sink);
    void uninitialize();
    void startWorkerThread();
    void stopWorkerThread();
    // Whether this thread is one the engine's teardown would stop or wait for, or one on which the
    // engine is still in use: the work thread, a thread inside one of the engine's calls (an
    // operation, a report to the engine; a report to the sink or the data observer) or one on which
    // one of its renders draws. destroyOrvaneWbEngine hands such a teardown to a thread of its own.
    bool isOwnThread();
    // The engine calls in progress on this thread, and (for a teardown handed off from here) the
    // wait until they have returned.
    EngineCalls::OnThread callsOnThisThread() { return calls_.onThisThread(); }
    void waitForCalls(const EngineCalls::OnThread& calls);
    bool needSwitchThread() const { return workThread_.needSwitchThread(); }
    // Runs op on the work thread when the call must move there (the caller then gets 0 and op's
    // result is dropped); otherwise runs it here and returns its result.
    int handOffOrRun(std::function<int()> op);
    // The download helper's post function: always queues, also on the work thread, because the
    // helper calls it under its own lock.
    void postFunc(std::function<void()> task);
    // The download helper's domain-switch function: logs and tells the sink.
    void onDomainSwitch(const std::string& url, const std::string& host, const std::string& backHost, bool success);
    // One tick: statistics and cursor upkeep while joined or offline, then the pending region.
    void onTick();
    void outputStats();
    void callbackNotify();
    bool isWindowExist();
    // Runs a received message where called: to the data observer, then to the controller.
    void onReceiveWB(std::string message);
    // Runs on the work thread: the gate of outgoing messages (only while joined).
    void onSendDataCb(std::string message, OrvaneMsgSendType type, bool finalState);
    // Reads the input controller's undo and redo availability and reports each change to the sink.
    void checkUndoRedoStatus();
    // Work thread: one part of a two-part snapshot (EngineSnapshots.cpp).
    void onSnapshot_i(bool isDocumentLayer, const std::string& path, bool stretch);

    // Option values that the option setters change.
    void setWorkerThreadEnabled(bool on) { workThread_.setEnabled(on); }
    // Tests may make the input controller a recording one; set before initialize.
    void setInputControllerFactory(InputControllerFactory factory) { makeInputController_ = std::move(factory); }
    void setOfflineMode(bool on) { offlineMode_ = on; }
    bool offlineMode() const { return offlineMode_; }

    // Read by the engine's own parts and its tests.
    const std::string& whiteboardId() const { return whiteboardId_; }
    uint32_t limitWidth();
    uint32_t limitHeight();
    bool aspectRatioSynced() const { return aspectRatioSynced_; }
    int joinState() const { return static_cast<int>(joinState_); }
    // The receive and send counters of the statistics line.
    uint64_t sendBytes() const { return sendBytes_; }
    uint64_t recvBytes() const { return recvBytes_; }
    uint32_t recvMsgCnt() const { return recvMsgCnt_; }
    int32_t maxRecvMsgLen() const { return maxRecvMsgLen_; }
    std::shared_ptr<IOrvaneWbController> controller() const { return controller_; }
    std::shared_ptr<COrvaneWbExternalControllerImpl> inputController() const { return inputController_; }
    OrvaneWbControllerHelper* helper() const { return helper_.get(); }
    evloop::EventLoop& loop() { return workThread_.loop(); }

    // IOrvaneWbEngine.
    int onWhiteboardJoined(std::string channelId, std::string nid) override;
    int onWhiteboardLeft(int reason) override;
    int onWhiteboardSynced(bool synced) override;
    int onDataReceived(unsigned char* data, int length) override;
    int onDataListReceived(OrvaneWbDataType type, std::vector<std::string> messages) override;
    int onDataClearReceived(OrvaneClearReqType clearType, OrvaneClearReqType subType, std::string messageType,
                            orvane::UserID user, std::vector<std::string> ids) override;
    int setDataObserver(IOrvaneWbDataObserver* observer) override;
    int setUserName(orvane::UserID user, const char* name) override;
    int loadWhiteBoard(const char* path) override;
    int saveWhiteBoard(const char* path) override;
    int clearWhiteBoard(bool all, OrvaneClearReqType type) override;
    int clearUserShapeObj(orvane::UserID user, bool send, OrvaneShapeObjType type) override;
    int clearFileShapeObj(std::string fileId, OrvaneShapeObjType type) override;
    int addWhiteBoardView(std::string id) override;
    int removeWhiteBoardView(std::string id) override;
    int addWhiteBoardView(void* handle) override;
    int removeWhiteBoardView(void* handle) override;
    int addExternalRender() override;
    int removeExternalRender() override;
    int setWhiteboardViewSize(OvSize size) override;
    int setWhiteboardViewZoomRatio(float ratio) override;
    int setWhiteboardViewZoomRatioWithTranslate(float ratio, float tx, float ty) override;
    int updateWhiteboardViewWithOffset(float dx, float dy) override;
    int updateWhiteboardViewWithScale(float factor, OvPoint center) override;
    int focusOnWhiteboardViewPoint(OvPoint point) override;
    int resetWhiteboardToInitPos() override;
    int setWhiteboardMinScale(float scale) override;
    int setWhiteboardMaxScale(float scale) override;
    int setViewBaseScale(float scale) override;
    int setViewBaseScaleWithTranslate(float scale, float tx, float ty) override;
    int setViewBaseMinScale(float factor) override;
    int setViewBaseMaxScale(float factor) override;
    int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, float& scale) override;
    int getWhiteboardScaleRange(float& min, float& max) override;
    int getWhiteboardInitPos(OvPoint& position, float& scale) override;
    int getViewBaseScaleRange(float& min, float& max) override;
    int startVisionShare() override;
    int stopVisionShare() override;
    int startVisionFollow() override;
    int stopVisionFollow() override;
    int syncVision() override;
    int refresh() override;
    int addToolboxView(void* handle) override;
    int removeToolboxView(void* handle) override;
    int onRenderSurfaceReady(void* surface) override;
    int onRenderSurfaceDestroyed(void* surface) override;
    int onPdfLoadComplete(const std::string& fileId, std::vector<OvSize> pageSizes) override;
    int onPdfSnapshotComplete(const std::string& fileId, const std::string& path) override;
    int setWhiteboardFile(std::vector<std::string> urls) override;
    int addWhiteboardFile(std::string fileId, std::string name, OrvaneWhiteboardFile file) override;
    int removeWhiteboardFile(std::string fileId) override;
    int updateWhiteboardFile(std::string fileId, OrvaneWhiteboardFile file) override;
    int switchWhiteboardFile(std::string fileId) override;
    int saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) override;
    int copyWhiteboardFilePage(std::string srcFileId, uint32_t srcPage, std::string dstFileId, uint32_t dstPage,
                               bool send) override;
    uint32_t getWhiteboardFileCount() override;
    std::string getWhiteboardFileId(uint32_t index) override;
    std::string getCurrentWhiteboardFileId() override;
    OrvaneWhiteboardFileInfo getWhiteboardFileInfo(std::string fileId) override;
    // True for a list of one or two URLs whose first contains ".html" (".pdf").
    static bool isHtmlFile(const std::vector<std::string>& urls);
    static bool isPdfFile(const std::vector<std::string>& urls);
    int setOption(OrvaneEngineOptionType type, void* value, uint32_t size) override;
    int getOption(OrvaneEngineOptionType type, void* value, uint32_t size) override;
    int getWbExternalController(IOrvaneWbExternalController** out) override;
    int onPullExtRenderData(orvane::OvImgFormat& format, unsigned char* data, uint32_t& size) override;
    int onVisionDataMsg(std::string msg) override;

    // IOrvaneWbController::Callback.
    void onSendMsgData(std::string&& msg, OrvaneMsgSendType type, bool finalState) override;
    void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType, std::string messageType,
                        std::string id, std::vector<OvShapeID> ids) override;
    void onPageNumUpdate(uint32_t current, uint32_t total) override;
    void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                               const std::string& detail) override;
    void onWhiteboardViewInfoUpdate(OvPoint offset, OvSize size, OvPoint scale) override;
    void onWhiteboardContentUpdate() override;
    void onSnapshotComplete(OrvaneResult result, const std::string& path) override;
    void onSnapshotPartDone(OrvaneResult result, bool docPart, bool last, const std::string& path) override;
    void onSnapPdfPageDone(const std::string& fileId, const std::string& boardPath, const std::string& docPath,
                           uint32_t page, uint32_t total) override;
    void onWhiteboardFileAdd(OrvaneResult result, const std::string& fileId) override;
    void onWhiteboardFileRemove(OrvaneResult result, std::string fileId) override;
    void onWhiteboardFileSwitch(OrvaneResult result, const std::string& fileId) override;
    void onWhiteboardFileSave(const std::string& fileId, const std::string& path, uint32_t page, uint32_t total,
                              bool done) override;
    void onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvSize contentSize) override;
    void onScaleWhiteboardView(float scale, int x, int y) override;
    void onMoveWhiteboardView(int dx, int dy) override;
    void onVisionShareStart(orvane::UserID user) override;
    void onVisionShareStop(orvane::UserID user) override;
    void onVisionLockStop() override;
    void onUndoRedoStatus(bool canUndo, bool canRedo) override;
    void onVisionLimited(uint32_t a, uint32_t b) override;
    void onDrawEvent(OrvaneWbDrawEvent event) override;
    void onRecordedData(std::string text) override;
    void onDrawError(std::string text, int code, std::string detail) override;
    void onAspectRatioSynced() override;
    void onPdfOpen(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& file) override;
    void onPdfClose(const std::string& fileId) override;
    void onPdfShow(const std::string& fileId) override;
    void onPdfHide(const std::string& fileId) override;
    void onPdfSnapshotRequest(const std::string& fileId, OrvaneSnapshotMode mode, const std::string& path) override;
    void onPdfSaveRequest(const std::string& fileId, uint32_t page, const std::string& path) override;

    // The window and its render (EngineViews.cpp). The factory is set before the first window.
    void setRenderFactory(RenderFactory factory) { renderFactory_ = std::move(factory); }
    // Makes, configures and binds the render of the window added as `generation` and keeps it,
    // unless that window has been removed meanwhile.
    int createWhiteboardRender(std::string id, uint64_t generation);
    int releaseWhiteboardRender();
    int renderSurfaceReady();
    bool isRenderExist() { return render_.holds(); }
    void setRenderOpaque();
    void resetWindow();

    // IOrvaneWbRender::Callback (EngineRenderEvents.cpp).
    void onRenderWndCreated(uint32_t value) override;
    void onRenderWndDestroyed(uint32_t value) override;
    void onMsgWndCreated(uint32_t value) override;
    void onMsgWndDestroyed(uint32_t value) override;
    void onWndCreated(void* window, void* handle) override;
    void onWndDestroyed(void* window, void* handle) override;
    void onRenderError(int32_t type, std::string message, int code) override;

private:
    // The option rows' actions (EngineOptions.cpp): a member so they reach the kept values.
    struct Options;
    // The document commands' checks, hand-off and reports (EngineDocuments.cpp).
    struct Documents;

    // The region the tick delivers, with its change flag, under the view-notify mutex.
    struct DrawRegion {
        float offsetX = 0, offsetY = 0, width = 0, height = 0, width2 = 0, height2 = 0;
        bool operator==(const DrawRegion&) const = default;
    };

    void createHelper();
    // The checks the three clears share before their hand-off: 0, -5 or -6 (with its log line).
    int checkClearController(const char* operation);
    int checkClearJoinState(const char* operation);
    // Load and save: -5 without a controller, else the controller's operation on the work thread.
    int runWithDumpPath(const char* operation, const char* path, int (IOrvaneWbController::*run)(std::string));
    // The observer's vision message, when the board is opaque and joined or offline.
    void sendVisionMsgToObserver();
    void createInputController();
    bool tickWorkDue() const;
    // Views and renders (EngineViews.cpp, EngineVisionCommands.cpp).
    // A window's surface as the host reported it: each report has a generation of its own.
    struct RecordedSurface {
        void* surface = nullptr;
        uint64_t generation = 0;
    };
    static constexpr uint64_t kAnyWindow = 0;  // window generations start at 1

    // Removes the window when matchesUnderLock (run under the window mutex) says it is the one.
    int removeWindow(const std::function<bool()>& matchesUnderLock, const std::string& shown);
    // Applies a change of the window's render on the render change queue (see EngineViews.cpp).
    int applyRenderChange(std::function<int()> change);
    // Takes the render of the window added as `generation` (any window: kAnyWindow) out of its slot.
    IOrvaneWbRender* takeRenderOut(uint64_t generation);
    // The release of a removed window's render: taken out, uninit, the controllers told, retired.
    void releaseWindowRender(uint64_t generation);
    // Tells the render of the window's surface as last reported, when it has not been told yet.
    void handSurfaceOn();
    // Hands a kept setting's call to the window's render: to the render in the slot, and to the
    // render being made, which applies it before it is stored (while the creation applies the calls
    // owed, this waits for the store). Returns whether a render got it or will. The call may run
    // after the setter returned: it holds copies of its values.
    bool forwardToRender(RenderBeingMade::Call call);
    // How a made and configured render ends.
    enum class MadeRender { kStored, kWindowGone, kSwitchesChanged };
    // Applies the calls owed to the made render, then, under the window mutex, stores it as the
    // render of the window added as `generation` (previous: the render the slot held) unless that
    // window has gone or a switch it was made with has changed meanwhile.
    MadeRender storeMadeRender(IOrvaneWbRender* render, uint64_t generation, const OrvaneWbRenderProp& prop,
                               bool forId, IOrvaneWbRender*& previous);
    // Destroys a retired render once no call on another thread uses it.
    void destroyRender(IOrvaneWbRender* render);
    void destroyExternalRender(IOrvaneWbExternalRender* render);
    void releaseRendersAtTeardown();
    bool opaqueNow();
    RenderBinding renderBinding();
    int checkVision(const char* operation, const std::function<int(IOrvaneWbController&)>& check);
    int runVisionCommand(const char* operation, std::function<int(IOrvaneWbController&)> check,
                         std::function<void(IOrvaneWbController&)> forward);

    // First, so it is destroyed last: the loop outlives every member that may post to it.
    EngineWorkThread workThread_;
    // Every operation and report opens a scope here first (the four that only answer a constant
    // need none); a teardown asked for inside one waits for it (EngineCalls.h).
    EngineCalls calls_;
    InFlightSlot<IOrvaneWbEngineSink> sink_;  // called with no lock held; clearing waits for reports in flight
    IOrvaneRenderProxy* renderProxy_ = nullptr;
    OrvaneWbEngineConfig config_;
    std::string whiteboardId_;  // the engine's copy; config_.id points into it (or is null)
    std::atomic<bool> offlineMode_{false};
    uint32_t tickIntervalMs_;
    ControllerFactory makeController_;
    std::shared_ptr<const InputClock> inputClock_;
    InputControllerFactory makeInputController_;
    std::atomic<uint32_t> tickCount_{0};
    std::atomic<uint32_t> joinState_{0};
    std::string channelId_;
    std::string nid_{"0"};
    orvane::UserID ownUser_{"0", ""};  // guarded by notifyStateMutex_ (set on the calling thread)
    std::string userName_;              // guarded by notifyStateMutex_
    std::mutex windowMutex_;        // never held while calling out; only a slot's mutex inside it
    void* windowHandle_ = nullptr;  // guarded by windowMutex_
    std::string windowId_;          // guarded by windowMutex_
    uint64_t windowGeneration_ = 0; // guarded by windowMutex_: counts the windows added
    uint64_t renderGeneration_ = 0; // guarded by windowMutex_: the window the slot's render is for
    RecordedSurface recordedSurface_;  // guarded by windowMutex_: the host's last report
    RecordedSurface givenSurface_;     // guarded by windowMutex_: what the slot's render was told
    uint64_t surfaceGeneration_ = 0;   // guarded by windowMutex_
    RenderSettings renderSettings_; // guarded by windowMutex_
    RenderBeingMade renderBeingMade_;  // guarded by windowMutex_: calls owed to the render being made
    RenderFactory renderFactory_ = RenderFactory::platform();
    // Readers on any thread take the render here, never under the window mutex.
    RenderSlot<IOrvaneWbRender> render_;
    RenderSlot<IOrvaneWbExternalRender> externalRender_;
    // Every change of which render the window has, in the host's order (EngineViews.cpp).
    RenderChangeQueue renderChanges_{[this](std::function<void()> task) { return workThread_.post(std::move(task)); }};
    // Every render made and not destroyed yet (in the slot, being changed, retired).
    LiveRenders liveRenders_;
    // Renders taken out of render_ whose destruction is still to come.
    RetiredRenders retiredRenders_{[this](std::function<void()> task) { return workThread_.post(std::move(task)); },
                                   [this](IOrvaneWbRender* render) { destroyRender(render); },
                                   [this](const IOrvaneWbRender* render) { return render_.usedOnThisThread(render); },
                                   [this] { return workThread_.inWorkThread(); }};
    // The change-detection values of the notifications; atomics because the controller reports
    // from the work thread, host threads and render threads alike.
    std::atomic<uint64_t> lastPageNums_{0};  // current page in the high half, total in the low
    std::atomic<float> lastScale_{1.0f};
    std::atomic<bool> undoState_{false};
    std::atomic<bool> redoState_{false};
    std::atomic<bool> aspectRatioSynced_{false};
    std::mutex notifyStateMutex_;      // a leaf: never held while calling out
    std::string lastSwitchedFileId_;   // guarded by notifyStateMutex_
    uint32_t limitWidth_ = 0;          // guarded by notifyStateMutex_
    uint32_t limitHeight_ = 0;         // guarded by notifyStateMutex_
    // The data observer: no lock is held while it is called, and replacing it waits for calls in
    // progress on other threads.
    InFlightSlot<IOrvaneWbDataObserver> dataObserver_;
    std::shared_ptr<COrvaneWbExternalControllerImpl> inputController_;
    std::shared_ptr<IOrvaneWbController> controller_;
    std::unique_ptr<OrvaneWbControllerHelper> helper_;
    std::atomic<uint64_t> sendBytes_{0};
    std::atomic<uint64_t> recvBytes_{0};
    std::atomic<uint32_t> recvMsgCnt_{0};
    std::atomic<int32_t> maxRecvMsgLen_{0};
    std::atomic<uint32_t> actionCnt_{0};
    OrvaneWbControllerStats controllerStats_;  // work thread
    std::mutex viewNotifyMutex_;
    DrawRegion pendingRegion_;  // guarded by viewNotifyMutex_
    bool regionPending_ = false;
    // Two-part snapshots (work thread) and the page compositions of PDF saves.
    SnapshotComposer snapshotComposer_{
        workThread_.loop(), [this](int result, const std::string& path) { onSnapshotComplete(result, path); }, this};
    PdfPageSaves pdfPageSaves_;
};
