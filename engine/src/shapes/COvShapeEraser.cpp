/*
 * An eraser stroke built on the pen stroke. It keeps the same points and drawer, reports the
 * eraser kind, and answers false to every hit, crossing, region and clip query, so selection and
 * erasing pass over it.
 */
#include "shapes/COvShapeEraser.h"

#include <memory>

COvShapeEraser::COvShapeEraser(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapePath(std::move(id), std::move(pageId), std::move(user)) {
  // The eraser's track is drawn into the stencil only: no layer of colour.
  pathDrawer()->setLiveLayer(false);
}

COvShapeEraser::~COvShapeEraser() = default;

void COvShapeEraser::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawEraser;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeEraser::getType(OvWbDrawType& type) { type = kOvDrawEraser; }

// The parameters are unnamed because each query answers false without reading them.
bool COvShapeEraser::onShape(OvPoint) { return false; }
bool COvShapeEraser::crossShape(OvPoint, OvPoint) { return false; }
bool COvShapeEraser::shapeInRectRgn(OvRectRgn) { return false; }
bool COvShapeEraser::inShapeRectRgn(OvPoint) { return false; }
bool COvShapeEraser::clipShape(OvPoint, float) { return false; }
bool COvShapeEraser::clipShape(OvWidthSegment) { return false; }
