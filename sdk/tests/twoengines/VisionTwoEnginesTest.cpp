// Participant A shares its view and participant B follows it: B's host hears the share start and
// stop, and B's zoom takes A's while B follows, and only then. The shared view is the whiteboard's
// own resource (sent as user "admin"), so B's host learns that the whiteboard is shared, not by whom. Both SDK engines run the real
// whiteboard engine, joined to "room1" through the fake signalling server, with views of one size.
#include "twoengines/ReportingTwoEngines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using VisionOnTwoEngines = ReportingTwoEngines;

TEST_F(VisionOnTwoEngines, AShareStartedAndStoppedOnAIsAnnouncedToBsHost) {
  ASSERT_EQ(a->board->startShareVision(), 0);
  settle();
  EXPECT_TRUE(reportsOfB.waitFor("share start admin"));
  ASSERT_EQ(a->board->stopShareVision(), 0);
  settle();
  EXPECT_TRUE(reportsOfB.waitFor("share stop admin"));
  EXPECT_EQ(reportsOfB.linesStartingWith("share "),
            (std::vector<std::string>{"share start admin", "share stop admin"}));
  // The sharer is not told of its own share, nor of its own stop coming back from the server. A's
  // reports arrive in the order its engine made them: once a later one is in, those are too.
  const KLString later = a->board->createDoc(KelvoExtDocParam{"later", 1, 1280, 720}, false);
  ASSERT_NE(later.data, nullptr);
  ASSERT_TRUE(reportsOfA.waitFor(std::string("add 0 ") + later.data));
  EXPECT_TRUE(reportsOfA.linesStartingWith("share ").empty());
}

TEST_F(VisionOnTwoEngines, BTakesAsZoomWhileItFollowsAndKeepsItsOwnOtherwise) {
  // A zooms straight after starting its share, as a host would: the share starts on A's work
  // thread while the zoom is set and sent on this one, in either order or overlapping. Whichever
  // send goes out last, B ends up holding A's zoomed view.
  ASSERT_EQ(a->board->startShareVision(), 0);
  ASSERT_EQ(a->board->setZoomScale(1.5f), 0);
  settle();
  ASSERT_TRUE(reportsOfB.waitFor("share start admin"));
  // Not following yet: B's view stays where it was.
  EXPECT_FLOAT_EQ(a->board->getZoomScale(), 1.5f);
  EXPECT_FLOAT_EQ(b->board->getZoomScale(), 1.0f);

  ASSERT_EQ(b->board->startFollowVision(), 0);
  settle();
  EXPECT_NEAR(b->board->getZoomScale(), 1.5f, 1e-4);
  ASSERT_EQ(a->board->setZoomScale(2.0f), 0);
  settle();
  EXPECT_NEAR(b->board->getZoomScale(), 2.0f, 1e-4);
  // A follower's own zoom is refused: its view is the sharer's.
  EXPECT_NE(b->board->setZoomScale(3.0f), 0);
  settle();
  EXPECT_NEAR(b->board->getZoomScale(), 2.0f, 1e-4);

  ASSERT_EQ(b->board->stopFollowVision(), 0);
  ASSERT_EQ(a->board->setZoomScale(2.5f), 0);
  settle();
  EXPECT_FLOAT_EQ(a->board->getZoomScale(), 2.5f);
  EXPECT_NEAR(b->board->getZoomScale(), 2.0f, 1e-4);
  // Once B has stopped following, its own zoom is its to set again.
  EXPECT_EQ(b->board->setZoomScale(1.25f), 0);
  settle();
  EXPECT_FLOAT_EQ(b->board->getZoomScale(), 1.25f);
  EXPECT_FLOAT_EQ(a->board->getZoomScale(), 2.5f);
}

TEST_F(VisionOnTwoEngines, FollowingWithNobodySharingLeavesBsViewAlone) {
  ASSERT_EQ(a->board->setZoomScale(1.75f), 0);
  ASSERT_EQ(b->board->startFollowVision(), 0);
  settle();
  EXPECT_FLOAT_EQ(b->board->getZoomScale(), 1.0f);
  // Nothing is followed, so B's own zoom still works.
  EXPECT_EQ(b->board->setZoomScale(1.25f), 0);
  EXPECT_FLOAT_EQ(b->board->getZoomScale(), 1.25f);
  EXPECT_TRUE(reportsOfB.linesStartingWith("share ").empty());
}

}  // namespace
}  // namespace kelvo::testing
