#pragma once
// The interface through which the controller, the canvases and the render host handle every board
// object. Points and regions passed in are in view coordinates unless stated; what a shape stores
// and describes (getPointData, getShapeInfo) is in board coordinates.
//
// A shape has no lock of its own. Once it is on a page (IOrvaneWbCanvas) it changes only under that
// canvas's lock (its operations or editShapeObj), because the render thread reads it under that
// lock; what a shape reports while being changed (IOvShapeObjSink) must not call back into the
// controller or a host callback there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/OvGeometry.h"
#include "drawing/OvRenderContext.h"
#include "drawing/OvShapeID.h"
#include "drawing/OvShapeObjInfo.h"
#include "drawing/OvShapeParts.h"
#include "drawing/OvShapeTypes.h"
#include "drawing/OvWidthSegment.h"
#include "foundation/UserID.h"

// Counts every setting of any shape's order information, all shapes together. A page that found
// its drawing order intact at one value knows it is still intact while the value stays (or moves
// only by what the page itself set).
uint64_t shapeOrderEpoch();

class IOvShapeObj {
 public:
  virtual void setShapeId(OvShapeID id) = 0;
  virtual OvShapeID getShapeId() = 0;
  virtual std::string getPageId() = 0;
  virtual void setUserId(orvane::UserID user) = 0;
  virtual orvane::UserID getUserId() = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool getVisible() = 0;
  virtual void setRenderable(bool renderable) = 0;
  virtual bool getRenderable() = 0;
  virtual void setResizable(bool resizable) = 0;
  virtual bool getResizable() = 0;
  virtual void setStartPoint(OvPoint p) = 0;
  virtual void setEndPoint(OvPoint p) = 0;
  virtual void addPoint(OvPoint p) = 0;
  virtual void getAnchors(std::vector<OvPoint>& anchors) = 0;
  virtual void setAnchors(const std::vector<OvPoint>& anchors) = 0;
  virtual void setPointData(const std::vector<float>& data) = 0;
  virtual void getPointData(std::vector<float>& data) = 0;
  virtual void getPointNum(uint32_t& count) = 0;
  virtual void setShapeRect(const OvRectRgn& rgn) = 0;
  virtual void getShapeRect(OvRectRgn& rgn) = 0;
  virtual void setRotation(const uint32_t& degrees) = 0;
  virtual void getRotation(uint32_t& degrees) = 0;
  virtual void setVFlip(const bool& flip) = 0;
  virtual void getVFlip(bool& flip) = 0;
  virtual void setHFlip(const bool& flip) = 0;
  virtual void getHFlip(bool& flip) = 0;
  virtual void setShapeInfo(const OvShapeObjInfo& info) = 0;
  virtual void getShapeInfo(OvShapeObjInfo& info) = 0;
  virtual void setStyle(const OvShapeObjStyle& style) = 0;
  virtual void getStyle(OvShapeObjStyle& style) = 0;
  virtual void setOrderInfo(const OvOrderType& order, const std::string& orderTime) = 0;
  virtual void getOrderInfo(OvOrderType& order, std::string& orderTime) = 0;
  // How many times the order information was set on this shape; false for a shape that does not
  // count (a page then checks its whole drawing order after every change).
  virtual bool getOrderRevision(uint64_t& revision) {
    (void)revision;
    return false;
  }
  virtual void getType(OvWbDrawType& type) = 0;
  virtual void setContext(OvRenderContext* context) = 0;
  virtual void setImageInfo(const OvImageInfo& info) = 0;
  virtual void getImageInfo(OvImageInfo& info) = 0;
  virtual void setTextData(const char* text, size_t length) = 0;
  virtual void setTextFormat(const OvTextFormat& format) = 0;
  virtual void getTextFormat(OvTextFormat& format) = 0;
  virtual void setTextInfo(const OvTextInfo& info) = 0;
  virtual void getTextInfo(OvTextInfo& info) = 0;
  virtual void setMediaInfo(const OvMediaInfo& info) = 0;
  virtual void getMediaInfo(OvMediaInfo& info) = 0;
  virtual void setMediaPlay(bool playing, float time, bool repeat) = 0;
  virtual void getMediaPlay(bool& playing, float& time, bool& repeat) = 0;
  virtual void setVersion(OvPointsFmtVersion version) = 0;
  virtual OvPointsFmtVersion getVersion() = 0;
  virtual void setClipData(const std::vector<float>& data, const std::vector<size_t>& segments) = 0;
  virtual void getClipData(std::vector<float>& data, std::vector<size_t>& segments) = 0;
  virtual bool onShape(OvPoint p) = 0;
  virtual bool crossShape(OvPoint a, OvPoint b) = 0;
  virtual bool shapeInRectRgn(OvRectRgn rgn) = 0;
  virtual bool inShapeRectRgn(OvPoint p) = 0;
  virtual bool clipShape(OvPoint p, float width) = 0;
  virtual bool clipShape(OvWidthSegment segment) = 0;
  virtual void draw(void* frame) = 0;
  virtual void drawTex(void* frame) = 0;
  virtual void clearDraw(void* frame) = 0;
  virtual bool closed() = 0;
  virtual ~IOvShapeObj() = default;
};
