// The controller behind IOrvaneWbController. Its code is split by concern:
//   COrvaneWbController.cpp         object, creation, users and roles, observers, the random sequence
//   COrvaneWbControllerCanvas.cpp   page canvases and the aspect size
//   COrvaneWbControllerPages.cpp    page controls, page operations and the page getters
//   COrvaneWbControllerDocs.cpp     document switches, PDF views and document views
//   COrvaneWbControllerSteps.cpp    per-document and per-page steps of whole-collection changes
//   COrvaneWbControllerDownloads.cpp  pictures from URLs: image, stamp and media files, downloads
//   COrvaneWbControllerStamps.cpp   stamps, background colour and background placement, render status
//   COrvaneWbControllerBgFiles.cpp  documents added by the host: backgrounds, PDF and external documents
//
// Locks, always taken in this order: docMutex, overlayMutex, a canvas's lock; the stamp registry's
// mutex and each call slot's mutex are innermost and held only to copy a value. No controller or
// canvas lock is held while a call leaves the controller: the callback, the command observer, the
// object-update observer, the download helper and PDF view reports are each held in a CallbackSlot
// and called with no lock held, so they may call back in. Fields that the host or render thread
// read are guarded by docMutex or are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/OrvaneVisionCtx.h"
#include "controller/PictureDownloads.h"
#include "canvas/IOrvaneWbCanvas.h"
#include "controller/PeerIdentityOrder.h"
#include "controller/ReceiveOrderLedger.h"
#include "controller/IOrvaneWbController.h"
#include "documents/OrvaneWbFileManager.h"
#include "foundation/CallbackSlot.h"
#include "messages/OrvaneMessageWriter.h"
#include "drawing/OvRenderContext.h"
#include "messages/MessageLimits.h"
#include "messages/ObjectMessageReader.h"
#include "messages/ResourceMessageReader.h"
#include "pictures/OvStampManager.h"
#include "shapes/IOvShapeObjSink.h"

class IOvShapeFactory;
class OvFtFontFactory;

