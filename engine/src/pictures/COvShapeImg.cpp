/*
 * Shows a cached picture stretched over a box, drawn by a COvShapeDrawImg. Point and rectangle
 * edits go to the base's corner helpers. setImageInfo fetches the picture from the cache manager
 * and hands it to the drawer. A page background keeps its user id settable, never answers the hit
 * tests, and both clipShape overloads report false.
 */
#include "pictures/COvShapeImg.h"

#include <memory>
#include <utility>

#include "pictures/COvShapeDrawImg.h"

COvShapeImg::COvShapeImg(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeBase(std::move(id), std::move(pageId), std::move(user)) {
  points_.assign(2, OvPoint{});
  setDrawer(std::make_unique<COvShapeDrawImg>());
}

COvShapeImg::~COvShapeImg() = default;

void COvShapeImg::setUserId(orvane::UserID user) {
  // Only a background takes a new user id; on other images the call is ignored.
  if (isBackground()) user_ = std::move(user);
}

void COvShapeImg::setStartPoint(OvPoint p) { beginCorners(p, false); }

void COvShapeImg::setEndPoint(OvPoint p) { dragCorner(p, false); }

void COvShapeImg::setPointData(const std::vector<float>& data) { setCornerData(data); }

void COvShapeImg::setShapeRect(const OvRectRgn& r) { setCornerRect(r); }

void COvShapeImg::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawImage;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeImg::getType(OvWbDrawType& type) { type = kOvDrawImage; }

void COvShapeImg::setImageInfo(const OvImageInfo& info) {
  orvane::OrvaneCacheMgr* c = cache();
  // A repeated url is ignored, so a picture that is already held is not fetched again.
  if (c == nullptr || info.url == url_) return;
  std::shared_ptr<orvane::IOrvaneImage> image = c->getImageInfo(info.url, cacheKeyKind());
  if (!image) return;  // not cached yet: a later call with the same url looks again
  // The format is stored before the drawer checks it, so getImageInfo reports the size even of a
  // picture the drawer refuses to hold.
  imgFormat_ = image->format();
  url_ = info.url;
  host_ = info.host;
  backHost_ = info.backHost;
  drawer()->setImgData(std::move(image));
}

void COvShapeImg::getImageInfo(OvImageInfo& info) {
  info.url = url_;
  info.host = host_;
  info.backHost = backHost_;
  info.width = imgFormat_.width;
  info.height = imgFormat_.height;
}

// A background is never hit, whatever the point.
bool COvShapeImg::onShape(OvPoint p) { return !isBackground() && COvShapeBase::onShape(p); }
bool COvShapeImg::crossShape(OvPoint a, OvPoint b) { return !isBackground() && COvShapeBase::crossShape(a, b); }
bool COvShapeImg::shapeInRectRgn(OvRectRgn r) { return !isBackground() && COvShapeBase::shapeInRectRgn(r); }
bool COvShapeImg::clipShape(OvPoint, float) { return false; }
bool COvShapeImg::clipShape(OvWidthSegment) { return false; }
