// Two SDK engines A and B on the real whiteboard engine, joined to "room1" through the fake
// signalling server (and a late joiner C): what A draws, adds and clears reaches B's board through
// A's session, the adaptor, the server's push and B's session, and B's host hears of it.
#include "TestServer.h"
#include "resources/StbCodec.h"
#include "signal/SignalLongStrings.h"
#include "signal/SignalSnapshot.h"
#include "twoengines/TwoSdkEngines.h"

#include <future>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

TEST_F(TwoSdkEngines, AStrokeDrawnOnAReachesBWithItsIdCreatorAndPoints) {
  std::future<int32_t> updated = b->host.nextContentUpdate();
  std::shared_ptr<IOvShapeObj> mine = drawStroke(12);
  ASSERT_NE(mine, nullptr);
  settle();
  ASSERT_EQ(updated.wait_for(kNotificationBound), std::future_status::ready);
  EXPECT_EQ(updated.get(), 1);
  const OvShapeID id = mine->getShapeId();
  EXPECT_EQ(id.user.userId, "user_a");
  std::shared_ptr<IOvShapeObj> theirs = b->shape(id);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(theirs->getUserId(), id.user);
  std::vector<float> sent;
  std::vector<float> received;
  mine->getPointData(sent);
  theirs->getPointData(received);
  ASSERT_EQ(received.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_NEAR(received[i], sent[i], 0.01) << i;
  }
}

TEST_F(TwoSdkEngines, APageAddedOnAIsAddedOnB) {
  ASSERT_EQ(b->board->getTotalPages(), 1);
  std::future<std::pair<uint32_t, uint32_t>> pages = b->host.nextPageCount();
  std::future<int32_t> updated = b->host.nextContentUpdate();
  ASSERT_EQ(a->board->addPage(false), 0);
  settle();
  EXPECT_EQ(a->board->getTotalPages(), 2);
  EXPECT_EQ(b->board->getTotalPages(), 2);
  ASSERT_EQ(pages.wait_for(kNotificationBound), std::future_status::ready);
  EXPECT_EQ(pages.get().second, 2u);
  ASSERT_EQ(updated.wait_for(kNotificationBound), std::future_status::ready);
  EXPECT_EQ(updated.get(), 1);
}

// A inserts a picture from a local file with the URL others load it from; B places the same
// shape, with the URL, and tells its host.
TEST_F(TwoSdkEngines, AnImageInsertedOnAReachesB) {
  std::vector<uint8_t> green;
  for (int i = 0; i < 16 * 12; ++i) green.insert(green.end(), {0x00, 0xc0, 0x00, 0xff});
  const std::string localPng = (root / "green.png").string();
  ASSERT_NE(orvane::stbcodec::writePng(localPng.c_str(), 16, 12, 4, green.data(), 16 * 4), 0);
  const std::string url = httpc::testing::TestServer::shared().http(
      "/png?w=16&h=12&rgba=00c000ff&id=" + httpc::testing::uniqueKey("two-engines"));
  std::future<int32_t> updated = b->host.nextContentUpdate();
  ASSERT_EQ(a->board->insertImage(localPng.c_str(), url.c_str()), 0);
  settle();
  std::shared_ptr<IOvShapeObj> image = imageOf(*a);
  ASSERT_NE(image, nullptr);
  // B places the picture once its download of the URL has ended, and then tells its host.
  ASSERT_EQ(updated.wait_for(kNotificationBound), std::future_status::ready);
  EXPECT_EQ(updated.get(), 1);
  settle();
  std::shared_ptr<IOvShapeObj> theirs = b->shape(image->getShapeId());
  ASSERT_NE(theirs, nullptr);
  OvImageInfo info;
  theirs->getImageInfo(info);
  EXPECT_EQ(info.url, url);
}

TEST_F(TwoSdkEngines, AClearOfAsShapesByIdClearsThemOnB) {
  std::shared_ptr<IOvShapeObj> mine = drawStroke(6);
  ASSERT_NE(mine, nullptr);
  settle();
  const OvShapeID id = mine->getShapeId();
  ASSERT_NE(b->shape(id), nullptr);
  ASSERT_EQ(a->engine().clearUserShapeObj(id.user, true, kOrvaneClearShapes), 0);
  settle();
  EXPECT_EQ(a->shape(id), nullptr);
  EXPECT_EQ(b->shape(id), nullptr);
}

// The push of A's second stroke never reaches B: B's next sequence check finds the gap, asks for
// a refresh, and the server's snapshot brings B's board level with A's.
TEST_F(TwoSdkEngines, ADroppedPushIsRecoveredByTheRefreshAndTheBoardsAgree) {
  const std::string pidOfB = pidOf(*b);
  ASSERT_FALSE(pidOfB.empty());
  std::future<void> refreshed = b->watch->nextRefresh();
  ASSERT_NE(drawStroke(6), nullptr);
  settle();
  // Every push to B while A draws the next stroke.
  server.addPushRule(fakeserver::PushRule::matching(fakeserver::PushAction::Drop, pidOfB, "pushType"));
  std::shared_ptr<IOvShapeObj> lost = drawStroke(6);
  settle();
  server.clearPushRules();
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(b->shape(lost->getShapeId()), nullptr) << "the push was dropped";
  ASSERT_NE(drawStroke(6), nullptr);  // its push arrives: B now sees the gap
  settle();
  ASSERT_EQ(refreshed.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  settle();
  EXPECT_NE(b->shape(lost->getShapeId()), nullptr);
  EXPECT_NE(a->boardDigest().find(lost->getShapeId().id), std::string::npos);
  EXPECT_EQ(b->boardDigest(), a->boardDigest());
}

// C joins after A drew: the join snapshot brings the history.
TEST_F(TwoSdkEngines, ALateJoinerGetsTheHistoryInItsJoinSnapshot) {
  ASSERT_NE(drawStroke(6), nullptr);
  ASSERT_NE(drawStroke(9), nullptr);
  settle();
  ASSERT_NO_FATAL_FAILURE(joinLateJoiner());
  EXPECT_FALSE(a->boardDigest().empty());
  EXPECT_EQ(c->boardDigest(), a->boardDigest());
}

// A history long enough for the join snapshot's lists to be read from its raw text and handed to
// C's engine in several chunks reaches C whole: the chunks are applied while the rest is read.
TEST_F(TwoSdkEngines, ALateJoinerGetsALongHistoryInChunks) {
  const size_t strokes = 2 * kSnapshotChunkMessages + 11;
  for (size_t k = 0; k < strokes; ++k) {
    ASSERT_NE(drawStroke(30), nullptr);
  }
  settle();
  size_t historyBytes = 0;
  for (const std::string& text : server.history("room1", "object")) historyBytes += text.size();
  ASSERT_GE(historyBytes, kLongStringBytes) << "the snapshot must take the long path";
  ASSERT_NO_FATAL_FAILURE(joinLateJoiner());
  EXPECT_EQ(c->shapes().size(), strokes);
  EXPECT_TRUE(c->boardDigest() == a->boardDigest()) << "the boards differ";
}

}  // namespace
}  // namespace kelvo::testing