class COrvaneWbControllerImpl : public IOrvaneWbController,
                                public IOvShapeObjSink,
                                public IOrvaneWbCanvas::CanvasCb,
                                public OrvaneWbPdfInfoCallback {
public:
    COrvaneWbControllerImpl();
    ~COrvaneWbControllerImpl() override;
    COrvaneWbControllerImpl(const COrvaneWbControllerImpl&) = delete;
    COrvaneWbControllerImpl& operator=(const COrvaneWbControllerImpl&) = delete;

    int initialize(OrvaneWbCtrlConfig config, orvane::OrvaneCacheMgr* cache, Callback* callback);

    // A random value of at least 65536; one generator per controller, seeded once.
    uint32_t randomSeq();

    // ---- IOrvaneWbController: object, users and roles (COrvaneWbController.cpp)
    void setCallback(Callback* callback) override;
    uint32_t getActiveWbMode() override;
    void setJoinInfo(std::string channelId, std::string nid) override;
    void setUserInfo(orvane::UserID user, std::string name) override;
    void getUserInfo(orvane::UserID& user, std::string& name) override;
    void getUserName(const orvane::UserID& user, std::string& name) override;
    void setUserRole(OrvaneRoleType role) override;
    OrvaneRoleType getUserRole() override;
    void setSyncStatus(bool on) override;
    void setObjUpdateObserver(std::function<void()> observer) override;
    void setCmdObserver(cmdObserver* observer) override;
    void setHelper(OrvaneWbControllerHelper* helper) override;
    void onShapeUpdated() override;
    void onUndoRedoStatus(bool canUndo, bool canRedo) override;
    void onDrawEvent(OrvaneWbDrawEvent event) override;
    void onDrawError(std::string text, int code, std::string detail) override;

    // ---- documents and pages (COrvaneWbControllerPages.cpp, COrvaneWbControllerDocs.cpp)
    std::string getPageId(OrvaneWbCtrlType ctrl, uint32_t& pageNum, bool switchTo) override;
    std::string getCurrentPageId() override;
    uint32_t getCurrentPageNum() override;
    uint32_t getTotalPageNum() override;
    uint32_t getFileCount() override;
    std::string getFileId(uint32_t index) override;
    std::string getCurrentFileId() override;
    OrvaneWhiteboardFileType getCurrentFileType() override;
    OrvaneWhiteboardFileInfo getFileInfo(std::string fileId) override;
    int nextStep() override;
    int prevStep() override;
    int scrollToPage(uint32_t page) override;

    // Controller-side page operations on one document (0, -2 or -4).
    int addPage(const std::shared_ptr<OrvaneWbFile>& file, uint32_t pageNum, std::string pageId,
                std::string& prevPage, std::string& curPage, bool switchTo);
    int delPage(const std::shared_ptr<OrvaneWbFile>& file, std::string pageId, std::string& prevPage,
                std::string& curPage, bool switchTo);
    int selectPage(const std::shared_ptr<OrvaneWbFile>& file, std::string pageId, std::string& prevPage,
                   std::string& curPage);
    int syncPageNotIn(const std::shared_ptr<OrvaneWbFile>& file, const std::vector<std::string>& pageIds);
    // A page removed from its document keeps its canvas here for a while (docMutex held): another
    // participant may still be drawing on it, or list it again, before it learns of the removal,
    // and every participant must then have applied the same shapes to it.
    void keepRemovedPage(const std::string& pageId);
    std::shared_ptr<IOrvaneWbCanvas> takeRemovedPage(const std::string& pageId);
    // The set-aside canvas of a page that is not listed (docMutex held): the removed page's, or a
    // new one when the page id names a page of a known ordinary document; null otherwise.
    std::shared_ptr<IOrvaneWbCanvas> setAsidePage(const std::string& pageId);
    // The canvas of a page that joins its document's list, made here or listed by a peer (docMutex
    // held): the canvas set aside under the page id when it belongs to the same document, with what
    // was drawn on it meanwhile, else a new one; null when none can be made.
    std::shared_ptr<IOrvaneWbCanvas> newPageCanvas(const std::string& pageId, const std::string& fileId);
    static constexpr size_t kMaxRemovedPages = 64;
    static bool checkPageList(std::vector<std::string> pageIds);
    static std::string toBgShapeID(const std::string& pageId);

    void onSwitchPage(std::string& pageId, bool switchDoc);
    void onSwitchDoc(std::shared_ptr<OrvaneWbFile> file);
    void openPdfPage(const std::shared_ptr<OrvaneWbFile>& file);
    void onPdfDocPosUpdate(const std::shared_ptr<OrvaneWbFile>& file);
    void updateDocView(const std::shared_ptr<OrvaneWbFile>& file);
    void removeDocCanvas(std::shared_ptr<OrvaneWbFile> file);
    void checkInitVisionForNewPage(std::shared_ptr<IOrvaneWbCanvas> canvas);
    void notifyPageUpdate(uint32_t current, uint32_t total);
    void updateDefaultDocAspectRatio(const std::string& fileId);
    void checkInitVision();
    // Removes a document and its canvases; "doc0" is never removed. Switches to the first remaining
    // document first when the removed one is current. 0; -2 for "doc0"; -5 for an unknown id.
    int removeDocument(const std::string& fileId);
    // A removed document that was remembered as the active one, before it arrived here, is
    // forgotten: the current document becomes the active one again.
    void forgetActiveDocument(const std::string& fileId);
    // Documents removed here (newest last, at most kMaxRemovedDocIds), under docMutex, each with
    // the operation time it had when removed (the largest written or accepted for it, see
    // removalTime). An active-document message naming one of them is stale and not remembered; a
    // document message of one at that time or older is a re-send of the state the removal ended
    // (a late joiner's announcement made from a board that had not yet taken the removal) and is
    // dropped; a document created again under its id leaves the list.
    static constexpr size_t kMaxRemovedDocIds = 64;
    struct RemovedDoc {
        std::string fileId;
        uint64_t time = 0;
    };
    uint64_t removalTime(const OrvaneWbFile& file);
    void noteDocumentRemoved(const std::string& fileId, uint64_t time);
    void noteDocumentAdded(const std::string& fileId);
    bool wasRemoved(const std::string& fileId);
    // A received removal of a document that was never here.
    void noteDocumentNeverHereRemoved(const std::string& fileId);
    // True when a document message of fileId at time re-sends state older than its removal here.
    bool removedSince(const std::string& fileId, uint64_t time);

    // ---- canvases and aspect size (COrvaneWbControllerCanvas.cpp)
    std::shared_ptr<IOrvaneWbCanvas> createCanvas(const std::string& pageId, const std::string& fileId, bool pdf);
    void updateAspectRatio(float w, float h);
    // The listed canvas of the page, or null.
    std::shared_ptr<IOrvaneWbCanvas> getCanvasPtr(const std::string& pageId);
    std::shared_ptr<IOrvaneWbCanvas> getCurrentCanvas();
    std::shared_ptr<OrvaneWbFile> getCurrentFile();
    std::shared_ptr<OrvaneWbFile> getDocFile(const std::string& fileId);
    OvSize getAspectSize();
    // A copy of the view transform taken under docMutex.
    OrvaneVisionCtx getVisionCtx();
    bool isFixAspectRatio();
    void wbSeenAreaUpdated();

    // ---- per-document steps (COrvaneWbControllerSteps.cpp)
    void stepMinScale(OrvaneWbFile& file, float v);
    void stepMaxScale(OrvaneWbFile& file, float v);
    static void stepViewBaseMinScale(OrvaneWbFile& file, float factor);
    static void stepViewBaseMaxScale(OrvaneWbFile& file, float factor);
    // Shape ids of a document's pages for a document clear; see the step's comment.
    struct FileClearResult {
        std::vector<OvShapeID> ids;
        std::map<std::string, uint64_t> pageCounts;
        std::vector<std::string> pageIds;
        uint64_t total = 0;
    };
    void collectFileShapes(const OrvaneWbFile& file, OrvaneShapeObjType type, FileClearResult& out);

    // ---- secondary bases
    void shapeUpdated(OvRect rect) override;
    void onSnapshotNotify(OrvaneResult result, const std::string& path) override;
    void onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvPoint contentSize) override;
    void onViewInfoUpdate(OvPoint offset, OvPoint scale) override;
    void onPdfLoaded(const std::string& fileId) override;
    void onPdfScrolled(const std::string& fileId, uint32_t page, float offset) override;
    void onPdfSnapshoted(const std::string& fileId, const std::string& path) override;

    // ---- the rest of IOrvaneWbController, each in the file of its concern
    void setBgRenderMode(OrvaneBGRenderMode mode) override;
    std::shared_ptr<IOvShapeObj> createShapeObj(OvWbDrawType type, OvPoint point) override;
    int findShapeObj(OvPoint point, bool inRect, std::shared_ptr<IOvShapeObj>& out) override;
    int findShapeObj(OvPoint from, OvPoint to, ShapeList& out) override;
    int findShapeObj(OvRectRgn rgn, ShapeList& out) override;
    int clipShapeObj(OvPoint point, ShapeList& out) override;
    int clipShapeObj(OvPoint current, OvPoint previous, ShapeList& out) override;
    int getBgShapeObj(std::shared_ptr<IOvShapeObj>& out, const uint32_t& pageNumber, const std::string& url) override;
    int findMediaShapeObj(ShapeList& out) override;
    int findLaserShapeObj(ShapeList& out) override;
    int drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) override;
    int drawShapeObjWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& url,
                            uint32_t number) override;
    void editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                      const std::function<void(IOvShapeObj&)>& edit) override;
    int clearShapeObj(OvShapeID id) override;
    std::shared_ptr<IOvShapeObj> getLaserShapeObj(orvane::UserID user) override;
    int clearLaserShapeObj(orvane::UserID user) override;
    int drawEraserPosShapeObj(OvPoint point, bool clear) override;
    int drawPenPosShapeObj(OvPoint point, OvColor color, bool clear) override;
    int reorderShapeObj(OvShapeID id, OvOrderType order) override;
    int clearAllShapeObj(bool curPage, OrvaneClearReqType req, bool local) override;
    int clearUserShapeObj(orvane::UserID user, bool curPage, OrvaneShapeObjType kinds) override;
    int clearFileShapeObj(std::string fileId, OrvaneShapeObjType kinds) override;
    int copyPageShapeObjs(std::string srcFileId, uint32_t srcPage, std::string dstFileId, uint32_t dstPage,
                          bool clear) override;
    int removeWhiteboardFile(std::string fileId) override;
    int switchWhiteboardFile(std::string fileId) override;
    int saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) override;
    void onRenderStatus(bool open) override;
    void setBgColor(OvColor color) override;
    void getBgColor(OvColor& color) override;
    void scaleSize(uint32_t& size, bool toView) override;
    void scaleSizeFromView(uint32_t& size) override;
    int addStamp(std::string stampId, std::string path, bool resizable) override;
    int setStamp(std::string stampId) override;
    int setWhiteboardAspectRatio(float width, float height) override;
    int setWhiteboardAspectSizeMode(OrvaneWbRatioMode mode) override;
    int setWhiteboardScalingMode(OrvaneWbScalingMode mode) override;
    int setWhiteboardScalingBase(OrvaneWbScalingBase base) override;
    int setWhiteboardEnableZoom(bool on) override;
    int setWhiteboardSeenArea(OvPoint offset, OvPoint scale) override;
    int setWhiteboardZoomScale(float scale) override;
    int setWhiteboardZoomScaleWithCenterTranslate(float scale, float tx, float ty) override;
    int setWhiteboardViewSize(OvSize size) override;
    int moveWhiteboardView(int dx, int dy) override;
    int scaleWhiteboardView(float factor, OvPoint center) override;
    int focusWhiteboardView(float x, float y) override;
    int setWhiteboardHFlip(bool flip) override;
    int resetWhiteboardToInitPos() override;
    int setWhiteboardMinScale(float scale) override;
    int setWhiteboardMaxScale(float scale) override;
    int setViewBaseScale(float scale) override;
    int setViewBaseScaleWithTranslate(float scale, float tx, float ty) override;
    int setViewBaseMinScale(float factor) override;
    int setViewBaseMaxScale(float factor) override;
    int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) override;
    int getWhiteboardScaleRange(float& min, float& max) override;
    int getWhiteboardInitPos(OvPoint& position, OvPoint& scale) override;
    int getViewBaseScaleRange(float& min, float& max) override;
    int startVisionShare() override;
    int stopVisionShare() override;
    int startVisionFollow() override;
    int stopVisionFollow() override;
    int setVisionMsg(const std::string& msg) override;
    int getVisionMsg(std::string& msg) override;
    void enableScaleMoveGesture(bool on) override;
    void syncCropSize(bool on) override;
    void enableLocalDrawMode(bool on) override;
    void showDraws(bool on) override;
    void draw(void* frame) override;
    void drawOsr(void* frame) override;
    void drawTex(void* frame) override;
    void clearDraw(void* frame) override;
    void setWindowShared(bool on) override;
    void showRemoteCursor(bool on) override;
    void setHotZoneSize(float size) override;
    void getHotZoneSize(float& size) override;
    void setTouchPointSize(uint32_t size) override;
    int sendCapabilityInfo() override;
    int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool final) override;
    int sendFileResourceInfo(const std::string& fileId) override;
    int sendActiveResourceInfo() override;
    int sendVisionResourceInfo(bool final) override;
    int sendLaserResourceInfo(OvPoint viewPoint, bool final) override;
    int sendStampResourceInfo(const std::string& stampId, std::shared_ptr<orvane::IOrvaneImage> image, bool withData,
                              const std::string& url) override;
    int sendCursorResourceInfo(OrvaneCursorType type, OvPoint point, OvColor color, bool final,
                               OrvaneAlign align) override;
    int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType, orvane::UserID op,
                         const std::map<std::string, uint64_t>& pageCounts, const std::vector<OvShapeID>& ids) override;
    int sendClearCursor() override;
    int sendClearResource(const orvane::UserID& user, const std::string& id, const std::string& kind) override;
    int sendAllShapeInfo(std::string pageId) override;
    int onRecvMsg(const std::string& msg) override;
    int onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                       const orvane::UserID& user, const std::vector<std::string>& ids) override;
    int onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) override;
    int getStats(OrvaneWbControllerStats& stats) override;
    int dumpAll(std::string path) override;
    int loadFile(std::string path) override;
    int snapshot(OrvaneSnapshotMode mode, const std::string& path) override;
    int recordAll() override;
    void onSnapshoted(OrvaneResult result, const std::string& path) override;

    // ---- receiving, dump and replay (COrvaneWbControllerRecv.cpp, COrvaneWbControllerDump.cpp)
    // Identities remembered by the operation-time and version checks, each map at most this many;
    // beyond it the identity stored first is forgotten, so a peer cannot grow them without bound.
    static constexpr size_t kMaxTrackedIdentities = 65536;
    // Largest dump record (base64 text of one message) read back from a file.
    static constexpr uint32_t kMaxDumpRecordBytes = (orvane::kMaxMessageBytes / 3 + 1) * 4;
    int parseSnapshotMsg(const nlohmann::json& envelope);
    int parseDrawMsg(const nlohmann::json& envelope, orvane::UserID sender, std::string messageId);
    // The two halves of parseDrawMsg: the checked read (false, logged, when refused) and applying it.
    bool readDrawPayload(const nlohmann::json& envelope, const OvShapeID& identity, orvane::OvObjectPayload& out);
    int applyDrawMsg(orvane::OvObjectPayload& object, const orvane::UserID& sender, const std::string& messageId);
    int onHandleDrawObjMsg(std::string pageId, OvShapeID id, orvane::UserID user, const OvShapeObjInfo& info,
                           bool ended);
    void remoteObjUpdate();
    void dumpMsg(std::ofstream& out, std::string&& text);
    void loadMsg(const std::string& record);
    void onMsg(std::string&& text);
    // Every message describing the whiteboard (documents, active document, shared view, shapes,
    // received pictures still loading), in the order a dump file and the record stream hold them.
    void buildStateMessages(const std::function<void(std::string&&)>& emit);
    // The received shapes still waiting for their pictures that will be drawn, by canvas.
    std::map<const IOrvaneWbCanvas*, std::vector<PictureWaiter>> receivedWaitingByPage();
    // Remembers the version of a resource identity, forgetting the oldest identity when full.
    void storeVersion(const OvShapeID& key, uint64_t version);
    static bool isBackground(const OvShapeObjInfo& info);
    // A received background waiting for its picture notes the page's latest background then (its
    // own message); once another background of the page was accepted or sent here, it is
    // superseded: its completion stores and reports the picture but draws nothing.
    void noteBackgroundWaiting(PictureWaiter& waiter);
    bool backgroundSuperseded(const PictureWaiter& waiter);
    // The operation time a re-send of state already held carries (see ReceiveOrderLedger).
    orvane::OrvaneMessageWriter::TimeFor resendTimes();
    // State of receiving, dump and replay (the ledger, declared after the writer whose clock it
    // uses, orders received messages per identity); the version maps are used on the work thread
    // only.
    std::map<OvShapeID, uint64_t> lastResVersions;
    std::deque<OvShapeID> lastResVersionsOrder;
    bool inSnapshotBatch = false;  // a batch is being unpacked; batches inside it are refused
    bool inDumpReplay = false;     // loadFile is replaying a dump's records
    // ... into a controller that had neither accepted a message nor stamped an edit: records under
    // this node id are its earlier state (the same node back after a restart), not echoes.
    bool replayRestoresOwn = false;
    size_t maxTrackedIdentities = kMaxTrackedIdentities;

