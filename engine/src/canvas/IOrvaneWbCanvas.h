#pragma once
// One page of a whiteboard: its shapes in drawing order, its background, the page's view and its
// drawing and snapshot passes. The controller creates one canvas per page and routes every local or
// received change of that page to it. Edits, queries and hit tests come from the engine's work
// thread (a stroke's first point from the host thread), drawing from the render thread; the canvas
// serialises them with its own recursive lock and reports back only through CanvasCb.
//
// Shape-edit contract: a shape on a page (listed, the background or a media shape) changes only
// under its canvas's lock, through the canvas's own operations or editShapeObj; the render thread
// reads it under that lock. No controller call and no callback is made while that lock is held
// (a drawing pass queues its reports and the controller delivers them after the pass).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"
#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"
#include "drawing/OvShapeTypes.h"
#include "foundation/OvColor.h"
#include "foundation/OvEnums.h"
#include "foundation/UserID.h"

class IOvShapeObj;
class IOvShapeObjSink;
class OvFtFontFactory;
class OrvanePdfFile;
namespace orvane {
class OrvaneCacheMgr;
}  // namespace orvane

// Clear and list selections of clearAllShapeObj, clearUserShapeObj and getShapeObjList.
constexpr uint32_t kOrvaneClearShapes = 0x1;      // the ordinary shapes
constexpr uint32_t kOrvaneClearBackground = 0x2;  // the page background
constexpr uint32_t kOrvaneClearExceptUser = 0x100;  // every user but the one given

// Canvas result codes.
constexpr int kOrvaneCanvasOk = 0;
constexpr int kOrvaneCanvasNoShapeMade = -3;  // the factory made no shape
constexpr int kOrvaneCanvasNotFound = -5;     // shape or background missing

// What the controller hands every canvas at initialisation and when its state changes.
struct OrvaneWbCanvasProp {
  orvane::UserID user{"0", ""};  // the local participant
  OrvaneRoleType role = kOrvaneRoleUser;
  OvColor bgColor{0, 0, 0, 0};
  IOvShapeObjSink* sink = nullptr;
  OvFtFontFactory* fontFactory = nullptr;
  orvane::OrvaneCacheMgr* cache = nullptr;
  bool showDraws = true;
  bool showAll = false;
  bool localDrawMode = true;
  OvPointsFmtVersion fmtVersion = kOvPointsFmtV0;
  float hotDist = 10.0f;
};

class IOrvaneWbCanvas {
 public:
  // Implemented by the controller. Called on the render thread, under the canvas's callback lock.
  class CanvasCb {
   public:
    virtual ~CanvasCb() = default;
    // A snapshot file was written (0) or could not be (negative).
    virtual void onSnapshotNotify(OrvaneResult result, const std::string& path) = 0;
    // The scroll position, view size and size of the drawn content after a drawing pass, sent only
    // when one of them changed since the last report.
    virtual void onDrawRgnUpdate(OvPoint scrollPos, OvSize viewSize, OvPoint contentSize) = 0;
    // Not called by the canvases.
    virtual void onViewInfoUpdate(OvPoint offset, OvPoint scale) = 0;
  };

  using ShapeVisitor = std::function<void(void*, const OvShapeID&, std::shared_ptr<IOvShapeObj>)>;

  virtual ~IOrvaneWbCanvas() = default;

  virtual int initialize(OrvaneWbMode mode, const OrvaneWbCanvasProp& prop, CanvasCb* cb) = 0;
  virtual std::string getPageId() = 0;
  virtual std::string getFileId() = 0;
  virtual void setUserInfo(orvane::UserID user) = 0;
  virtual void setUserRole(OrvaneRoleType role) = 0;
  virtual void setCanvasProp(const OrvaneWbCanvasProp& prop) = 0;
  virtual void setMode(OrvaneWbMode mode, bool transparent) = 0;

