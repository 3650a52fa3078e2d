// Audio and video shapes: box, media reference and play state.
#include <gtest/gtest.h>

#include <memory>

#include "pictures/COvShapeAudio.h"
#include "pictures/COvShapeVideo.h"
#include "resources/OrvaneCacheMgr.h"

namespace {

const OvShapeID kId{{"u1", "app"}, "9"};
const orvane::UserID kOwner{"u1", "app"};

class MediaShapes : public ::testing::Test {
 protected:
  // The cache is attached to the context only by setContext; MediaReferenceNeedsACache depends on
  // the shape having no cache before that.
  MediaShapes() {
    cache_.setLocalTempPath("");
    ctx_.cacheMgr = &cache_;
  }
  orvane::OrvaneCacheMgr cache_;
  OvRenderContext ctx_;
};

}  // namespace

TEST_F(MediaShapes, RectangleIsOrderedIntoTwoCorners) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "audio");
    // A video shape is held through an audio pointer, so both kinds run through the same checks.
    std::unique_ptr<COvShapeAudio> s = video ? std::make_unique<COvShapeVideo>(kId, "doc0-1", kOwner)
                                             : std::make_unique<COvShapeAudio>(kId, "doc0-1", kOwner);
    // The corners are given largest first; the shape stores the smaller corner (20, 10) first and
    // (100, 80) second.
    s->setShapeRect({100, 80, 20, 10});
    ASSERT_EQ(s->points().size(), 2u);
    EXPECT_FLOAT_EQ(s->points()[0].x, 20);
    EXPECT_FLOAT_EQ(s->points()[0].y, 10);
    EXPECT_FLOAT_EQ(s->points()[1].x, 100);
    EXPECT_FLOAT_EQ(s->points()[1].y, 80);
    EXPECT_FLOAT_EQ(s->region().left, 20);
    EXPECT_FLOAT_EQ(s->region().bottom, 80);
    EXPECT_TRUE(s->onShape({60, 40}));
    // clipShape reports false even though the point lies inside the box.
    EXPECT_FALSE(s->clipShape(OvPoint{60, 45}, 50));
    EXPECT_EQ(s->drawer(), nullptr);
    // A shape without a drawer returns from draw before touching the frame, so a null frame is
    // accepted.
    s->draw(nullptr);  // nothing to draw, nothing to fail
  }
}

TEST_F(MediaShapes, PlayStateIsKeptAndReported) {
  COvShapeVideo v(kId, "doc0-1", kOwner);
  bool playing = true, repeat = true;
  float time = -1;
  // The outputs are preset to non-default values so the test shows that each one is overwritten.
  v.getMediaPlay(playing, time, repeat);
  EXPECT_FALSE(playing);
  EXPECT_EQ(time, 0);
  EXPECT_FALSE(repeat);
  v.setMediaPlay(true, 12.5f, false);
  v.getMediaPlay(playing, time, repeat);
  EXPECT_TRUE(playing);
  EXPECT_FLOAT_EQ(time, 12.5f);
  EXPECT_FALSE(repeat);
}

TEST_F(MediaShapes, MediaReferenceNeedsACache) {
  COvShapeAudio a(kId, "doc0-1", kOwner);
  a.setMediaInfo({"http://m/a.mp3", "x"});
  OvMediaInfo out;
  // Without a context there is no cache, so the earlier setMediaInfo kept nothing and the url
  // comes back empty.
  a.getMediaInfo(out);
  EXPECT_EQ(out.url, "");
  a.setContext(&ctx_);
  a.setMediaInfo({"http://m/a.mp3", "x"});
  a.getMediaInfo(out);
  EXPECT_EQ(out.url, "http://m/a.mp3");
  EXPECT_EQ(out.localPath, "x");
}

TEST_F(MediaShapes, VideoRecordCarriesTypeMediaAndPlayState) {
  COvShapeVideo v(kId, "doc0-1", kOwner);
  v.setContext(&ctx_);
  v.setPointData({1, 2, 30, 40});
  v.setMediaInfo({"http://m/v.mp4", ""});
  v.setMediaPlay(true, 3.5f, true);
  OvShapeObjInfo info;
  // The flags choose which parts of the record getShapeInfo fills.
  info.flags = kOvInfoPoints | kOvInfoMediaInfo | kOvInfoMediaPlay;
  v.getShapeInfo(info);
  EXPECT_EQ(info.type, kOvDrawVideo);
  EXPECT_EQ(info.mediaInfo.url, "http://m/v.mp4");
  EXPECT_TRUE(info.mediaPlay.playing);
  EXPECT_FLOAT_EQ(info.mediaPlay.time, 3.5f);
  EXPECT_TRUE(info.mediaPlay.repeat);
  // The record carries the four floats from setPointData; the last is 40.
  ASSERT_EQ(info.points.size(), 4u);
  EXPECT_EQ(info.points[3], 40);

  // Applied back to a fresh shape, the record gives the same state.
  COvShapeVideo copy(kId, "doc0-1", kOwner);
  copy.setContext(&ctx_);
  // setShapeInfo reads the same record back, so play state and type survive the round trip.
  copy.setShapeInfo(info);
  bool playing = false, repeat = false;
  float time = 0;
  copy.getMediaPlay(playing, time, repeat);
  EXPECT_TRUE(playing);
  EXPECT_FLOAT_EQ(time, 3.5f);
  OvWbDrawType t;
  copy.getType(t);
  EXPECT_EQ(t, kOvDrawVideo);
}

TEST_F(MediaShapes, ShortPointDataIsIgnored) {
  COvShapeAudio a(kId, "doc0-1", kOwner);
  a.setPointData({5, 6, 7, 8});
  // Two values are fewer than the four a box needs, so the earlier data stays.
  a.setPointData({1, 2});
  EXPECT_FLOAT_EQ(a.points()[0].x, 5);
  EXPECT_FLOAT_EQ(a.points()[1].y, 8);
}