protected:
    // A page switch is made under docMutex and announced after it is released, so the observer and
    // the callback never run under docMutex (they may call back into the controller).
    struct PageSwitch {
        bool switched = false;
        std::string pageId;
    };
    PageSwitch switchPageLocked(const std::string& pageId, bool switchDoc);
    void announcePageSwitch(const PageSwitch& change);
    void placeFromBackground(const std::shared_ptr<IOrvaneWbCanvas>& canvas, bool switchDoc);
    void pdfDocPosLocked(const std::shared_ptr<OrvaneWbFile>& file);

    // The sending side (COrvaneWbControllerSend.cpp).
    int sendMsg(std::string&& msg, OrvaneMsgSendType type, bool finalState);
    // Message writers; without timeFor the message is stamped as an edit, a re-send passes
    // resendTimes().
    using TimeFor = orvane::OrvaneMessageWriter::TimeFor;
    std::string toDrawJson(const OvShapeID& id, const OvShapeObjInfo& info, bool end, const TimeFor& timeFor = {});
    std::string toDocJson(const std::shared_ptr<OrvaneWbFile>& file, const TimeFor& timeFor = {});
    int sendShapeMessage(const OvShapeID& id, const OvShapeObjInfo& info, bool finalState, const TimeFor& timeFor);
    int sendDocMessage(const std::string& fileId, const TimeFor& timeFor);
    int sendActiveMessage(const TimeFor& timeFor);
    // Sends the view as the shared "vision" resource, or as the current page's view; sent receives
    // the area that went out.
    int sendVisionMessage(bool page, const TimeFor& timeFor, OvVision* sent = nullptr);
    // Whether a share is on whose view is no longer the area last sent.
    bool sharedViewChangedSince(const OvVision& sent);
    // Runs between reading the view to send and sending it, with no lock held; does nothing. A
    // subclass can hold a send at this point to order it against another thread's.
    virtual void visionViewTaken(const OvVision&) {}
    // Identities of a selection of shapes on every page, with their counts per page; docMutex held.
    // The clear of clearAllShapeObj under docMutex: shapes receives the shapes a local clear
    // removed; false when there is no current page to clear.
    // A clear to send once docMutex is released.
    struct ClearToSend {
        bool send = false;
        OrvaneClearReqType req = kOrvaneClearUnknown;
        orvane::UserID user;
        std::map<std::string, uint64_t> counts;
        std::vector<OvShapeID> ids;
    };
    bool clearShapesLocked(bool curPage, OrvaneClearReqType req, bool local, const orvane::UserID& user, uint32_t kinds,
                           ShapeList& shapes, ClearToSend& clear);
    void sendClear(const ClearToSend& clear);
    void collectShapeIds(const orvane::UserID& user, uint32_t kinds, std::vector<OvShapeID>& ids,
                         std::map<std::string, uint64_t>& counts);

    // Calls fn with the callback, the command observer or the object-update observer, with no
    // lock held; nothing without one.
    void withCallback(const std::function<void(Callback&)>& fn);
    void withCmdObserver(const std::function<void(cmdObserver&)>& fn);
    void callObjUpdateObserver();
    OrvaneWbCanvasProp canvasProp();
    // The page canvas of a kind; the canvas area provides the concrete classes.
    std::shared_ptr<IOrvaneWbCanvas> makeCanvas(const std::string& pageId, const std::string& fileId, bool pdf);

    // Fields (docMutex guards the documents, canvases, view state and user fields).
    std::string whiteboardId;
    std::string channelId;
    std::string nid = "0";
    orvane::UserID userId{"0", ""};
    std::string userName;
    std::atomic<int32_t> userRole{kOrvaneRoleUser};
    int64_t startTimeMs = 0;
    int64_t startSteadyTime = 0;
    // Targets of calls out of the controller; each call runs with no lock held (CallbackSlot).
    orvane::CallbackSlot<Callback*> callback_;
    orvane::CallbackSlot<std::function<void()>> objUpdateObserver_;
    orvane::CallbackSlot<cmdObserver*> cmdObserver_;
    orvane::CallbackSlot<OrvaneWbControllerHelper*> helper_;
    std::atomic<bool> showDraws_{true};
    bool modeZeroFlag = true;
    std::atomic<bool> syncStatus{false};
    std::map<orvane::UserID, std::string> userNames;
    std::map<std::string, std::shared_ptr<IOrvaneWbCanvas>> canvases;
    std::list<std::shared_ptr<IOrvaneWbCanvas>> retiredCanvases;
    // Canvases of removed pages, by page id, oldest first in removedPagesOrder (see keepRemovedPage).
    std::map<std::string, std::shared_ptr<IOrvaneWbCanvas>> removedPages;
    std::deque<std::string> removedPagesOrder;
    // Removed documents, oldest first (see noteDocumentRemoved).
    std::deque<RemovedDoc> removedDocs;
    std::shared_ptr<IOrvaneWbCanvas> currentCanvas;
    OvColor bgColor{1, 1, 1, 1};
    std::unique_ptr<OvFtFontFactory> fontFactory;
    orvane::OrvaneCacheMgr* cacheMgr = nullptr;
    OvStampManager stampManager;
    std::recursive_mutex docMutex;
    OvRenderContext renderCtx;
    OrvaneVisionCtx visionCtx;
    uint32_t mode = 0;
    float aspectWidth = 0;
    float aspectHeight = 0;
    uint32_t ratioMode = 0;
    uint32_t scaleMode = 0;
    bool enableZoom = false;
    std::atomic<bool> localDrawMode{true};
    OvPointsFmtVersion drawFmtVer = kOvPointsFmtV1;
    bool syncCropSize_ = false;
    float hotZoneSize = 10.0f;
    OrvaneWbFileManager fileManager;
    std::shared_ptr<OrvaneWbFile> currentFile;
    std::string currentFileId;
    OvVision pageVision;  // the last page view received
    std::atomic<uint32_t> objMsgSendCnt{0};
    std::atomic<uint32_t> objMsgRecvCnt{0};
    std::unique_ptr<IOvShapeFactory> shapeFactory;
    std::recursive_mutex overlayMutex;
    // Writes every outgoing message; its clock stamps the operation times.
    orvane::OrvaneMessageWriter messageWriter;
    ReceiveOrderLedger orderLedger{messageWriter.clock()};
    // Image description given to the next stamp shape (id of the current stamp, image size).
    OvImageInfo curStampInfo;
    // 0 none, 1 the local view is shared, 2 another participant's view is followed.
    uint32_t visionState = 0;

    // ---- render hooks, page pictures, snapshots and callbacks (COrvaneWbControllerRender.cpp,
    //      COrvaneWbControllerSave.cpp, COrvaneWbControllerCallbacks.cpp)
