#pragma once
// The polyline (kind 14): fixed vertices followed by one moving end point (the rubber band), in
// board coordinates. Visible from its creation; erased piecewise.
#include "shapes/COvShapeBase.h"

class COvShapeDrawPolyline;

class COvShapePolyline : public COvShapeBase {
 public:
  COvShapePolyline(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapePolyline() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void addPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;

  // Bounds of all points but the moving end point.
  const OvRectRgn& preRegion() const { return preRgn_; }

 protected:
  COvShapeDrawPolyline* polyDrawer() const;
  void rebuildDrawer();
  // The edge test over consecutive points (board point, board tolerance).
  bool nearEdges(OvPoint boardPoint, float tol) const;

  OvRectRgn preRgn_;
};
