#pragma once
// Shared pieces of the canvas tests: users, shape records and a canvas on the real shape factory.
#include <memory>
#include <string>
#include <vector>

#include "canvas/COrvaneWbCanvasImpl.h"
#include "factory/COvShapeFactory.h"
#include "shapes/IOvShapeObj.h"

namespace canvastest {

inline const orvane::UserID kMe{"me", "app"};
inline const orvane::UserID kYou{"you", "app"};
inline const orvane::UserID kAdmin{"admin", "admin"};

inline OvShapeID idOf(const orvane::UserID& user, const std::string& id) { return {user, id}; }

// A filled rectangle record over board (x1, y1)-(x2, y2).
inline OvShapeObjInfo rectRecord(float x1, float y1, float x2, float y2, OvOrderType order = kOvOrderNormal,
                                 const std::string& time = "2024-01-01T00:00:00.000Z",
                                 OvColor color = {1, 0, 0, 1}) {
  OvShapeObjInfo info;
  info.type = kOvDrawRect;
  info.points = {x1, y1, x2, y2};
  info.style.lineColor = color;
  info.style.fillColor = color;
  info.style.lineWidth = 2;
  info.style.fillType = kOvFillColorBorder;
  info.order = order;
  info.orderTime = time;
  info.visible = true;
  info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible;
  return info;
}

// A pen stroke along the given board points.
inline OvShapeObjInfo penRecord(std::vector<float> points, uint32_t width, OvColor color,
                                OvWbDrawType type = kOvDrawPen, const std::string& time = "2024-01-01T00:00:01.000Z") {
  OvShapeObjInfo info;
  info.type = type;
  info.points = std::move(points);
  info.style.lineColor = color;
  info.style.lineWidth = width;
  info.order = kOvOrderNormal;
  info.orderTime = time;
  info.visible = true;
  info.fmtVersion = kOvPointsFmtLines;
  info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible | kOvInfoFmtVersion;
  return info;
}

// The real factory, optionally refusing every request.
class TestFactory : public IOvShapeFactory {
 public:
  IOvShapeObj* createShapeObj(OvShapeID id, std::string pageId, orvane::UserID user, OvWbDrawType type) override {
    ++requests;
    return refuse ? nullptr : real.createShapeObj(id, pageId, user, type);
  }
  COvShapeFactory real;
  bool refuse = false;
  int requests = 0;
};

// Ids of the canvas's shapes from bottom to top (background excluded).
inline std::vector<std::string> zOrderIds(IOrvaneWbCanvas& canvas) {
  std::vector<std::string> ids;
  std::shared_ptr<IOvShapeObj> bg = canvas.getBgShapeObj();
  canvas.enumShapeObj(
      true,
      [&](void*, const OvShapeID& id, std::shared_ptr<IOvShapeObj> shape) {
        if (shape != bg) ids.push_back(id.id);
      },
      nullptr);
  return ids;
}

inline OrvaneWbCanvasProp propFor(const orvane::UserID& user, OrvaneRoleType role) {
  OrvaneWbCanvasProp prop;
  prop.user = user;
  prop.role = role;
  prop.bgColor = {1, 1, 1, 1};
  return prop;
}

}  // namespace canvastest