public:
    // The picture path of page index (0-based) of a saved document: dir + "/thumbnail_" (modes 2
    // and 4) or "/whiteboard_", the document id, "_", index + 1 and ".png" (transparent background)
    // or ".jpg". False, with out untouched, for an id the file manager would refuse (empty, "..",
    // '/', '\\', NUL or another control byte): a peer's id never steers a write elsewhere.
    static bool pagePicturePath(const std::string& dir, OrvaneSnapshotMode mode, const std::string& fileId,
                                uint32_t index, bool transparent, std::string& out);
    void onPdfLoaded_i(const std::shared_ptr<OrvaneWbFile>& file);
    void onPdfScrolled_i(const std::shared_ptr<OrvaneWbFile>& file, uint32_t page, float offset);
    void onPdfSnapshoted_i(const std::shared_ptr<OrvaneWbFile>& file, const std::string& fileId,
                           const std::string& path);
    void closePdfPage(const std::shared_ptr<OrvaneWbFile>& file);

protected:
    // One off-screen picture of a pass: the snapshot or the next page of a save. Runs under docMutex
    // and queues its notifications in reports, which the caller delivers after releasing it.
    void drawOsrLocked(void* frame, std::vector<std::function<void()>>& reports);
    // The passes themselves; draw(), drawOsr() and clearDraw() run them through renderPasses_.
    void drawPass(void* frame);
    void drawOsrPass(void* frame);
    void clearDrawPass(void* frame);
    // Queues a report made inside a drawing pass of this thread; false outside one.
    static bool queuePassReport(std::function<void()> report);
    // Detaches every caller from other threads, waiting for calls in flight; the destructor's first
    // step. A class deriving from the controller calls it first in its own destructor, so no call
    // in flight meets the object half destroyed.
    void detachCallers();
    // Holds this controller while it takes drawing passes; emptied first by the destructor.
    orvane::CallbackSlot<COrvaneWbControllerImpl*> renderPasses_{this};
    void drawSavePageLocked(void* frame, std::vector<std::function<void()>>& reports);

    // Off-screen pass state, under docMutex (set on the work thread, taken by the render thread).
    std::string saveDir;
    std::atomic<bool> snapshotPartPending{false};
    bool offscreenPending = false;
    // A snapshot asked for: taken by the next pass, or once a save in progress has ended.
    bool snapshotPending = false;
    OrvaneSnapshotMode offscreenMode = kOrvaneSnapshotView;  // the snapshot's
    std::string snapshotPath;
    OrvaneSnapshotMode saveMode = kOrvaneSnapshotView;  // every page of the save
    std::string savePageId;
    std::shared_ptr<OrvaneWbFile> saveFile;
    uint32_t savePageIndex = 0;
    std::vector<std::string> savedPaths;
    std::atomic<bool> windowShared{false};
    // ---- pictures from URLs, stamps and backgrounds (COrvaneWbControllerDownloads.cpp,
    //      COrvaneWbControllerStamps.cpp)
