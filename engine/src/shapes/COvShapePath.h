#pragma once
// The freehand pen stroke (kind 4): a list of raw points in board coordinates, smoothed by its
// drawer according to the point format version. Hidden from its first point until a second one.
#include "shapes/COvShapeBase.h"
#include "shapes/COvShapeDrawPath.h"

class COvShapePath : public COvShapeBase {
 public:
  COvShapePath(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapePath() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void addPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool crossShape(OvPoint a, OvPoint b) override;

 protected:
  COvShapeDrawPath* pathDrawer() const { return drawerAs<COvShapeDrawPath>(); }
  bool nearSinglePoint(OvPoint viewPoint) const;
};
