#pragma once
// The highlighter stroke (kind 23): a translucent marker stroke composited as one layer; hit and
// erased like a pen stroke.
#include "shapes/COvShapePath.h"

class COvShapeHighlighter : public COvShapePath {
 public:
  COvShapeHighlighter(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeHighlighter() override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
};
