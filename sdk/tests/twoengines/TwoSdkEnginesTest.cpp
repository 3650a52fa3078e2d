// Two SDK engines A and B on the real whiteboard engine, joined to "room1" through the fake
// signalling server (and a late joiner C): what A draws and clears reaches B's board through A's session, the
// adaptor, the server's push and B's session. No windows: the tests reach a session's engine
// through the public object's session accessor. Barriers (the engines' work loops, the server's
// drain) replace any waiting.
#include "twoengines/TwoParticipants.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace kelvo::testing {
namespace {

using TwoSdkEngines = TwoParticipants;

TEST_F(TwoSdkEngines, AStrokeDrawnOnAReachesBWithItsIdCreatorAndPoints) {
  std::shared_ptr<IOvShapeObj> mine = drawStroke(12);
  ASSERT_NE(mine, nullptr);
  settle();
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
  c = std::make_unique<SdkParticipant>(server, "user_c", root / "c");
  ASSERT_EQ(c->engine().controller()->setWhiteboardViewSize({1280, 720}), 0);
  ASSERT_EQ(c->board->join("room1"), 0);
  settle();
  c->drain();
  EXPECT_EQ(c->session().sessionState(), kSessionJoined);
  EXPECT_FALSE(a->boardDigest().empty());
  EXPECT_EQ(c->boardDigest(), a->boardDigest());
}

}  // namespace
}  // namespace kelvo::testing
