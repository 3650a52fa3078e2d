#pragma once
// The arc (kind 16): start, anchor and end in board coordinates; a quadratic curve through the
// anchor. Its region covers the whole curve, bulge included, so that erasing, selection and
// redraw reach every part of it. Erased piecewise.
#include "shapes/COvShapeBase.h"

class COvShapeArc : public COvShapeBase {
 public:
  COvShapeArc(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeArc() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void getAnchors(std::vector<OvPoint>& anchors) override;
  void setAnchors(const std::vector<OvPoint>& anchors) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeRect(OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;

 protected:
  // Places the anchors for a freshly dragged end point.
  virtual void placeAnchors();
  // Hands all points to the drawer and sets the region to the bounds of start, end and outline.
  void updateDrawer();
  OvPoint& endPoint() { return points_.back(); }
};