public:
    // 0, or -2 when a local file cannot be read.
    int drawImageShapeWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& urls, uint32_t index);
    int drawMediaShapeWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& urls, uint32_t index);
    // Downloads of a locally inserted image, a received image, a stamp and a received stamp. A
    // download whose URL (or stamp id) is already pending is joined instead of queued again. 0.
    int downloadImage(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info, const uint32_t& index,
                      int factor);
    int downloadImage(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info, OvShapeID id,
                      orvane::UserID user, int factor);
    int downloadStamp(const std::string& stampId, const std::string& url, int factor);
    int downloadStamp(const std::shared_ptr<IOrvaneWbCanvas>& canvas, const OvShapeObjInfo& info, OvShapeID id,
                      orvane::UserID user, int factor);
    void notifyImageStatus(uint32_t index, const std::string& url, OrvaneImageStatus status, const std::string& detail);
    // Reports nothing: the callback has no media slot, and no media download exists to report.
    void notifyMediaStatus(uint32_t index, const std::string& url, OrvaneMediaStatus status, const std::string& detail);
    // Places a page background picture of width x height pixels for the current render mode; scale
    // and offset receive its home position. The current page moves there (unless it follows a
    // shared view), another page keeps it as its seen area; without the fixed aspect it is also the
    // page's initial position. A position that is not sane is refused and nothing moves.
    void onBgImageUpdate(const std::shared_ptr<IOrvaneWbCanvas>& canvas, float width, float height, OvPoint& scale,
                         OvPoint& offset);
    void onBgImageLoaded(const std::shared_ptr<IOvShapeObj>& shape, const orvane::OvImgFormat& format, OvPoint& scale,
                         OvPoint& offset);
    void onBgImageLoaded(const std::shared_ptr<IOrvaneWbCanvas>& canvas, float width, float height);
    void objUpdate();
    // Runs a finished download's steps; called by the completions through the pending table.
    int onPictureDownloaded(const PendingPicture& pending, const std::shared_ptr<orvane::IOrvaneImage>& image);
    void onPictureFailed(const PendingPicture& pending, const std::string& error);
    // Runs edit on a shape under the lock of the canvas that holds it (the shape-edit contract of
    // IOrvaneWbCanvas), or directly when no page holds it; the frame request its changes make is
    // sent after the lock is released. canvas may be null: the shape's page is looked up.
    void editShape(std::shared_ptr<IOrvaneWbCanvas> canvas, const std::shared_ptr<IOvShapeObj>& shape,
                   const std::function<void(IOvShapeObj&)>& edit);
    // Sizes and places an image shape whose picture is in the cache, then tells the command observer.
    void placeLoadedImage(const std::shared_ptr<IOvShapeObj>& shape, OvShapeObjInfo info,
                          const orvane::OvImgFormat& format);

