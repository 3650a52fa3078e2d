#pragma once
// The image (kind 8; the page background when its order class is bg): a cached picture stretched
// over the box of its two corner points (board coordinates). Never erased; a background is never
// picked by the hit tests.
#include <string>

#include "resources/OrvaneCacheMgr.h"
#include "resources/OvImgFormat.h"
#include "shapes/COvShapeBase.h"

class COvShapeImg : public COvShapeBase {
 public:
  COvShapeImg(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeImg() override;

  void setUserId(orvane::UserID user) override;
  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  void setImageInfo(const OvImageInfo& info) override;
  void getImageInfo(OvImageInfo& info) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;
  bool shapeInRectRgn(OvRectRgn rgn) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

  const orvane::OvImgFormat& imgFormat() const { return imgFormat_; }

 protected:
  // Key space of the shape's url in the resource cache.
  virtual orvane::OrvaneImageKeyKind cacheKeyKind() const { return orvane::OrvaneImageKeyKind::kUrl; }
  orvane::OrvaneCacheMgr* cache() const { return context_ != nullptr ? context_->cacheMgr : nullptr; }
  bool isBackground() const { return order_ == kOvOrderBg; }

  orvane::OvImgFormat imgFormat_{0, 0, 0, 0};
  std::string url_;
  std::string host_;
  std::string backHost_;
};
