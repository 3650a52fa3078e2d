#pragma once
// The video clip (kind 19): the audio clip's box, media reference and play state.
#include "pictures/COvShapeAudio.h"

class COvShapeVideo : public COvShapeAudio {
 public:
  COvShapeVideo(OvShapeID id, std::string pageId, orvane::UserID user);
  ~COvShapeVideo() override;

  void getShapeInfo(OvShapeObjInfo& info) override;
  void getType(OvWbDrawType& type) override;
};
