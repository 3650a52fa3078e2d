// The public whiteboard and annotation objects. The SDK engine makes them (createWhiteboard,
// createAnnotation) and keeps them until it is destroyed; the host holds plain pointers and never
// deletes them. Operations return the result codes of KelvoTypes.h; none throws (a failure inside
// gives -1, null, false or 0). Text arguments are read during the call; texts the library returns
// (getSessionId, getChannelId, getDocInfo) stay valid until the object is destroyed. Channel ids,
// user ids and names and command texts must be UTF-8: anything else is refused with -3.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IKelvoCallbacks.h"
#include "IKelvoViewProxy.h"
#include "KLString.h"
#include "KelvoOptions.h"
#include "KelvoTypes.h"

namespace kelvo {

// Slots 0 to 61 (and the destructor pair at 62, 63), common to both kinds.
class IKelvoSessionObject {
 public:
  virtual int setUserInfo(KelvoUserParam user) = 0;
  virtual int setRoleType(int32_t role) = 0;
  // The view inside the host's node container; null when the object already has one.
  virtual KelvoView* createView(void* container, bool flag) = 0;
  virtual KelvoView* getView() = 0;
  virtual int destroyView() = 0;
  virtual int open(void* window) = 0;
  // windowId names an XComponent whose render the host has initialised (initKelvoRender). An id
  // the render host does not know yet is still taken (0), but nothing can show there: once the
  // host has initialised it, close and open again.
  virtual int open(const char* windowId) = 0;
  virtual int close() = 0;
  virtual int reserved8() = 0;   // -9
  virtual int reserved9() = 0;   // -9
  virtual int setViewProxy(IKelvoViewProxy* proxy) = 0;
  virtual int reserved11() = 0;  // 0
  // A result of an earlier join that a newer one replaced (join, leave, join again) is ignored.
  virtual int join(const char* channelId) = 0;
  virtual int leave(int32_t reason) = 0;
  virtual int rejoin(const char* channelId) = 0;
  virtual int setToolType(KelvoToolType type) = 0;
  virtual int setLineWidth(uint32_t size) = 0;
  virtual int setColor(float r, float g, float b, float a) = 0;
  virtual int setFillType(KelvoFillType type) = 0;
  virtual int setFillColor(float r, float g, float b, float a) = 0;
  virtual int setFontStyle(KelvoFontStyle style) = 0;
  virtual int setFontSize(uint32_t size) = 0;
  virtual int undo() = 0;
  virtual int redo() = 0;
  virtual KelvoToolType getToolType() = 0;
  virtual int getTextFormat(KelvoTextFormat* out) = 0;
  virtual const char* getSessionId() = 0;
  virtual const char* getChannelId() = 0;
  virtual int setZoomScale(float scale) = 0;
  virtual int setZoomScaleWithTranslate(float scale, float tx, float ty) = 0;
  virtual int setMinZoomScale(float scale) = 0;
  virtual int setMaxZoomScale(float scale) = 0;
  virtual float getZoomScale() = 0;
  virtual float getMinZoomScale() = 0;
  virtual float getMaxZoomScale() = 0;
  virtual int setScalingMode(KelvoScalingMode mode) = 0;
  virtual bool canUndo() = 0;
  virtual bool canRedo() = 0;
  virtual int addStamp(KelvoStampParam stamp) = 0;
  virtual int setStamp(const char* stampId) = 0;
  virtual int getCurrentPage() = 0;
  virtual int getTotalPages() = 0;
  virtual int addPage(bool autoSwitch) = 0;
  virtual int insertPage(uint32_t pageNo, bool autoSwitch) = 0;
  virtual int removePage(uint32_t pageNo, bool switchNext) = 0;
  virtual int gotoPage(uint32_t pageNo) = 0;
  virtual int nextPage() = 0;
  virtual int prevPage() = 0;
  virtual KLString getCurrentDocId() = 0;
  virtual int saveDocToImages(const char* docId, const char* outputDir) = 0;
  virtual const KelvoDocInfo* getDocInfo(const char* docId) = 0;
  virtual int getDocIds(KelvoDocIdCallback callback, void* user) = 0;
  virtual KLString createDoc(const char* name) = 0;
  virtual KLString createDoc(KelvoExtDocParam params, bool autoSwitch) = 0;
  virtual int removeDoc(const char* docId) = 0;
  virtual int switchDoc(const char* docId) = 0;
  virtual int copyDocPage(const char* srcFileId, uint32_t srcPageNum, const char* dstFileId, uint32_t dstPageNum,
                          bool clearDstPage) = 0;
  virtual bool isLocalMode() = 0;
  virtual int setLocalMode(bool localMode) = 0;
  virtual int stop() = 0;
  virtual int sendCmdData(const char* toPid, const char* cmd, size_t cmdLen, const char* data, size_t dataLen) = 0;
  virtual int broadcastCmdData(const char* cmd, size_t cmdLen, const char* data, size_t dataLen) = 0;

