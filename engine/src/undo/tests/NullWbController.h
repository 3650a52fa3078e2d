/*
 * Implements every IOrvaneWbController operation inline as an empty body or `return {}`, so
 * integers come back 0, pointers null, strings empty and enums and structs value-initialised.
 * Output parameters are left as the caller passed them. editShapeObj is the one operation with
 * behaviour: it applies the given edit to the shape. RecordingController derives from this class
 * and overrides the drawing, sending, clearing and status calls that the undo code makes, so every
 * other call a command might make still compiles and returns quietly.
 */
#pragma once
// A controller that does nothing: every operation returns its type's default value. Test doubles
// derive from it and override the few operations a test watches.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controller/IOrvaneWbController.h"

namespace undotest {

class NullWbController : public IOrvaneWbController {
 public:
  // The callback pointer is dropped, so nothing is ever called back from here.
  void setCallback(Callback* callback) override {}
  // `return {}` value-initialises the result, which is 0 for this uint32_t.
  uint32_t getActiveWbMode() override { return {}; }
  void setJoinInfo(std::string channelId, std::string nid) override {}
  void setUserInfo(orvane::UserID user, std::string name) override {}
  void getUserInfo(orvane::UserID& user, std::string& name) override {}
  void getUserName(const orvane::UserID& user, std::string& name) override {}
  void setUserRole(OrvaneRoleType role) override {}
  OrvaneRoleType getUserRole() override { return {}; }
  void setBgRenderMode(OrvaneBGRenderMode mode) override {}
  void setSyncStatus(bool on) override {}
  // Returns an empty shared_ptr, so a caller that creates a shape here gets no shape back.
  std::shared_ptr<IOvShapeObj> createShapeObj(OvWbDrawType type, OvPoint point) override {
    return {};
  }
  // Reports 0 but never writes out, so the caller sees whatever the pointer held before the call.
  int findShapeObj(OvPoint point, bool inRect, std::shared_ptr<IOvShapeObj>& out) override {
    return {};
  }
  // Both overloads leave the list exactly as passed; neither adds nor removes entries.
  int findShapeObj(OvPoint from, OvPoint to, ShapeList& out) override { return {}; }
  int findShapeObj(OvRectRgn rgn, ShapeList& out) override { return {}; }
  // Clipping finds nothing: out keeps its entries and the result is 0.
  int clipShapeObj(OvPoint point, ShapeList& out) override { return {}; }
  int clipShapeObj(OvPoint current, OvPoint previous, ShapeList& out) override { return {}; }
  // The page number and url are ignored, and out is not reset.
  int getBgShapeObj(std::shared_ptr<IOvShapeObj>& out, const uint32_t& pageNumber,
                    const std::string& url) override {
    return {};
  }
  int findMediaShapeObj(ShapeList& out) override { return {}; }
  int findLaserShapeObj(ShapeList& out) override { return {}; }
  // Draws nothing; RecordingController overrides this to apply the record to its board.
  int drawShapeObj(OvShapeID id, const OvShapeObjInfo& info) override { return {}; }
  int drawShapeObjWithUrl(const std::shared_ptr<IOvShapeObj>& shape, const OrvaneWbUrlInfo& url,
                          uint32_t number) override {
    return {};
  }
  // No canvas here: the edit runs on the caller's thread without a lock.
  void editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                    const std::function<void(IOvShapeObj&)>& edit) override {
    // A null shape or an empty std::function skips the call, so an empty edit never reaches
    // std::bad_function_call. Otherwise the edit changes the shared shape in place.
    if (shape && edit) edit(*shape);
  }
  // Removes nothing; the undo tests see removals through RecordingController's override.
  int clearShapeObj(OvShapeID id) override { return {}; }
  std::shared_ptr<IOvShapeObj> getLaserShapeObj(orvane::UserID user) override { return {}; }
  int clearLaserShapeObj(orvane::UserID user) override { return {}; }
  int drawEraserPosShapeObj(OvPoint point, bool clear) override { return {}; }
  int drawPenPosShapeObj(OvPoint point, OvColor color, bool clear) override { return {}; }
  int reorderShapeObj(OvShapeID id, OvOrderType order) override { return {}; }
  // None of all, type or send is read, so no clear message goes out.
  int clearAllShapeObj(bool all, OrvaneClearReqType type, bool send) override { return {}; }
  int clearUserShapeObj(orvane::UserID user, bool send, OrvaneShapeObjType type) override {
    return {};
  }
  int clearFileShapeObj(std::string fileId, OrvaneShapeObjType type) override { return {}; }
  int copyPageShapeObjs(std::string srcFileId, uint32_t srcPage, std::string dstFileId,
                        uint32_t dstPage, bool send) override {
    return {};
  }
  // pageNum keeps the value passed in, switchTo has no effect, and the returned page id is empty.
  std::string getPageId(OrvaneWbCtrlType ctrl, uint32_t& pageNum, bool switchTo) override {
    return {};
  }
  std::string getCurrentPageId() override { return {}; }
  // The current and total page numbers both read 0, and getFileId yields an empty string for any
  // index.
  uint32_t getCurrentPageNum() override { return {}; }
  uint32_t getTotalPageNum() override { return {}; }
  uint32_t getFileCount() override { return {}; }
  std::string getFileId(uint32_t index) override { return {}; }
  std::string getCurrentFileId() override { return {}; }
  OrvaneWhiteboardFileType getCurrentFileType() override { return {}; }
  // Returns a value-initialised file info, the same for any fileId.
  OrvaneWhiteboardFileInfo getFileInfo(std::string fileId) override { return {}; }
  // Page stepping and scrolling change nothing and report 0.
  int nextStep() override { return {}; }
  int prevStep() override { return {}; }
  int scrollToPage(uint32_t page) override { return {}; }
  int setBgImageFiles(const std::vector<std::string>& urls) override { return {}; }
  // Both url lists, the name and aux are ignored, and no file is added.
  int addBgImageFiles(std::string fileId, const std::vector<std::string>& urls,
                      const std::vector<std::string>& urls2, const std::string& name,
                      const OrvaneDocAux& aux) override {
    return {};
  }
  int addPdfFile(std::string fileId, const std::string& url, const std::string& download,
                 const std::vector<std::string>& urls2, const std::string& name,
                 const OrvaneDocAux& aux) override {
    return {};
  }
  int addExternalFile(std::string fileId, uint64_t pageCount, uint32_t width, uint32_t height,
                      const std::string& name) override {
    return {};
  }
  int removeWhiteboardFile(std::string fileId) override { return {}; }
  int switchWhiteboardFile(std::string fileId) override { return {}; }
  int saveWhiteboardFile(std::string fileId, std::string dir, OrvaneSnapshotMode mode) override {
    return {};
  }
  void onRenderStatus(bool open) override {}
  void setBgColor(OvColor color) override {}
  // color is left as the caller set it.
  void getBgColor(OvColor& color) override {}
  // size passes through unchanged whichever direction toView asks for, as with a scale of 1.
  void scaleSize(uint32_t& size, bool toView) override {}
  void scaleSizeFromView(uint32_t& size) override {}
  int addStamp(std::string stampId, std::string path, bool resizable) override { return {}; }
  int setStamp(std::string stampId) override { return {}; }
  int setWhiteboardAspectRatio(float width, float height) override { return {}; }
  int setWhiteboardAspectSizeMode(OrvaneWbRatioMode mode) override { return {}; }
  int setWhiteboardScalingMode(OrvaneWbScalingMode mode) override { return {}; }
  int setWhiteboardScalingBase(OrvaneWbScalingBase base) override { return {}; }
  int setWhiteboardEnableZoom(bool on) override { return {}; }
  int setWhiteboardSeenArea(OvPoint offset, OvPoint scale) override { return {}; }
  int setWhiteboardZoomScale(float scale) override { return {}; }
  int setWhiteboardZoomScaleWithCenterTranslate(float scale, float tx, float ty) override {
    return {};
  }
  int setWhiteboardViewSize(OvSize size) override { return {}; }
  int moveWhiteboardView(int dx, int dy) override { return {}; }
  int scaleWhiteboardView(float factor, OvPoint center) override { return {}; }
  int focusWhiteboardView(float x, float y) override { return {}; }
  int setWhiteboardHFlip(bool flip) override { return {}; }
  int resetWhiteboardToInitPos() override { return {}; }
  int setWhiteboardMinScale(float scale) override { return {}; }
  int setWhiteboardMaxScale(float scale) override { return {}; }
  int setViewBaseScale(float scale) override { return {}; }
  int setViewBaseScaleWithTranslate(float scale, float tx, float ty) override { return {}; }
  int setViewBaseMinScale(float factor) override { return {}; }
  int setViewBaseMaxScale(float factor) override { return {}; }
  // offset, size and scale keep their incoming values, so callers read back their own defaults.
  int getWhiteboardViewInfo(OvPoint& offset, OvSize& size, OvPoint& scale) override { return {}; }
  // min and max are not written, so a range check on them sees whatever the caller initialised.
  int getWhiteboardScaleRange(float& min, float& max) override { return {}; }
  int getWhiteboardInitPos(OvPoint& position, OvPoint& scale) override { return {}; }
  int getViewBaseScaleRange(float& min, float& max) override { return {}; }
  int startVisionShare() override { return {}; }
  int stopVisionShare() override { return {}; }
  int startVisionFollow() override { return {}; }
  int stopVisionFollow() override { return {}; }
  int setVisionMsg(const std::string& msg) override { return {}; }
  int getVisionMsg(std::string& msg) override { return {}; }
  void enableScaleMoveGesture(bool on) override {}
  void syncCropSize(bool on) override {}
  // The observer is dropped and never called.
  void setObjUpdateObserver(std::function<void()> observer) override {}
  void setCmdObserver(cmdObserver* observer) override {}
  void setHelper(OrvaneWbControllerHelper* helper) override {}
  void enableLocalDrawMode(bool on) override {}
  void showDraws(bool on) override {}
  // All four frame hooks ignore the pointer, so null frames are accepted.
  void draw(void* frame) override {}
  void drawOsr(void* frame) override {}
  void drawTex(void* frame) override {}
  void clearDraw(void* frame) override {}
  void setWindowShared(bool on) override {}
  void showRemoteCursor(bool on) override {}
  void setHotZoneSize(float size) override {}
  void getHotZoneSize(float& size) override {}
  void setTouchPointSize(uint32_t size) override {}
  int sendCapabilityInfo() override { return {}; }
  // Sends nothing and keeps no copy; RecordingController overrides this to log the record and its
  // final flag.
  int sendShapeObjInfo(OvShapeID id, const OvShapeObjInfo& info, bool final) override { return {}; }
  int sendFileResourceInfo(const std::string& fileId) override { return {}; }
  int sendActiveResourceInfo() override { return {}; }
  int sendVisionResourceInfo(bool final) override { return {}; }
  int sendLaserResourceInfo(OvPoint viewPoint, bool final) override { return {}; }
  int sendStampResourceInfo(const std::string& stampId, std::shared_ptr<orvane::IOrvaneImage> image,
                            bool withData, const std::string& url) override {
    return {};
  }
  int sendCursorResourceInfo(OrvaneCursorType type, OvPoint point, OvColor color, bool final,
                             OrvaneAlign align) override {
    return {};
  }
  // The page counts and ids are not read; RecordingController keeps them as a ClearMsg.
  int sendClearObjInfo(OrvaneWbClearType clearType, OrvaneClearReqType reqType, orvane::UserID op,
                       const std::map<std::string, uint64_t>& pageCounts,
                       const std::vector<OvShapeID>& ids) override {
    return {};
  }
  int sendClearCursor() override { return {}; }
  int sendClearResource(const orvane::UserID& user, const std::string& id,
                        const std::string& kind) override {
    return {};
  }
  int sendAllShapeInfo(std::string pageId) override { return {}; }
  int onRecvMsg(const std::string& msg) override { return {}; }
  // Incoming clear messages change nothing, whatever their ids.
  int onRecvClearMsg(OrvaneClearReqType clearType, OrvaneClearReqType subType,
                     const std::string& messageType, const orvane::UserID& user,
                     const std::vector<std::string>& ids) override {
    return {};
  }
  int onRecvMsgList(OrvaneWbDataType type, const std::vector<std::string>& msgs) override {
    return {};
  }
  // stats is left as passed.
  int getStats(OrvaneWbControllerStats& stats) override { return {}; }
  int dumpAll(std::string path) override { return {}; }
  int loadFile(std::string path) override { return {}; }
  int snapshot(OrvaneSnapshotMode mode, const std::string& path) override { return {}; }
  int recordAll() override { return {}; }
  void onSnapshoted(OrvaneResult result, const std::string& path) override {}
  void onShapeUpdated() override {}
  // Status reports are dropped; RecordingController overrides this to log each canUndo, canRedo
  // pair.
  void onUndoRedoStatus(bool canUndo, bool canRedo) override {}
  void onDrawEvent(OrvaneWbDrawEvent event) override {}
  // Errors are dropped: nothing is logged or thrown.
  void onDrawError(std::string text, int code, std::string detail) override {}
};

}  // namespace undotest
