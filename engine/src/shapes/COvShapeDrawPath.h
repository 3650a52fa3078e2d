#pragma once
// Drawer of the freehand pen: turns the raw points into line and Bezier commands according to the
// point format version (0 cubic curves through midpoints, 1 a smooth curve through every accepted
// point, 2 straight segments; any other value is drawn as 2), then flattens, strokes and draws
// them in the line colour.
#include <vector>

#include "drawing/COvShapeDrawBase.h"
#include "drawing/OvStrokeLayer.h"

class COvShapeDrawPath : public COvShapeDrawBase {
 public:
  COvShapeDrawPath();
  ~COvShapeDrawPath() override;

  void draw(void* frame) override;
  void clear(void* frame) override;
  void setStyle(const OvShapeObjStyle& style) override;
  // Equal points begin a new path there; different points finish the path.
  void updatePoints(OvPoint start, OvPoint end) override;
  // Rebuilds the whole path from the points (at least one).
  void updatePoints(const std::vector<OvPoint>& points) override;
  void addPoint(OvPoint p) override;
  void setShapeRect(const OvRectRgn& rgn) override;

  bool onShape(OvPoint p, float tolerance);
  bool crossShape(OvPoint a, OvPoint b);

  void beginPath(OvPoint s);
  // Finishes the path whatever its end points (a stroke may end where it began).
  void finishPath();
  bool prepareDraw(bool force);
  bool updateVertex();
  // The shape's region widened by max(15, lineWidth / 2 + 1) and truncated toward zero.
  OvRectRgnInt paddedRgn();
  const std::vector<OvPath>& commands() const { return paths_; }
  // Whether a growing stroke is drawn through its own layer (on by default; off for drawers whose
  // passes write the stencil rather than colour).
  void setLiveLayer(bool on);
  const OvStrokeLayer& strokeLayer() const { return layer_; }

 protected:
  void refineLastPoint();
  void addPointV0(OvPoint p);
  void addPointV1(OvPoint p);
  // The flattened points after a path command was added, as a live stroke needs them; skipped
  // while a whole point list is being built, whose finishPath makes them once from all commands.
  void appendLivePoints(const OvPath& cmd);
  void genLivePoints();
  // Draws a growing stroke through its layer; false when it is to be drawn directly.
  bool drawThroughLayer(IOvGraphicsDraw& g);
  OvStrokeLayer::Look layerLook(IOvGraphicsDraw& g) const;

  OvPoint u_, v_, w_;
  OvPoint lastMid_;
  uint32_t pointCount_ = 0;
  float lastSegLen_ = 0;
  bool rebuild_ = false;
  bool buildingList_ = false;
  OvRectRgn shapeRgn_;
  bool growing_ = false;  // the vertices were last extended in place, not rebuilt
  bool liveLayer_ = true;
  OvStrokeLayer layer_;
};
