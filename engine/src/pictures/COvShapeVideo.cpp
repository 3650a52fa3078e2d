/*
 * Treats a video clip as the audio clip's box, media reference and play state, reporting the video
 * kind from getShapeInfo and getType.
 */
#include "pictures/COvShapeVideo.h"

#include <utility>

COvShapeVideo::COvShapeVideo(OvShapeID id, std::string pageId, orvane::UserID user)
    : COvShapeAudio(std::move(id), std::move(pageId), std::move(user)) {
  points_.assign(2, OvPoint{});
  playing_ = false;
  time_ = 0;
}

COvShapeVideo::~COvShapeVideo() = default;

void COvShapeVideo::getShapeInfo(OvShapeObjInfo& info) {
  info.type = kOvDrawVideo;
  COvShapeBase::getShapeInfo(info);
}

void COvShapeVideo::getType(OvWbDrawType& type) { type = kOvDrawVideo; }
