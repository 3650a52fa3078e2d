/*
 * Creates a shape of each drawing kind with a fixed id, page "doc0-1" and owner "u1", builds
 * styles, and lists the twelve kinds that makeShape knows. RecordingSink stands in for the shape's
 * sink and keeps each rectangle it receives. applyPoints sets point data through a record, so the
 * tests take the same path as a received message. Tests usually call makeShape, then setContext
 * and a style, then applyPoints.
 */
#pragma once
// Small helpers for the shape tests: a view context, shape creation by kind, styles.
#include <memory>
#include <vector>

#include "shapes/COvShapeArc.h"
#include "shapes/COvShapeArrow.h"
#include "shapes/COvShapeCurve.h"
#include "shapes/COvShapeEllipse.h"
#include "shapes/COvShapeEraser.h"
#include "shapes/COvShapeHighlighter.h"
#include "shapes/COvShapeLine.h"
#include "shapes/COvShapePath.h"
#include "shapes/COvShapePolygon.h"
#include "shapes/COvShapePolyline.h"
#include "shapes/COvShapeRect.h"
#include "shapes/COvShapeVanishPen.h"
#include "shapes/IOvShapeObjSink.h"

namespace shapetest {

// Every kind gets the same id and owner; base tests compare the page "doc0-1" and user "u1"
// against these. Any other kind returns nullptr.
inline std::unique_ptr<COvShapeBase> makeShape(OvWbDrawType type) {
  OvShapeID id{{"u1", "app"}, "100"};
  orvane::UserID owner{"u1", "app"};
  switch (type) {
    case kOvDrawPen: return std::make_unique<COvShapePath>(id, "doc0-1", owner);
    case kOvDrawLine: return std::make_unique<COvShapeLine>(id, "doc0-1", owner);
    case kOvDrawRect: return std::make_unique<COvShapeRect>(id, "doc0-1", owner);
    case kOvDrawEllipse: return std::make_unique<COvShapeEllipse>(id, "doc0-1", owner);
    case kOvDrawEraser: return std::make_unique<COvShapeEraser>(id, "doc0-1", owner);
    case kOvDrawArrow: return std::make_unique<COvShapeArrow>(id, "doc0-1", owner);
    case kOvDrawPolyline: return std::make_unique<COvShapePolyline>(id, "doc0-1", owner);
    case kOvDrawPolygon: return std::make_unique<COvShapePolygon>(id, "doc0-1", owner);
    case kOvDrawArc: return std::make_unique<COvShapeArc>(id, "doc0-1", owner);
    case kOvDrawCurve: return std::make_unique<COvShapeCurve>(id, "doc0-1", owner);
    case kOvDrawVanishingPen: return std::make_unique<COvShapeVanishPen>(id, "doc0-1", owner);
    case kOvDrawHighlighter: return std::make_unique<COvShapeHighlighter>(id, "doc0-1", owner);
    default: return nullptr;
  }
}

// The list is built once on first call and holds the same twelve kinds that makeShape handles.
inline const std::vector<OvWbDrawType>& allKinds() {
  static const std::vector<OvWbDrawType> kinds = {
      kOvDrawPen,   kOvDrawLine,     kOvDrawRect,    kOvDrawEllipse, kOvDrawEraser,        kOvDrawArrow,
      kOvDrawPolyline, kOvDrawPolygon, kOvDrawArc, kOvDrawCurve, kOvDrawVanishingPen, kOvDrawHighlighter};
  return kinds;
}

// The defaults are a red line, a green fill colour and no fill, all opaque RGBA floats.
inline OvShapeObjStyle style(uint32_t width, OvFillType fill = kOvFillNone, OvColor line = {1, 0, 0, 1},
                             OvColor fillColor = {0, 1, 0, 1}) {
  OvShapeObjStyle s;
  s.lineColor = line;
  s.lineWidth = width;
  s.fillColor = fillColor;
  s.fillType = fill;
  return s;
}

// Keeps every rectangle passed to shapeUpdated, in call order, so tests can count and check them.
struct RecordingSink : IOvShapeObjSink {
  std::vector<OvRect> rects;
  void shapeUpdated(OvRect rect) override { rects.push_back(rect); }
};

// Applies board point data through a record, as a received message does.
inline void applyPoints(COvShapeBase& shape, const std::vector<float>& points, OvPointsFmtVersion v = kOvPointsFmtV1) {
  OvShapeObjInfo info;
  OvWbDrawType type;
  // The type is read from the shape itself, so the record always matches its kind.
  shape.getType(type);
  info.type = type;
  info.points = points;
  info.fmtVersion = v;
  // Only points and format version are flagged, so the shape's style, order and visibility stay as
  // they were.
  info.flags = kOvInfoPoints | kOvInfoFmtVersion;
  shape.setShapeInfo(info);
}

}  // namespace shapetest
