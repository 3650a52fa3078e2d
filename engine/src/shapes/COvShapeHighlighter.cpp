/*
 * A pen stroke that swaps in the highlighter drawer and reports the highlighter kind. Points, hit
 * testing and erasing come unchanged from COvShapePath.
 */
#include "shapes/COvShapeHighlighter.h"

#include <memory>

#include "shapes/COvShapeDrawHighlighter.h"

COvShapeHighlighter::COvShapeHighlighter(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapePath(std::move(id), std::move(pageId), std::move(user)) {
  // Replaces the pen drawer the base constructor set.
  setDrawer(std::make_unique<COvShapeDrawHighlighter>());
}

COvShapeHighlighter::~COvShapeHighlighter() = default;

void COvShapeHighlighter::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawHighlighter;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeHighlighter::getType(OvWbDrawType& type) { type = kOvDrawHighlighter; }
