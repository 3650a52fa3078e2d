// With "tavrix" a join that follows a leave runs on a fresh engine. The host opened its window
// once, before the first join; after leave and join again the board shows in that same window on
// the new engine, without the host opening it again. "tavrix" is process-wide, so this program
// holds this test alone.
#include "engine/KelvoWhiteboardImpl.h"
#include "session/KelvoSessionWhiteboard.h"
#include "session/WindowParticipant.h"
#include "session/WindowPictures.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Only guards against a hang; the frames themselves are waited for.
constexpr auto kHangLimit = 60s;

const void* engineOf(IKelvoWhiteboard* board) {
  return static_cast<KelvoWhiteboardImpl*>(board)->session()->engine();
}

TEST(TavrixWindow, ABoardJoinedAgainAfterALeaveShowsInTheSameWindowOnTheNewEngine) {
  // Read when engines and sessions are made: set before any of them exists.
  ASSERT_EQ(updateKelvoGrayConfigBoolValue("tavrix", true), 0);
  fakeserver::FakeSignalServer server;
  server.setTavrixMode(true);
  WindowParticipant a(server, "user_a", "wb-view");
  ASSERT_EQ(a.open(), 0);
  ASSERT_EQ(a.board->join("room1"), 0);
  ASSERT_EQ(a.host.waitFor("join "), "join 0");
  const void* first = engineOf(a.board);

  ASSERT_EQ(a.board->leave(0), 0);
  ASSERT_EQ(a.host.waitFor("leave "), "leave 0");
  ASSERT_EQ(a.board->join("room1"), 0);
  ASSERT_EQ(a.host.waitFor("join ", 1), "join 0");
  ASSERT_NE(engineOf(a.board), first) << "the join after the leave re-creates the engine";

  ASSERT_EQ(a.board->setBackgroundColor(0, 0, 1, 1), 0);
  EXPECT_TRUE(presentedCentre(a.window(), blue, kHangLimit)) << "no blue frame in the host's window";
  ASSERT_EQ(a.board->snapshot(1, a.dir.c_str()), 0);
  const std::optional<std::string> done = a.host.waitFor("snapshot ");
  ASSERT_TRUE(done.has_value());
  const std::string prefix = "snapshot 0 " + (a.dir / "snapshot_room1_").string();
  ASSERT_EQ(done->rfind(prefix, 0), 0u) << *done;
  const Rgba picture = decodeJpegFile(done->substr(std::string("snapshot 0 ").size()));
  ASSERT_GT(picture.width, 0);
  EXPECT_TRUE(blue(picture.at(picture.width / 2, picture.height / 2)));
}

}  // namespace
}  // namespace kelvo::testing
