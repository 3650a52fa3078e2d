// The whiteboard controller: the model of one whiteboard (users and roles, documents and pages with
// one canvas per page, the view transform, overlays and the message protocol). The engine creates
// one per whiteboard with createOrvaneWbController and shares it with the input controller, the undo
// managers and the render views.
//
// Threads: the engine's work thread (API calls, received messages, download results), the host
// thread (the first point of a local stroke) and each render thread (drawing). Reports go to the
// engine through Callback and to the input controller through cmdObserver, each called while the
// controller holds that pointer's own mutex, and never while it holds its document mutex.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/OrvaneWbModes.h"
#include "controller/OrvaneWbControllerTypes.h"
#include "documents/OrvaneWbFile.h"
#include "drawing/OvGeometry.h"
#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

// Only declared here: the header uses these types through pointers, references and shared_ptr, so
// their full definitions are not needed.
class IOvShapeObj;
class OrvanePdfFile;
class OrvaneWbControllerHelper;
namespace orvane {
class IOrvaneImage;
class OrvaneCacheMgr;
}  // namespace orvane

// Every member is pure virtual, so callers reach the implementation only through this type. Calls
// that report back do so through the Callback and cmdObserver objects set on the controller.
class IOrvaneWbController {
public:
    // Implemented by the engine.
    class Callback {
    public:
        // The message text is taken by rvalue reference, so the engine can move it out of the
        // controller rather than copy it.
        virtual void onSendMsgData(std::string&& msg, OrvaneMsgSendType type, bool finalState) = 0;
        virtual void onSendClearReq(OrvaneClearReqType clearType, OrvaneClearReqType subType, std::string messageType,
                                    std::string id, std::vector<OvShapeID> ids) = 0;
        virtual void onPageNumUpdate(uint32_t current, uint32_t total) = 0;
        virtual void onDownloadImageResult(uint32_t index, const std::string& url, OrvaneImageStatus status,
                                           const std::string& detail) = 0;
        virtual void onWhiteboardViewInfoUpdate(OvPoint offset, OvSize size, OvPoint scale) = 0;
        virtual void onWhiteboardContentUpdate() = 0;
        virtual void onSnapshotComplete(OrvaneResult result, const std::string& path) = 0;
        virtual void onSnapshotPartDone(OrvaneResult result, bool docPart, bool last, const std::string& path) = 0;
        virtual void onSnapPdfPageDone(const std::string& fileId, const std::string& boardPath,
                                       const std::string& docPath, uint32_t page, uint32_t total) = 0;
        virtual void onWhiteboardFileAdd(OrvaneResult result, const std::string& fileId) = 0;
        virtual void onWhiteboardFileRemove(OrvaneResult result, std::string fileId) = 0;
        virtual void onWhiteboardFileSwitch(OrvaneResult result, const std::string& fileId) = 0;
        virtual void onWhiteboardFileSave(const std::string& fileId, const std::string& path, uint32_t page,
                                          uint32_t total, bool done) = 0;
        virtual void onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvSize contentSize) = 0;
        virtual void onScaleWhiteboardView(float scale, int x, int y) = 0;
        virtual void onMoveWhiteboardView(int dx, int dy) = 0;
        // Reported from a received view resource when its sender differs from the last sharer
        // announced. This happens while this participant is sharing, or while it is idle and the
        // sender is someone else. It is never reported while following. The announced sharer is
        // then updated, so repeated views from the same sharer do not report it again.
        virtual void onVisionShareStart(orvane::UserID user) = 0;
        // Reported when a share clear arrives and a known sharer is recorded, meaning neither the
        // "nobody" user nor the empty one. A clear of this participant's own stop, or a second
        // clear, names nobody and reports nothing. The sharer is reset and the state set to none
        // after the report.
        virtual void onVisionShareStop(orvane::UserID user) = 0;
        // Reported when another user's view arrives while this participant is sharing. Its own
        // sharing has already been set back to none under the document mutex before this call, so
        // the call sees sharing as ended.
        virtual void onVisionLockStop() = 0;
        virtual void onUndoRedoStatus(bool canUndo, bool canRedo) = 0;
        virtual void onVisionLimited(uint32_t a, uint32_t b) = 0;
        virtual void onDrawEvent(OrvaneWbDrawEvent event) = 0;
        virtual void onRecordedData(std::string text) = 0;
        virtual void onDrawError(std::string text, int code, std::string detail) = 0;
        virtual void onAspectRatioSynced() = 0;
        virtual void onPdfOpen(const std::string& fileId, const std::shared_ptr<OrvanePdfFile>& file) = 0;
        virtual void onPdfClose(const std::string& fileId) = 0;
        virtual void onPdfShow(const std::string& fileId) = 0;
        virtual void onPdfHide(const std::string& fileId) = 0;
        virtual void onPdfSnapshotRequest(const std::string& fileId, OrvaneSnapshotMode mode,
                                          const std::string& path) = 0;
        virtual void onPdfSaveRequest(const std::string& fileId, uint32_t page, const std::string& path) = 0;
        virtual ~Callback() = default;
    };

    // Implemented by the input controller; called on the work thread.
    class cmdObserver {
    public:
        virtual void onPageUpdate(const std::string& pageId) = 0;
        virtual void onImageCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) = 0;
        virtual void onMediaCompleted(std::shared_ptr<IOvShapeObj> shape, OvShapeObjInfo& info) = 0;
        virtual void onVanishPenUpdated(std::shared_ptr<IOvShapeObj> shape) = 0;
        virtual void onClearCompleted(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes, bool all) = 0;
        virtual void onClearPageList(std::vector<std::string> pageIds) = 0;
        virtual void onClearObjects(const std::vector<std::shared_ptr<IOvShapeObj>>& shapes) = 0;
        virtual void onShapeUnselected() = 0;
        virtual void onRoleTypeChange(OrvaneRoleType role) = 0;
        virtual void onLocalDrawModeChange(bool on) = 0;
        virtual void onCursorAdd(OrvaneCursor cursor) = 0;
        virtual void onCursorUpdate(OrvaneCursor cursor) = 0;
        virtual void onCursorRemove(orvane::UserID user) = 0;
        virtual ~cmdObserver() = default;
    };

    using ShapeList = std::vector<std::shared_ptr<IOvShapeObj>>;

    // The destructor is virtual, so destroyOrvaneWbController can delete the implementation
    // through this interface pointer.
    virtual ~IOrvaneWbController() = default;

    // Object, users and roles.
    virtual void setCallback(Callback* callback) = 0;
    virtual uint32_t getActiveWbMode() = 0;
    virtual void setJoinInfo(std::string channelId, std::string nid) = 0;
    virtual void setUserInfo(orvane::UserID user, std::string name) = 0;
    virtual void getUserInfo(orvane::UserID& user, std::string& name) = 0;
    virtual void getUserName(const orvane::UserID& user, std::string& name) = 0;
    virtual void setUserRole(OrvaneRoleType role) = 0;
    virtual OrvaneRoleType getUserRole() = 0;
    virtual void setBgRenderMode(OrvaneBGRenderMode mode) = 0;
    virtual void setSyncStatus(bool on) = 0;

    // Shapes.
    virtual std::shared_ptr<IOvShapeObj> createShapeObj(OvWbDrawType type, OvPoint point) = 0;
    // Three search overloads: at one point (inRect chooses how the point is matched), along the
    // segment from one point to another, or inside a rectangular region. The last two fill a list
    // rather than a single pointer.
    virtual int findShapeObj(OvPoint point, bool inRect, std::shared_ptr<IOvShapeObj>& out) = 0;
    virtual int findShapeObj(OvPoint from, OvPoint to, ShapeList& out) = 0;
    virtual int findShapeObj(OvRectRgn rgn, ShapeList& out) = 0;
    virtual int clipShapeObj(OvPoint point, ShapeList& out) = 0;
    virtual int clipShapeObj(OvPoint current, OvPoint previous, ShapeList& out) = 0;
    virtual int getBgShapeObj(std::shared_ptr<IOvShapeObj>& out, const uint32_t& pageNumber, const std::string& url) = 0;
    virtual int findMediaShapeObj(ShapeList& out) = 0;
    virtual int findLaserShapeObj(ShapeList& out) = 0;
    virtual int drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) = 0;
    virtual int drawShapeObjWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& url,
                                    uint32_t number) = 0;
    virtual int clearShapeObj(OvShapeID id) = 0;
    // Runs edit on a shape under the lock of its page's canvas (found by the shape's page id), so a
    // drawing pass never sees it half changed; without a canvas for that page the edit runs
    // unlocked. edit only calls the shape: no controller operation, callback or lock of its own.
    virtual void editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                              const std::function<void(IOvShapeObj&)>& edit) = 0;
    // Laser pointers are kept per peer identity, in a map held to a maximum by dropping the entry
    // updated longest ago. An identity that has not sent an update for a while may therefore no
    // longer have one.
    virtual std::shared_ptr<IOvShapeObj> getLaserShapeObj(orvane::UserID user) = 0;
    virtual int clearLaserShapeObj(orvane::UserID user) = 0;
    virtual int drawEraserPosShapeObj(OvPoint point, bool clear) = 0;
    virtual int drawPenPosShapeObj(OvPoint point, OvColor color, bool clear) = 0;
    virtual int reorderShapeObj(OvShapeID id, OvOrderType order) = 0;
    virtual int clearAllShapeObj(bool curPage, OrvaneClearReqType req, bool local) = 0;
    virtual int clearUserShapeObj(orvane::UserID user, bool curPage, OrvaneShapeObjType kinds) = 0;
    virtual int clearFileShapeObj(std::string fileId, OrvaneShapeObjType kinds) = 0;
    virtual int copyPageShapeObjs(std::string srcFileId, uint32_t srcPage, std::string dstFileId, uint32_t dstPage,
                                  bool clear) = 0;

    // Documents and pages.
    virtual std::string getPageId(OrvaneWbCtrlType ctrl, uint32_t& pageNum, bool switchTo) = 0;
    virtual std::string getCurrentPageId() = 0;
    virtual uint32_t getCurrentPageNum() = 0;
    virtual uint32_t getTotalPageNum() = 0;
    virtual uint32_t getFileCount() = 0;
    virtual std::string getFileId(uint32_t index) = 0;
    virtual std::string getCurrentFileId() = 0;
    virtual OrvaneWhiteboardFileType getCurrentFileType() = 0;
    // In the result, pages packs two numbers. For page 3 of a 10-page document it is (10 << 32) |
    // 3, which is 42949672963. The page count is read as pages >> 32 and the current page as the
    // low 32 bits.
    virtual OrvaneWhiteboardFileInfo getFileInfo(std::string fileId) = 0;
    virtual int nextStep() = 0;
    virtual int prevStep() = 0;
    virtual int scrollToPage(uint32_t page) = 0;
    virtual int setBgImageFiles(const std::vector<std::string>& urls) = 0;
    virtual int addBgImageFiles(std::string fileId, const std::vector<std::string>& urls,
                                const std::vector<std::string>& urls2, const std::string& name,
                                const OrvaneDocAux& aux) = 0;
    virtual int addPdfFile(std::string fileId, const std::string& url, const std::string& download,
                           const std::vector<std::string>& urls2, const std::string& name, const OrvaneDocAux& aux) = 0;
    virtual int addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height,
                                const std::string& name) = 0;
    // The document whose id is kDefaultDocId is the one every whiteboard starts with, and it is
    // not removed.
    virtual int removeWhiteboardFile(std::string fileId) = 0;
    virtual int switchWhiteboardFile(std::string fileId) = 0;
    virtual int saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) = 0;

    // Background and render status.
    virtual void onRenderStatus(bool open) = 0;
    virtual void setBgColor(OvColor color) = 0;
    virtual void getBgColor(OvColor& color) = 0;
    virtual void scaleSize(uint32_t& size, bool toView) = 0;
    virtual void scaleSizeFromView(uint32_t& size) = 0;
    virtual int addStamp(std::string stampId, std::string path, bool resizable) = 0;
    virtual int setStamp(std::string stampId) = 0;

    // View and vision.
    virtual int setWhiteboardAspectRatio(float width, float height) = 0;
    virtual int setWhiteboardAspectSizeMode(OrvaneWbRatioMode mode) = 0;
    virtual int setWhiteboardScalingMode(OrvaneWbScalingMode mode) = 0;
    virtual int setWhiteboardScalingBase(OrvaneWbScalingBase base) = 0;
    virtual int setWhiteboardEnableZoom(bool on) = 0;
    virtual int setWhiteboardSeenArea(OvPoint offset, OvPoint scale) = 0;
    virtual int setWhiteboardZoomScale(float scale) = 0;
    virtual int setWhiteboardZoomScaleWithCenterTranslate(float scale, float tx, float ty) = 0;
    virtual int setWhiteboardViewSize(OvSize size) = 0;
    virtual int moveWhiteboardView(int dx, int dy) = 0;
    virtual int scaleWhiteboardView(float factor, OvPoint center) = 0;
    virtual int focusWhiteboardView(float x, float y) = 0;
    virtual int setWhiteboardHFlip(bool flip) = 0;
    virtual int resetWhiteboardToInitPos() = 0;
    virtual int setWhiteboardMinScale(float scale) = 0;
    virtual int setWhiteboardMaxScale(float scale) = 0;
    virtual int setViewBaseScale(float scale) = 0;
    virtual int setViewBaseScaleWithTranslate(float scale, float tx, float ty) = 0;
    virtual int setViewBaseMinScale(float factor) = 0;
    virtual int setViewBaseMaxScale(float factor) = 0;
    virtual int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) = 0;
    virtual int getWhiteboardScaleRange(float& min, float& max) = 0;
    virtual int getWhiteboardInitPos(OvPoint& position, OvPoint& scale) = 0;
    virtual int getViewBaseScaleRange(float& min, float& max) = 0;
    // Sets the state to sharing, records this participant as the sharer, and resets the announced
    // sharer to "nobody", so the next other sharer is announced again. It then sends the current
    // view once with sendVisionResourceInfo(false), outside the document mutex. It returns 0 in
    // every case.
    virtual int startVisionShare() = 0;
    // The sharer is reset to "nobody" even when this participant was not sharing. Only when it was
    // sharing does it send a clear as the admin user for the "vision" resource, before setting the
    // state to none. It returns 0 in every case.
    virtual int stopVisionShare() = 0;
    // Follows only when the recorded sharer is known and is not this participant. Otherwise it
    // logs a warning, changes nothing, and still returns 0. When it does follow, the last usable
    // view received is letterboxed into the local view and the seen area is reported after the
    // mutex is released.
    virtual int startVisionFollow() = 0;
    // Sets only the state to none. The recorded sharer and the last received view are kept, so a
    // later startVisionFollow starts again from that stored view without waiting for a new
    // message.
    virtual int stopVisionFollow() = 0;
    // Expects a JSON object whose members minx, miny, width and height are all numbers, for
    // example {"minx":0,"miny":0,"width":1920,"height":1080}. It returns -1, leaving the view
    // unchanged, in these cases: a parse error, a missing or non-numeric member, a width or height
    // not above 0, a non-finite or absurd value, or a scale the view context refuses. On success
    // the view is stored as the replay view and the seen area is reported.
    virtual int setVisionMsg(const std::string& msg) = 0;
    // Writes the keys in the order height, minx, miny, width, each as the shortest text that reads
    // back as the same float. A view 1920 wide gives "width":1920, so the text passed to
    // setVisionMsg restores the same numbers. It returns 0 in every case.
    virtual int getVisionMsg(std::string& msg) = 0;
    virtual void enableScaleMoveGesture(bool on) = 0;
    virtual void syncCropSize(bool on) = 0;

    // Observers, switches and drawing.
    virtual void setObjUpdateObserver(std::function<void()> observer) = 0;
    virtual void setCmdObserver(cmdObserver* observer) = 0;
    virtual void setHelper(OrvaneWbControllerHelper* helper) = 0;
    virtual void enableLocalDrawMode(bool on) = 0;
    virtual void showDraws(bool on) = 0;
    virtual void draw(void* frame) = 0;
    virtual void drawOsr(void* frame) = 0;
    virtual void drawTex(void* frame) = 0;
    virtual void clearDraw(void* frame) = 0;
    virtual void setWindowShared(bool on) = 0;
    virtual void showRemoteCursor(bool on) = 0;
    virtual void setHotZoneSize(float size) = 0;
    virtual void getHotZoneSize(float& size) = 0;
    virtual void setTouchPointSize(uint32_t size) = 0;

    // Messages.
    virtual int sendCapabilityInfo() = 0;
    virtual int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool final) = 0;
    virtual int sendFileResourceInfo(const std::string& fileId) = 0;
    virtual int sendActiveResourceInfo() = 0;
    virtual int sendVisionResourceInfo(bool final) = 0;
    virtual int sendLaserResourceInfo(OvPoint viewPoint, bool final) = 0;
    virtual int sendStampResourceInfo(const std::string& stampId, std::shared_ptr<orvane::IOrvaneImage> image,
                                      bool withData, const std::string& url) = 0;
    virtual int sendCursorResourceInfo(OrvaneCursorType type, OvPoint point, OvColor color, bool final,
                                       OrvaneAlign align) = 0;
    virtual int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType, orvane::UserID op,
                                 const std::map<std::string, uint64_t>& pageCounts,
                                 const std::vector<OvShapeID>& ids) = 0;
    virtual int sendClearCursor() = 0;
    // stopVisionShare calls this with the admin user and "vision" as both id and kind. Peers are
    // then asked to drop the shared view as a whiteboard resource, not as one that belongs to the
    // former sharer.
    virtual int sendClearResource(const orvane::UserID& user, const std::string& id, const std::string& kind) = 0;
    virtual int sendAllShapeInfo(std::string pageId) = 0;
    virtual int onRecvMsg(const std::string& msg) = 0;
    virtual int onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType, const std::string& messageType,
                               const orvane::UserID& user, const std::vector<std::string>& ids) = 0;
    virtual int onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) = 0;
    virtual int getStats(OrvaneWbControllerStats& stats) = 0;
    virtual int dumpAll(std::string path) = 0;
    virtual int loadFile(std::string path) = 0;
    virtual int snapshot(OrvaneSnapshotMode mode, const std::string& path) = 0;
    virtual int recordAll() = 0;

    // Notifications passed on to the engine.
    virtual void onSnapshoted(OrvaneResult result, const std::string& path) = 0;
    virtual void onShapeUpdated() = 0;
    virtual void onUndoRedoStatus(bool canUndo, bool canRedo) = 0;
    virtual void onDrawEvent(OrvaneWbDrawEvent event) = 0;
    virtual void onDrawError(std::string text, int code, std::string detail) = 0;
};

namespace orvane {

// A new, initialised controller; null when initialisation fails.
IOrvaneWbController* createOrvaneWbController(OrvaneWbCtrlConfig config, OrvaneCacheMgr* cache,
                                              IOrvaneWbController::Callback* callback);
// Deletes the controller and sets the pointer to null; 0 in every case.
int destroyOrvaneWbController(IOrvaneWbController*& controller);

}  // namespace orvane
