#pragma once
// The polygon (kind 15): a polyline whose end point snaps onto the first point within 10 board
// units, which closes the outline. A closed, filled polygon is hit anywhere inside and is never
// erased; an outline polygon is erased piecewise.
#include "shapes/COvShapePolyline.h"

class COvShapePolygon : public COvShapePolyline {
 public:
  COvShapePolygon(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapePolygon() override;

  void setEndPoint(OvPoint p) override;
  void addPoint(OvPoint p) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  bool onShape(OvPoint p) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

  bool readyToCloseForUser(OvPoint p) const;

 private:
  // Crossing-number test with the half-open rule, so a ray through a vertex counts once.
  bool inside(OvPoint boardPoint) const;
};
