#pragma once
// What every shape kind shares: identity, owner, page, points and region in board coordinates,
// order, visibility, rotation and flips; the board/view mapping of the canvas's render context;
// default hit tests on the region; reading and applying shape records part by part; and the
// drawer, to which style, clip data and drawing are forwarded. No lock of its own: the canvas
// serialises edits, the drawer guards its geometry.
#include <memory>
#include <string>
#include <vector>

#include "drawing/COvShapeDrawBase.h"
#include "shapes/COvShapeDrawNotifier.h"
#include "shapes/IOvShapeObj.h"

class COvShapeBase : public IOvShapeObj, public COvShapeDrawNotifier {
 public:
  COvShapeBase(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeBase() override;
  COvShapeBase(const COvShapeBase&) = delete;
  COvShapeBase& operator=(const COvShapeBase&) = delete;

  void setShapeId(OvShapeID id) override;
  OvShapeID getShapeId() override;
  std::string getPageId() override;
  void setUserId(orvane::UserID user) override;
  orvane::UserID getUserId() override;
  void setVisible(bool visible) override;
  bool getVisible() override;
  void setRenderable(bool renderable) override;
  bool getRenderable() override;
  void setResizable(bool resizable) override;
  bool getResizable() override;
  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void addPoint(OvPoint p) override;
  void getAnchors(std::vector<OvPoint>& anchors) override;
  void setAnchors(const std::vector<OvPoint>& anchors) override;
  void setPointData(const std::vector<float>& data) override;
  void getPointData(std::vector<float>& data) override;
  void getPointNum(uint32_t& count) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeRect(OvRectRgn& rgn) override;
  void setRotation(const uint32_t& degrees) override;
  void getRotation(uint32_t& degrees) override;
  void setVFlip(const bool& flip) override;
  void getVFlip(bool& flip) override;
  void setHFlip(const bool& flip) override;
  void getHFlip(bool& flip) override;
  void setShapeInfo(const OvShapeObjInfo& info) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void setStyle(const OvShapeObjStyle& style) override;
  void getStyle(OvShapeObjStyle& style) override;
  void setOrderInfo(const OvOrderType& order, const std::string& orderTime) override;
  void getOrderInfo(OvOrderType& order, std::string& orderTime) override;
  bool getOrderRevision(uint64_t& revision) override;
  void getType(OvWbDrawType& type) override;
  void setContext(OvRenderContext* context) override;
  void setImageInfo(const OvImageInfo& info) override;
  void getImageInfo(OvImageInfo& info) override;
  void setTextData(const char* text, size_t length) override;
  void setTextFormat(const OvTextFormat& format) override;
  void getTextFormat(OvTextFormat& format) override;
  void setTextInfo(const OvTextInfo& info) override;
  void getTextInfo(OvTextInfo& info) override;
  void setMediaInfo(const OvMediaInfo& info) override;
  void getMediaInfo(OvMediaInfo& info) override;
  void setMediaPlay(bool playing, float time, bool repeat) override;
  void getMediaPlay(bool& playing, float& time, bool& repeat) override;
  void setVersion(OvPointsFmtVersion version) override;
  OvPointsFmtVersion getVersion() override;
  void setClipData(const std::vector<float>& data, const std::vector<size_t>& segments) override;
  void getClipData(std::vector<float>& data, std::vector<size_t>& segments) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool shapeInRectRgn(OvRectRgn rgn) override;
  bool inShapeRectRgn(OvPoint p) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;
  void draw(void* frame) override;
  void drawTex(void* frame) override;
  void clearDraw(void* frame) override;
  bool closed() override;
  virtual void onTextRgnUpdated(const OvRectRgn& rgn) override;

  // Board <-> view mapping of the context, in place; unchanged without a context.
  void transPointToViewCoord(OvPoint& p) const;
  void transPointToWbCoord(OvPoint& p) const;
  void initRgn(const OvPoint& p);
  void updateRgn(const OvPoint& p);
  void updated();
  void transformPoint(OvPoint& p, const OvRectRgn& newRgn) const;

  // Read access for the tests and the fuzz harness.
  COvShapeDrawBase* drawer() const { return drawer_.get(); }
  const std::vector<OvPoint>& points() const { return points_; }
  const OvRectRgn& region() const { return rgn_; }
  OvFillType fillType() const { return fillType_; }

 protected:
  // The kinds install their drawer in their constructor; the previous one is destroyed.
  void setDrawer(std::unique_ptr<COvShapeDrawBase> drawer);
  template <class D>
  D* drawerAs() const { return static_cast<D*>(drawer_.get()); }
  // Moves the eraser's pieces with the points: maps them through `map` and hands them back.
  template <class F>
  void mapClipData(F map);
  // Hit tolerance in board units (the view's hit distance over its x scale).
  float boardTolerance() const;

  // Two-corner kinds (line, rectangle, ellipse, image) keep points_[0] where the drag began and
  // points_[1] where it is now. A kind that hides until dragged becomes visible once the corners differ.
  void beginCorners(OvPoint viewPoint, bool hideUntilDragged);
  void dragCorner(OvPoint viewPoint, bool showOnceDragged);
  void setCornerData(const std::vector<float>& data);
  void setCornerRect(const OvRectRgn& viewRect);

  // Kinds the eraser removes whole (line, arrow, rectangle, ellipse, text) answer eraserHits;
  // clipWhole then erases them when the eraser point or its swept segment touches them.
  virtual bool eraserHits(OvPoint boardPoint, float width) const { return false; }
  // What removing the whole shape means for the kind: by default, no piece left to draw.
  virtual void eraseWhole();
  bool clipWhole(OvPoint viewPoint, float width);
  bool clipWhole(const OvWidthSegment& segment);
  float viewTolerance() const;

  OvPointsFmtVersion version_ = kOvPointsFmtV0;
  std::vector<OvPoint> points_;
  OvPoint startPoint_;
  OvRectRgn rgn_;
  OvRectRgn textRgn_;
  OvOrderType order_ = kOvOrderNormal;
  std::string orderTime_;
  uint64_t orderRevision_ = 0;
  OvShapeID shapeId_;
  std::string pageId_;
  orvane::UserID user_;
  OvRenderContext* context_ = nullptr;
  bool visible_ = true;
  bool renderable_ = false;
  bool resizable_ = true;
  OvFillType fillType_ = kOvFillNone;
  uint32_t rotation_ = 0;
  bool vflip_ = false;
  bool hflip_ = false;

 private:
  std::unique_ptr<COvShapeDrawBase> drawer_;
  OvRectRgn rgnToView(const OvRectRgn& r) const;
  OvRectRgn rgnToBoard(const OvRectRgn& r) const;
};

template <class F>
void COvShapeBase::mapClipData(F map) {
  if (!drawer_ || !drawer_->clipped()) return;
  std::vector<float> data;
  std::vector<size_t> segments;
  drawer_->getClipData(data, segments);
  if (data.empty()) return;  // erased whole: nothing to move
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    OvPoint p{data[i], data[i + 1]};
    map(p);
    data[i] = p.x;
    data[i + 1] = p.y;
  }
  drawer_->setClipData(data, segments);
}
