/*
 * Vanishing-pen stroke: keeps the path shape's point handling, installs its own drawer and reports
 * its own kind through getType and getShapeInfo. Every hit, cross, region and clip query answers
 * false, so selection and the eraser pass over it.
 */
#include "shapes/COvShapeVanishPen.h"

#include <memory>

#include "shapes/COvShapeDrawVanishPen.h"

COvShapeVanishPen::COvShapeVanishPen(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapePath(std::move(id), std::move(pageId), std::move(user)) {
  setDrawer(std::make_unique<COvShapeDrawVanishPen>());
}

COvShapeVanishPen::~COvShapeVanishPen() = default;

void COvShapeVanishPen::getShapeInfo(OvShapeObjInfo& info) {
  // The kind is written before the base fills in the rest of the record.
  info.type = kOvDrawVanishingPen;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeVanishPen::getType(OvWbDrawType& type) { type = kOvDrawVanishingPen; }

bool COvShapeVanishPen::onShape(OvPoint) { return false; }
bool COvShapeVanishPen::crossShape(OvPoint, OvPoint) { return false; }
bool COvShapeVanishPen::shapeInRectRgn(OvRectRgn) { return false; }
bool COvShapeVanishPen::inShapeRectRgn(OvPoint) { return false; }
bool COvShapeVanishPen::clipShape(OvPoint, float) { return false; }
bool COvShapeVanishPen::clipShape(OvWidthSegment) { return false; }