  // Shapes. Points are view pixels.
  virtual std::shared_ptr<IOvShapeObj> createShapeObj(OvShapeID id, OvWbDrawType type, OvPoint start) = 0;
  virtual int findShapeObj(OvPoint p, bool inRect, std::shared_ptr<IOvShapeObj>& out) = 0;
  virtual int findShapeObj(OvPoint p1, OvPoint p2, std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;
  virtual int findShapeObj(OvRectRgn rgn, std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;
  virtual int clipShapeObj(OvPoint p, float width, std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;
  virtual int clipShapeObj(OvPoint p1, OvPoint p2, float width, std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;
  virtual std::shared_ptr<IOvShapeObj> getShapeObj(OvShapeID id) = 0;
  virtual std::shared_ptr<IOvShapeObj> createBgShapeObj(OvShapeID id, orvane::UserID user, OvWbDrawType type) = 0;
  virtual std::shared_ptr<IOvShapeObj> getBgShapeObj() = 0;
  virtual int updateBgUid() = 0;
  virtual std::shared_ptr<IOvShapeObj> getMediaShapeObj(OvShapeID id) = 0;
  virtual int findMediaShapeObj(std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;
  virtual int drawShapeObj(OvShapeID id, orvane::UserID user, const OvShapeObjInfo& info) = 0;
  virtual int reorderShapeObj(OvShapeID id, OvOrderType order) = 0;
  // Runs edit on a shape of this page under the canvas's lock, so a drawing pass never sees it
  // half changed. edit only changes the shape: it calls no controller operation or callback.
  virtual void editShapeObj(const std::shared_ptr<IOvShapeObj>& shape,
                            const std::function<void(IOvShapeObj&)>& edit) = 0;

  // Clearing and listing (flags: kOrvaneClear*).
  virtual int clearAllShapeObj(uint32_t flags) = 0;
  virtual int clearUserShapeObj(orvane::UserID user, uint32_t flags) = 0;
  virtual int clearShapeObj(OvShapeID id) = 0;
  virtual int getShapeObjList(orvane::UserID user, uint32_t flags, std::vector<OvShapeID>& out) = 0;
  virtual int getShapeObjList(orvane::UserID user, uint32_t flags, std::vector<std::shared_ptr<IOvShapeObj>>& out) = 0;

  // View state.
  virtual int setBgColor(OvColor color) = 0;
  virtual OvColor getBgColor() = 0;
  virtual int setWhiteboardSeenArea(OvPoint offset, OvPoint scale) = 0;
  virtual int setWhiteboardViewSize(OvSize size) = 0;
  virtual int setWhiteboardAspectSize(OvSize size) = 0;
  virtual int setWhiteboardInitPos(OvPoint offset, OvPoint scale) = 0;
  virtual int setWhiteboardHFlip(bool flip) = 0;
  virtual int setWhiteboardScrollPos(uint32_t page, float position, float extra) = 0;
  virtual int setWhiteboardScissorRect(OvPoint position, OvSize size) = 0;
  virtual int getWhiteboardViewInfo(OvPoint& offset, OvPoint& scale) = 0;
  virtual int getWhiteboardViewSize(OvSize& size) = 0;
  virtual int getWhiteboardInitPos(OvPoint& offset, OvPoint& scale) = 0;
  virtual bool needResetPos(OvSize size) = 0;
  virtual int setPdfFile(const std::shared_ptr<OrvanePdfFile>& file) = 0;
  virtual void enableLocalDrawMode(bool on) = 0;
  virtual void enableShowDraws(bool on) = 0;
  virtual void enableShowAll(bool on) = 0;
  virtual void setDrawFmtVer(OvPointsFmtVersion version) = 0;
  virtual void setHotDist(float distance) = 0;

  // Drawing (render thread). frame is the pass's IOvGraphicsDraw.
  virtual void draw(void* frame, bool drawShapes) = 0;
  virtual void drawTex(void* frame, bool drawShapes) = 0;
  virtual void drawOsr(void* frame, OrvaneSnapshotMode mode, const std::string& path) = 0;
  virtual void clearDraw(void* frame) = 0;

  virtual void enumShapeObj(bool all, ShapeVisitor fn, void* data) = 0;
  virtual void getObjCountInfo(uint32_t& own, uint32_t& total, uint32_t& drawn) = 0;
};