protected:
    // Hands one request to the download helper; without one the request fails at once.
    virtual void requestDownload(const std::string& url, uint32_t timeoutMs, int priority,
                                 std::function<int(const std::vector<uint8_t>&)> onSuccess,
                                 std::function<int(const std::string&)> onFail);
    // Joins the pending download of the key or starts one; false when the table is full.
    bool joinOrStartDownload(PictureKey key, const std::string& url, uint32_t timeoutMs, int priority,
                             PictureWaiter waiter, bool& started);
    // The canvas's 1-based page number in its document; 0 when the document is not known.
    uint32_t getCanvasPageNum(const std::shared_ptr<IOrvaneWbCanvas>& canvas);
    // Whether the canvas still holds its page: listed, or set aside under its page id (a page that
    // can come back with its shapes).
    bool holdsItsPage(const std::shared_ptr<IOrvaneWbCanvas>& canvas);
    // The canvas of the page: listed, else set aside; null when neither holds it.
    std::shared_ptr<IOrvaneWbCanvas> pageHolder(const std::string& pageId);
    // Whether the shape is still on its page (listed or set aside), as a shape or as the background.
    bool stillOnItsPage(const std::shared_ptr<IOvShapeObj>& shape);
    // Tells the render and the engine that the shown content changed.
    void pictureContentUpdated();
    // Pending downloads, shared with their completions, which may outlive the controller; the
    // destructor detaches them before it touches anything else.
    PictureDownloadsLink pictureDownloads{this};
    // ---- received resources, overlays and clears (COrvaneWbControllerResources.cpp,
    //      COrvaneWbControllerOverlays.cpp, COrvaneWbControllerClears.cpp)
