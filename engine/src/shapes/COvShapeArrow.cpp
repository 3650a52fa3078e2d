/*
 * An arrow is the line kind with an arrow drawer and its own kind tag, which is set before the
 * shared record code reads it.
 */
#include "shapes/COvShapeArrow.h"

#include <memory>

#include "shapes/COvShapeDrawArrow.h"

COvShapeArrow::COvShapeArrow(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeLine(std::move(id), std::move(pageId), std::move(user)) {
  setDrawer(std::make_unique<COvShapeDrawArrow>());
}

COvShapeArrow::~COvShapeArrow() = default;

void COvShapeArrow::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawArrow;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeArrow::getType(OvWbDrawType& type) { type = kOvDrawArrow; }
