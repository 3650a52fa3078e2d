#pragma once
// The stamp (kind 21): the picture registered under a stamp id, either at its natural pixel size
// centred on the anchor points[1] (not resizable) or stretched over the dragged box (resizable).
#include "pictures/COvShapeImg.h"

class COvShapeStamp : public COvShapeImg {
 public:
  COvShapeStamp(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeStamp() override;

  void setResizable(bool resizable) override;
  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  void setImageInfo(const OvImageInfo& info) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;
  // Looks the picture up again while its size is still unknown, then draws.
  void draw(void* frame) override;

 protected:
  orvane::OrvaneImageKeyKind cacheKeyKind() const override { return orvane::OrvaneImageKeyKind::kStamp; }

 private:
  void place();
  OvRectRgn naturalBox() const;
};