public:
    // Applies one resource payload whose envelope was read already. 0 for every handled kind (the
    // document handler's failures are passed on), -7 for an "active" message with another id, -1
    // for an unknown kind or a payload that does not read.
    int parseResourceMsg(const std::string& kind, const std::string& messageId, const nlohmann::json& payload,
                         orvane::UserID sender, uint64_t operationTime = 0);
    // One received resource message, as its kind's handler takes it.
    struct ResourceMsg {
        const std::string& kind;
        const std::string& messageId;
        const nlohmann::json& payload;
        orvane::UserID sender;
        uint64_t time = 0;  // the message's operation time; 0 when it carries none
    };
    // One handler per resource kind; each reads its payload whole before it changes anything.
    int recvDocResource(const ResourceMsg& msg);
    // The canvas switched to the current page of the document on show, when that page changed.
    void followCurrentPage(const std::shared_ptr<OrvaneWbFile>& file);
    int recvActiveResource(const ResourceMsg& msg);
    int recvVisionResource(const ResourceMsg& msg);  // "vision" and "pageVision"
    int recvCapabilityResource(const ResourceMsg& msg);
    int recvIgnoredResource(const ResourceMsg& msg);  // "external-h5" and "h5": accepted, no effect
    int recvLaserResource(const ResourceMsg& msg);
    int recvStampResource(const ResourceMsg& msg);
    int recvCursorResource(const ResourceMsg& msg);
    // Logs the refusal of a payload that does not read; -1.
    int refuseResource(const ResourceMsg& msg, const std::string& why);
    // The parts of a document message applied once the document exists: the board's aspect from
    // "doc0" (and the one-time aspect report), and the crop of every page canvas.
    void applyDocAspect(const std::string& fileId, const orvane::OvDocPayload& doc);
    void applyDocCrop(const OrvaneWbFile& file, const orvane::OvDocPayload& doc);
    int onHandleDocResource(std::string fileId, std::string name, std::string fileKey, orvane::UserID creator);
    int onHandleDocResourcePdf(std::string fileId, std::string pageId, const std::string& url,
                               const std::string& downloadUrl, uint32_t pageNum, float y);
    // Whether the pages a received document names can be taken: a non-empty list of distinct ids
    // (for a PDF document its one page) none of which belongs to another document. Checked before
    // the document is created, so a refused message leaves no empty document behind.
    bool acceptsDocPages(const std::string& fileId, const std::vector<std::string>& pageList);
    int onHandleDocResourcePage(std::string fileId, std::vector<std::string> pageList, std::string curPage,
                                uint32_t maxSeq);
    int onHandleActiveDoc(std::string fileId);
    // The page id of a "pageVision-<fileId>-<pageId>" message id, matched against the known
    // canvases (file ids may contain '-'); empty when no canvas fits.
    std::string pageVisionPageId(const std::string& messageId);
    // A clear message of a received list: -1 when it does not read, else onRecvClearMsg's result.
    int parseClearMsg(const nlohmann::json& message);
    void onHandleClearObject(orvane::UserID op, OrvaneClearReqType type, const ShapeList& shapes,
                             const std::vector<std::string>& pageIds);
    // Records a peer's display name, holding userNames to its maximum.
    void rememberUserName(const orvane::UserID& user, const std::string& name);
    void applyRemoteCursor(const orvane::UserID& user, bool hasName, const std::string& name, OvPoint boardPoint,
                           OvColor color, OrvaneCursorType type, OrvaneAlign align);
    void removeRemoteCursor(const orvane::UserID& user);
    // Creates, places or drops the eraser or pen position mark (under overlayMutex).
    void showPositionMark(std::shared_ptr<IOvShapeObj>& mark, const char* id, const OvShapeObjStyle& style,
                          OvPoint pt, float reach, bool hide);

    // Entries kept per kind of per-peer state; the entry updated longest ago goes first.
    static constexpr size_t kMaxPeerEntries = 512;

