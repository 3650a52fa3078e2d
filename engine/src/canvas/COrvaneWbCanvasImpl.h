#pragma once
// The canvas of an ordinary page. Its shape store is a map by id plus the drawing-order list, the
// eraser list and the media list; the background shape lives beside them. Everything, view state
// included, is guarded by one recursive lock: the work thread edits while the render thread draws,
// and a drawing pass holds the lock for its whole walk. The notifications to the controller are
// made under the separate callback lock, never while the canvas lock is held.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/IOrvaneWbCanvas.h"
#include "canvas/PageLayer.h"
#include "canvas/ShapeObjElement.h"
#include "canvas/ShapeOrder.h"
#include "drawing/OvRenderContext.h"
#include "pictures/OvGLDraw.h"

class IOvShapeFactory;
class OvStampManager;

class COrvaneWbCanvasImpl : public IOrvaneWbCanvas {
 public:
  // Default upper bound of either side of a snapshot, whatever the GL limit allows.
  static constexpr uint32_t kDefaultMaxSnapshotSide = 8192;

  COrvaneWbCanvasImpl(std::string pageId, std::string fileId, IOvShapeFactory* factory, OvStampManager* stamps);
  ~COrvaneWbCanvasImpl() override;
  COrvaneWbCanvasImpl(const COrvaneWbCanvasImpl&) = delete;
  COrvaneWbCanvasImpl& operator=(const COrvaneWbCanvasImpl&) = delete;

  int initialize(OrvaneWbMode mode, const OrvaneWbCanvasProp& prop, CanvasCb* cb) override;
  std::string getPageId() override;
  std::string getFileId() override;
  void setUserInfo(orvane::UserID user) override;
  void setUserRole(OrvaneRoleType role) override;
  void setCanvasProp(const OrvaneWbCanvasProp& prop) override;
  void setMode(OrvaneWbMode mode, bool transparent) override;

  std::shared_ptr<IOvShapeObj> createShapeObj(OvShapeID id, OvWbDrawType type, OvPoint start) override;
  int findShapeObj(OvPoint p, bool inRect, std::shared_ptr<IOvShapeObj>& out) override;
  int findShapeObj(OvPoint p1, OvPoint p2, std::vector<std::shared_ptr<IOvShapeObj>>& out) override;
  int findShapeObj(OvRectRgn rgn, std::vector<std::shared_ptr<IOvShapeObj>>& out) override;
  int clipShapeObj(OvPoint p, float width, std::vector<std::shared_ptr<IOvShapeObj>>& out) override;
  int clipShapeObj(OvPoint p1, OvPoint p2, float width, std::vector<std::shared_ptr<IOvShapeObj>>& out) override;
  std::shared_ptr<IOvShapeObj> getShapeObj(OvShapeID id) override;
  std::shared_ptr<IOvShapeObj> createBgShapeObj(OvShapeID id, orvane::UserID user, OvWbDrawType type) override;
  std::shared_ptr<IOvShapeObj> getBgShapeObj() override;
  int updateBgUid() override;
  std::shared_ptr<IOvShapeObj> getMediaShapeObj(OvShapeID id) override;
  int findMediaShapeObj(std::vector<std::shared_ptr<IOvShapeObj>>& out) override;
  int drawShapeObj(OvShapeID id, orvane::UserID user, const OvShapeObjInfo& info) override;
  int reorderShapeObj(OvShapeID id, OvOrderType order) override;
  void editShapeObj(const std::shared_ptr<IOvShapeObj>& shape, const std::function<void(IOvShapeObj&)>& edit) override;

  int clearAllShapeObj(uint32_t flags) override;
  int clearUserShapeObj(orvane::UserID user, uint32_t flags) override;
  int clearShapeObj(OvShapeID id) override;
  int getShapeObjList(orvane::UserID user, uint32_t flags, std::vector<OvShapeID>& out) override;
  int getShapeObjList(orvane::UserID user, uint32_t flags, std::vector<std::shared_ptr<IOvShapeObj>>& out) override;

  int setBgColor(OvColor color) override;
  OvColor getBgColor() override;
  int setWhiteboardSeenArea(OvPoint offset, OvPoint scale) override;
  int setWhiteboardViewSize(OvSize size) override;
  int setWhiteboardAspectSize(OvSize size) override;
  int setWhiteboardInitPos(OvPoint offset, OvPoint scale) override;
  int setWhiteboardHFlip(bool flip) override;
  int setWhiteboardScrollPos(uint32_t page, float position, float extra) override;
  int setWhiteboardScissorRect(OvPoint position, OvSize size) override;
  int getWhiteboardViewInfo(OvPoint& offset, OvPoint& scale) override;
  int getWhiteboardViewSize(OvSize& size) override;
  int getWhiteboardInitPos(OvPoint& offset, OvPoint& scale) override;
  bool needResetPos(OvSize size) override;
  int setPdfFile(const std::shared_ptr<OrvanePdfFile>& file) override;
  void enableLocalDrawMode(bool on) override;
  void enableShowDraws(bool on) override;
  void enableShowAll(bool on) override;
  void setDrawFmtVer(OvPointsFmtVersion version) override;
  void setHotDist(float distance) override;