 protected:
  // Only the SDK engine destroys these objects.
  virtual ~IKelvoSessionObject() {}
};

class IKelvoWhiteboard : public IKelvoSessionObject {
 public:
  using IKelvoSessionObject::createDoc;
  virtual int setCallback(IKelvoWhiteboardCallback* callback) = 0;
  virtual int clearContents(bool curPage, uint32_t clearType) = 0;
  // option: a KelvoWhiteboardOption; value points to size bytes of the option's type.
  virtual int setOption(uint32_t option, void* value, uint32_t size) = 0;
  virtual int startShareVision() = 0;
  virtual int stopShareVision() = 0;
  virtual int startFollowVision() = 0;
  virtual int stopFollowVision() = 0;
  virtual int resetVision() = 0;
  virtual int snapshot(int32_t kind, const char* outputDir) = 0;
  virtual int setBackgroundColor(float r, float g, float b, float a) = 0;
  // The picture at path (url names it for the other participants) becomes the background of page
  // pageIndex of the current document. Pages count from 1, as getCurrentPage, gotoPage and
  // onPageNumUpdated count them, and the number reaches the other participants unchanged: 0 or a
  // number beyond the last page names no page, so nothing is shown (the result is still 0, the
  // page is looked up on the engine's thread). -3 for a null or empty path.
  virtual int insertImage(const char* path, uint32_t pageIndex, const char* url) = 0;
  // The picture becomes an image on the current page.
  virtual int insertImage(const char* path, const char* url) = 0;
  virtual int createDoc(const char* docId, KelvoDocDesc desc, bool switchTo) = 0;
  virtual int saveDocToThumbImages(const char* docId, const char* outputDir) = 0;
  // The host's PDF viewer reports a loaded document: count floats, width and height per page.
  virtual int onPdfLoadComplete(const char* fileId, const float* sizes, size_t count) = 0;
  virtual int onPdfSnapshotComplete(const char* fileId, const char* path) = 0;

 protected:
  ~IKelvoWhiteboard() override {}
};

class IKelvoAnnotation : public IKelvoSessionObject {
 public:
  virtual int setCallback(IKelvoAnnotationCallback* callback) = 0;
  virtual int clearContents(uint32_t clearType) = 0;
  virtual int clearContents(bool curPage, uint32_t clearType) = 0;
  virtual int snapshot(const char* outputDir) = 0;
  virtual int setAspectSize(int32_t width, int32_t height) = 0;
  virtual int setWindowPos(float left, float top, float right, float bottom) = 0;
  virtual int setRecvMode(bool enable) = 0;
  // option: a KelvoAnnotationOption; value points to size bytes of the option's type.
  virtual int setOption(uint32_t option, void* value, uint32_t size) = 0;

 protected:
  ~IKelvoAnnotation() override {}
};

}  // namespace kelvo