protected:
    std::map<orvane::UserID, OrvaneCursor> remoteCursors;  // work thread only
    PeerIdentityOrder cursorOrder;
    PeerIdentityOrder nameOrder;
    std::atomic<bool> showRemoteCursor_{false};
    bool aspectRatioSynced = false;
    // Overlay shapes under overlayMutex: laser pointers by {user, "laser"}, the eraser and pen marks.
    std::map<OvShapeID, std::shared_ptr<IOvShapeObj>> laserShapes;
    PeerIdentityOrder laserOrder;
    std::shared_ptr<IOvShapeObj> eraserPosShape;
    std::shared_ptr<IOvShapeObj> penPosShape;
    std::atomic<uint32_t> touchPointSize{32};
    // ---- view, zoom and vision share (COrvaneWbControllerView.cpp, COrvaneWbControllerVision.cpp)
public:
    // Applies a received shared view ("vision" resource) of a sharer; 0, or 1 for an unusable area.
    int onHandleVisionResource(orvane::UserID sender, const OvVision& area);
    // Applies a received page view ("pageVision" resource); 0, or -2 without canvas or for an
    // unusable area.
    int onHandlePageVisionResource(std::string pageId, const OvVision& area);
    // A received clear of the "vision" resource: the sharer stopped, following ends.
    void onVisionShareCleared();
    // The view state one drawing pass works with, copied under docMutex when the pass starts.
    struct ViewSnapshot {
        OrvaneVisionCtx vision;
        OvRenderContext render;
    };
    ViewSnapshot takeViewSnapshot();
    // The copy taken by the running (or last) drawing pass; read and written by the render thread only.
    const ViewSnapshot& passView() const { return passView_; }
    static void calcuAspectRatioSize(float& w, float& h);

protected:
    void viewInfoUpdated();
    void setWhiteboardViewSize_bg();
    void checkReplayVision();
    void pdfRefresh();
    bool isFollowing();
    // Copies the view state for the drawing pass that starts (render thread, docMutex held).
    void beginPassView();

    uint32_t scalingBase = 0;
    OvPoint viewBaseTranslate{0, 0};
    float viewBaseScale = 0;
    float viewBaseMinScale = 1.0f;
    float viewBaseMaxScale = 1.0f;
    orvane::UserID visionSharer{"0", ""};
    orvane::UserID announcedSharer{"0", ""};
    OvVision remoteVision;
    OvPoint followScale{0, 0};
    OvPoint followOffset{0, 0};
    OvVision replayVision;
    bool scaleMoveGesture = true;
    ViewSnapshot passView_;

    // ---- documents added by the host: image backgrounds, PDF files and external documents
    //      (COrvaneWbControllerBgFiles.cpp)
public:
    // The hosts given to the background pictures of a document's pages.
    struct DocHosts {
        std::string host;
        std::string backHost;
    };
    // 0; -3 when a page's canvas cannot be created (pages made before stay); -4 for an empty PDF
    // url or a document id the file manager refuses; -5 without a current document.
    int setBgImageFiles(const std::vector<std::string>& urls) override;
    int addBgImageFiles(std::string fileId, const std::vector<std::string>& urls, const std::vector<std::string>& urls2,
                        const std::string& name, const OrvaneDocAux& aux) override;
    int addPdfFile(std::string fileId, const std::string& url, const std::string& download,
                   const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) override;
    int addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height,
                        const std::string& name) override;
    void updateExtDocAspectRatio(const std::shared_ptr<OrvaneWbFile>& file, float width, float height);
    // Gives page i of the document the background picture urls[i].
    void updateFileBg(const std::shared_ptr<OrvaneWbFile>& file, const std::vector<std::string>& urls,
                      const DocHosts& hosts);
    // Takes the document's file from the cache (key: url) or downloads it from download.
    void openBgFile(const std::shared_ptr<OrvaneWbFile>& file, const std::string& download, const std::string& url);
    void downloadBgFile(std::shared_ptr<OrvaneWbFile> file, const std::string& download, const std::string& url,
                        const std::string& ext);
    void onBgFileDownloaded_i(const std::shared_ptr<OrvaneWbFile>& file);

protected:
    // A new page id of the document with its canvas; "" (failText logged) when none can be made.
    std::string makeDocPage(const std::shared_ptr<OrvaneWbFile>& file, bool pdf, const char* failText);
    // count new pages replacing or following the document's; the first becomes current. 0 or -3.
    int makeDocPages(const std::shared_ptr<OrvaneWbFile>& file, size_t count, const char* failText);
    std::shared_ptr<OrvaneWbFile> addHostDocument(const std::string& fileId, const std::string& name,
                                                  const std::string& fileKey);
    // Shows the document's current page again when it is the current document.
    void showIfCurrent(const std::shared_ptr<OrvaneWbFile>& file);
    // The document while the file manager still holds it; null once it was removed.
    std::shared_ptr<OrvaneWbFile> liveDocument(const std::weak_ptr<OrvaneWbFile>& weak);
    // The completions of a document file download (work thread). `fileUrl` is the document's url
    // when the file was asked for.
    int onBgFileFetched(const std::weak_ptr<OrvaneWbFile>& weak, const std::string& url, const std::string& fileUrl,
                        const std::string& ext, const std::vector<uint8_t>& bytes);
    void onBgFileFetchFailed(const std::weak_ptr<OrvaneWbFile>& weak, const std::string& fileUrl, const std::string& error);
    // Runs step on the work thread through the helper while the controller lives; dropped without
    // a helper.
    void postStep(std::function<void(COrvaneWbControllerImpl&)> step);

private:
    std::mutex randomMutex_;
    std::mt19937 random_;
};