  void draw(void* frame, bool drawShapes) override;
  void drawTex(void* frame, bool drawShapes) override;
  void drawOsr(void* frame, OrvaneSnapshotMode mode, const std::string& path) override;
  void clearDraw(void* frame) override;

  void enumShapeObj(bool all, ShapeVisitor fn, void* data) override;
  void getObjCountInfo(uint32_t& own, uint32_t& total, uint32_t& drawn) override;

  // View point to board point: divided by the scale, offset added, then mirrored about the board
  // width when the page is flipped.
  void transPointToWbCoord(OvPoint& p);
  static bool pointInRegion(OvPoint p, OvRectRgn rgn);
  static bool rgnInRegion(OvRectRgn inner, OvRectRgn outer);
  void updateMaxRgn(const OvRectRgn& rgn);
  // 0 when the region may overlap the view; otherwise bits 2 (right < 0), 4 (bottom < 0), 8 (left
  // beyond the view's width) and 16 (top beyond its height).
  int rgnInViewArea(const OvRectRgn& rgn);
  // Union of the visible non-eraser shapes' rectangles (and a visible background), view pixels.
  OvRectRgn calculateMaxRgn();
  // The region a snapshot of a mode other than 0 covers, view pixels; stored as the last region.
  OvRectRgn calculateSnapshotRgn();
  // Both sides scaled so the shorter is 360; returns the factor.
  float calculateThumbnailScale(uint32_t& width, uint32_t& height);
  // Both sides scaled to fit the view; returns the factor.
  float calculateSnapshotScale(uint32_t& width, uint32_t& height);

  // Upper bound of either side of a snapshot target (the GL limit applies as well).
  void setMaxSnapshotSide(uint32_t side);
  // The content box of the last drawing pass (view pixels) and the last snapshot region.
  OvRectRgn getMaxRgn();
  OvRectRgn getSnapshotRgn();

  // Whether passes keep the settled shapes in the page layer (on by default); off draws every
  // shape every pass. The layer's state, for the tests and the benchmarks.
  void enablePageLayer(bool on);
  struct PageLayerStats {
    uint64_t bytes = 0;
    uint64_t redraws = 0;
    uint64_t appended = 0;
    size_t held = 0;
  };
  PageLayerStats pageLayerStats();

 protected:
  // The size and placement of one snapshot target.
  struct OsrTarget {
    uint32_t width = 0;
    uint32_t height = 0;
    float scale = 1;
  };

  // The shape pass shared by draw and drawOsr. Caller holds lock_.
  void draw_i(void* frame, bool drawShapes);
  // The entries [first, last) of the drawing order with their erasers; returns the shapes drawn
  // (erasers not counted). Caller holds lock_.
  uint32_t drawRange(void* frame, ShapeObjList::const_iterator first, ShapeObjList::const_iterator last);
  // Clears the drawing resources of the shapes removed since the last pass. Caller holds lock_.
  void releasePending(void* frame);
  // Marks a shape edited for the page layer (the background: the layer is drawn again). Caller
  // holds lock_.
  void touchShape(const std::shared_ptr<IOvShapeObj>& shape);
  // The snapshot from a region in view pixels: target set-up, pass, file, report. Caller holds lock_.
  // Returns the file's result; the caller reports it with notifySnapshot once the lock is released.
  int drawOsrRegion(void* frame, OrvaneSnapshotMode mode, const std::string& path, OvRectRgn region);
  void notifySnapshot(OrvaneResult result, const std::string& path);
  void setBgColorLocked(OvColor color);
  void setAspectSizeLocked(OvSize size);

  mutable std::recursive_mutex lock_;
  OrvaneWbMode mode_ = kOrvaneWbModeFree;
  OvColor bgColor_{0, 0, 0, 0};
  OvGLDraw glDraw_;
  OvRenderContext renderContext_;
  OvRectRgn snapshotRgn_;
  OvRectRgn maxRgn_;
  bool viewDirty_ = true;
  std::string pageId_;
  std::string fileId_;

 private:
  struct DrawRgn {
    OvPoint scrollPos;
    OvSize viewSize;
    OvPoint contentSize;
  };

