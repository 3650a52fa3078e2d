// The pen stroke the message benchmarks send and receive: a gentle wave of `count` points, shifted
// by `shift` board units, with the style, order and format of a stroke drawn on "doc0-1".
#pragma once

#include <cmath>
#include <vector>

#include "shapes/IOvShapeObj.h"

namespace benchsupport {

inline std::vector<float> strokePoints(size_t count, float shift = 0) {
    std::vector<float> points;
    points.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        points.push_back(shift + 100.0f + static_cast<float>(i) * 0.37f);
        points.push_back(shift + 300.0f + 50.0f * std::sin(static_cast<float>(i) * 0.05f));
    }
    return points;
}

inline OvShapeObjInfo penStroke(const orvane::UserID& user, size_t count, float shift = 0) {
    OvShapeObjInfo info;
    info.type = kOvDrawPen;
    info.user = user;
    info.pageId = "doc0-1";
    info.points = strokePoints(count, shift);
    info.style.lineColor = OvColor{0.2f, 0.4f, 0.8f, 1.0f};
    info.style.lineWidth = 4;
    info.style.fillType = kOvFillNone;
    info.order = kOvOrderNormal;
    info.orderTime = "2024-01-02T03:04:05.000Z";
    info.visible = true;
    info.fmtVersion = kOvPointsFmtV1;
    info.flags = kOvInfoPoints | kOvInfoStyle | kOvInfoOrder | kOvInfoVisible | kOvInfoFmtVersion;
    return info;
}

}  // namespace benchsupport
