/*
 * Shows the picture registered under a stamp id. place() chooses between two layouts: stretched
 * over points[0] to points[1] when resizable, or at its pixel size around the anchor points[1]
 * otherwise. The natural box also becomes the shape's region. A stamp starts out not resizable.
 * setImageInfo keeps the url even when the cache misses, and draw uses it to look again while the
 * size is still zero.
 */
#include "pictures/COvShapeStamp.h"

#include <memory>
#include <utility>

COvShapeStamp::COvShapeStamp(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeImg(std::move(id), std::move(pageId), std::move(user)) {
  // Not resizable from the start, so place centres the picture at its natural size on the anchor.
  resizable_ = false;
}

COvShapeStamp::~COvShapeStamp() = default;

// The picture's pixel size around the anchor, halves rounded down.
OvRectRgn COvShapeStamp::naturalBox() const {
  const OvPoint c = points_[1];
  const auto hw = static_cast<float>(imgFormat_.width / 2);
  const auto hh = static_cast<float>(imgFormat_.height / 2);
  // Anchor (200,100) with a 101x60 picture: hw 50 and hh 30 give (150,70)-(250,130).
  return {c.x - hw, c.y - hh, c.x + hw, c.y + hh};
}

void COvShapeStamp::place() {
  if (resizable_) {
    drawer()->updatePoints(points_[0], points_[1]);
    return;
  }
  const OvRectRgn box = naturalBox();
  COvShapeBase::setShapeRect(box);
  // Two opposite corners go to the drawer, which orders them into its own box.
  drawer()->updatePoints({box.left, box.top}, {box.right, box.bottom});
}

void COvShapeStamp::setResizable(bool resizable) {
  COvShapeBase::setResizable(resizable);
  place();
}

void COvShapeStamp::setStartPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setStartPoint(p);
  // Both points start at the press point, so setEndPoint moves only the anchor.
  points_[0] = points_[1] = p;
  drawer()->updatePoints(p, p);
}

void COvShapeStamp::setEndPoint(OvPoint p) {
  transPointToWbCoord(p);
  COvShapeBase::setEndPoint(p);
  points_[1] = p;
  place();
}

void COvShapeStamp::setPointData(const std::vector<float>& data) {
  if (data.empty()) return;
  COvShapeBase::setPointData(data);
  place();
}

void COvShapeStamp::setShapeRect(const OvRectRgn& r) {
  OvPoint a{r.left, r.top}, b{r.right, r.bottom};
  transPointToWbCoord(a);
  transPointToWbCoord(b);
  if (resizable_) {
    points_[0] = a;
    points_[1] = b;
  } else {
    // The anchor moves to the centre; the region is set to the rectangle here and is replaced by
    // the natural box at the next place call.
    points_[1] = {(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  drawer()->updatePoints(a, b);
  COvShapeBase::setShapeRect({a.x, a.y, b.x, b.y});
}

void COvShapeStamp::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawStamp;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeStamp::getType(OvWbDrawType& type) { type = kOvDrawStamp; }

void COvShapeStamp::setImageInfo(const OvImageInfo& info) {
  orvane::OrvaneCacheMgr* c = cache();
  if (c == nullptr) return;
  // The url is kept before the lookup, so draw can retry it when the cache misses.
  url_ = info.url;
  std::shared_ptr<orvane::IOrvaneImage> image = c->getImageInfo(url_, cacheKeyKind());
  if (!image) return;
  imgFormat_ = image->format();
  drawer()->setImgData(std::move(image));
  // The quad follows the region: a stamp placed before its picture arrived had an empty box.
  if (!resizable_) place();
}

bool COvShapeStamp::clipShape(OvPoint, float) { return false; }
bool COvShapeStamp::clipShape(OvWidthSegment) { return false; }

void COvShapeStamp::draw(void* frame) {
  // A stamp with a url but no known size looks it up again on every draw until the cache has it.
  if ((imgFormat_.width == 0 || imgFormat_.height == 0) && !url_.empty()) {
    OvImageInfo info;
    info.url = url_;
    setImageInfo(info);
  }
  COvShapeBase::draw(frame);
}