  // Whose shapes a clear or list with these arguments selects.
  bool selectsUser(const orvane::UserID& selector, uint32_t flags, const orvane::UserID& owner) const;
  bool selectsBackground(const orvane::UserID& selector, uint32_t flags) const;
  bool isCandidate(const ShapeObjElement& e) const;
  // Puts a new entry into the map and the lists; an entry with the same id is removed first.
  // What a change to one shape's order information starts from: the order epoch and the shape's
  // own revision, read under lock_ before the change.
  struct OrderWatch {
    uint64_t epoch = 0;
    uint64_t revision = 0;
    bool counted = false;
  };
  OrderWatch watchOrder(const std::shared_ptr<IOvShapeObj>& shape) const;
  // True when the z-order list was in order when the watch began and no order information but the
  // watched shape's changed since; epochNow receives the epoch it checked.
  bool onlyWatchedOrderChanged(const OrderWatch& watch, const std::shared_ptr<IOvShapeObj>& shape,
                               uint64_t& epochNow) const;
  // Puts a new entry into the map and the lists; an entry with the same id is removed first. The
  // watch was taken before the new shape's order information was set.
  void insertShape(const OvShapeID& id, const orvane::UserID& owner, const orvane::UserID& listUser,
                   const std::shared_ptr<IOvShapeObj>& shape, OvWbDrawType type, const OrderWatch& watch);
  // Takes the shape of this id out of the map and every list; its drawing resources go at the next pass.
  void removeShape(const OvShapeID& id);
  void dropBackground();
  void drawObj(const std::shared_ptr<IOvShapeObj>& shape, const OvShapeObjInfo& info);
  void sortZOrder();
  void sortMedia();
  OvRectRgn contentBox(DrawRgn& rgn);
  // The on-screen pass through the page layer; false when this pass is to be drawn directly.
  bool drawLayered(void* frame, bool drawShapes);
  PageLayer::Look layerLook(IOvGraphicsDraw& g) const;
  // The settled bottom of the order: up to the first shape edited since the last pass or of a
  // kind that changes by itself. Entries the layer holds unchanged are taken without a look.
  ShapeObjList::const_iterator settledEnd(size_t& settled) const;
  // calculateMaxRgn of a layered pass: the region of what the layer holds, kept with it, and the
  // shapes above it.
  OvRectRgn layeredMaxRgn();
  // Widens `rgn` (taken as empty unless `started`) by the visible non-eraser shapes of the range;
  // true when it holds anything then.
  bool uniteShapeRects(ShapeObjList::const_iterator first, ShapeObjList::const_iterator last, OvRectRgn& rgn,
                       bool started);
  bool backgroundRect(OvRectRgn& rgn);
  // Draws what the plan asks into the layer: everything settled, or the settled entries above
  // what it holds. False (layer forgotten) when no layer could be made.
  bool updateLayer(void* frame, const PageLayer::Look& look, PageLayer::Update update,
                   ShapeObjList::const_iterator split, size_t settled);
  void notifyDrawRgn(const DrawRgn& rgn, bool force);

  OsrTarget setupOsr(void* frame, OrvaneSnapshotMode mode, OvRectRgn region, bool& refused);
  // False when the board has no area to fit the content to.
  bool calculateSnapshotScale2(OrvaneSnapshotMode mode, uint32_t& width, uint32_t& height, OvPoint& origin,
                               float& scale);
  // Shrinks a target that exceeds the GL or the configured limit, keeping its aspect.
  void limitTarget(void* frame, OsrTarget& target);
  OvRectRgnInt calculateObjRgn(uint32_t width, uint32_t height, float scale);
  int snapshotIfRequested(void* frame, const OsrTarget& target, OrvaneSnapshotMode mode);

  IOvShapeFactory* factory_;
  OvStampManager* stampManager_;
  orvane::UserID user_{"0", ""};
  OrvaneRoleType role_ = kOrvaneRoleUser;
  bool transparentBg_ = false;
  std::map<OvShapeID, std::shared_ptr<IOvShapeObj>> shapeMap_;
  ShapeObjList zOrderList_;
  ShapeObjList eraserList_;
  ShapeObjList mediaList_;
  std::vector<std::shared_ptr<IOvShapeObj>> pendingClearList_;
  std::vector<ShapeOrderKey> orderScratch_;  // order information read by the last sort
  // The z-order list was last found with no entry out of order while shapeOrderEpoch() read
  // zOrderEpoch_. Removing entries keeps it so; an appended entry or a changed order is checked.
  // This spares a page of many shapes a pass over all of them for every received stroke.
  bool zOrderInOrder_ = false;
  // Changes of zOrderList_ (entries added, removed, reordered); the page layer compares it.
  uint64_t zOrderEdits_ = 0;
  uint64_t zOrderEpoch_ = 0;
  std::shared_ptr<IOvShapeObj> bgShape_;
  orvane::UserID bgUser_{"0", ""};

  OvPoint initScale_{1, 1};
  OvPoint initOffset_{0, 0};
  OvRect scissorRect_;
  bool scissorPending_ = false;
  DrawRgn drawRgn_;
  bool localDrawMode_ = true;
  bool showDraws_ = true;
  bool showAll_ = false;
  OvPointsFmtVersion drawFmtVer_ = kOvPointsFmtV0;
  uint32_t ownShapeCount_ = 0;
  uint32_t drawnShapeCount_ = 0;
  OrvaneSnapshotMode snapshotMode_ = kOrvaneSnapshotView;
  std::string snapshotPath_;
  uint32_t maxSnapshotSide_ = kDefaultMaxSnapshotSide;

  PageLayer pageLayer_;
  bool pageLayerOn_ = true;

  std::mutex cbLock_;
  CanvasCb* canvasCb_ = nullptr;
  DrawRgn lastDrawRgn_;
};
