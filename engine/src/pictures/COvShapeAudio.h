#pragma once
// The audio clip (kind 20): a box with a media reference and a shared play state. It draws
// nothing and keeps no drawer; whoever presents the clip reads its box, media and play state.
#include <string>

#include "shapes/COvShapeBase.h"

class COvShapeAudio : public COvShapeBase {
 public:
  COvShapeAudio(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeAudio() override;

  void setStartPoint(OvPoint p) override;
  void setEndPoint(OvPoint p) override;
  void setPointData(const std::vector<float>& data) override;
  void setShapeRect(const OvRectRgn& rgn) override;
  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
  void setMediaInfo(const OvMediaInfo& info) override;
  void getMediaInfo(OvMediaInfo& info) override;
  void setMediaPlay(bool playing, float time, bool repeat) override;
  void getMediaPlay(bool& playing, float& time, bool& repeat) override;
  bool onShape(OvPoint p) override;
  bool shapeInRectRgn(OvRectRgn rgn) override;
  bool clipShape(OvPoint p, float width) override;
  bool clipShape(OvWidthSegment segment) override;

 protected:
  bool repeat_ = false;
  bool playing_ = false;
  float time_ = 0;
  std::string url_;
  std::string extra_;  // the media record's second string, kept and returned unchanged
};
