// A host's whiteboard in the stand-in XComponent "wb-view", on its own SDK engine, joined to
// "room1" through the fake signalling server: the join result reaches the host's callback and the
// board has its first page of one. The engine reports page numbers only when they change (the
// first page of one is known before the host can set its callback), so a page added afterwards is
// the first page report the host hears.
#include "session/WindowParticipant.h"

#include <gtest/gtest.h>

namespace kelvo::testing {
namespace {

TEST(WhiteboardJoinWindow, AJoinThroughTheServerReportsItsResultAndPagesAreReportedAsTheyChange) {
  fakeserver::FakeSignalServer server;
  WindowParticipant a(server, "user_a", "wb-view");
  ASSERT_EQ(a.open(), 0);
  ASSERT_EQ(a.board->join("room1"), 0);
  EXPECT_EQ(a.host.waitFor("join "), "join 0");
  EXPECT_EQ(a.board->getTotalPages(), 1);
  EXPECT_EQ(a.board->getCurrentPage(), 1);
  ASSERT_EQ(a.board->addPage(true), 0);
  EXPECT_EQ(a.host.waitFor("page "), "page 2/2");
}

}  // namespace
}  // namespace kelvo::testing
