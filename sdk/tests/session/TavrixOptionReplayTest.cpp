// With "tavrix", a join after a leave runs on a new engine; the options the host set before the
// leave reach that engine before the join request goes out. Checked on the real engine through an
// SDK engine joined to the fake signalling server. "tavrix" is read when a session is made and
// kept process-wide, so this runs in its own test program.
#include "FakeSignalServer.h"
#include "SdkLogLines.h"
#include "engine/IOrvaneWbEngine.h"
#include "engine/KelvoWhiteboardImpl.h"
#include "gray/KelvoGrayConfig.h"
#include "session/KelvoSessionGrayValues.h"
#include "session/KelvoSessionStates.h"
#include "session/KelvoSessionWhiteboard.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using fakeserver::FakeSignalServer;

std::string pointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

TEST(TavrixOptionReplay, OptionsSetBeforeALeaveArePresentOnTheNewEngineAfterTheJoin) {
  KelvoGrayConfig::instance().setBoolValue(kGrayTavrix, true);
  FakeSignalServer server;
  server.setTavrixMode(true);
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("tavrix_replay_" + std::to_string(::getpid()));
  std::filesystem::create_directories(cache);
  IKelvoEngine* sdk = createKelvoEngine();
  IKelvoSignalChannel* endpoint = server.endpoint("user_a", "app");
  ASSERT_EQ(sdk->setSignalChannel(endpoint), 0);
  ASSERT_EQ(sdk->setCachePath(cache.c_str()), 0);
  auto* board = static_cast<KelvoWhiteboardImpl*>(sdk->createWhiteboard({"wb", 1280, 720}));
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->setUserInfo({"app", "user_a", "Name_a"}), 0);
  ASSERT_EQ(board->join("room1"), 0);
  ASSERT_TRUE(server.drain());
  ASSERT_EQ(board->session()->sessionState(), kSessionJoined);

  uint8_t showDraws = 0;   // 3: ENABLE_SHOW_DRAWS, on by default
  uint8_t laserTrail = 1;  // 12: ENABLE_LASER_TRAIL
  float hotZone = 24.0f;   // 15: HOT_ZONE_SIZE
  ASSERT_EQ(board->setOption(3, &showDraws, sizeof(showDraws)), 0);
  ASSERT_EQ(board->setOption(12, &laserTrail, sizeof(laserTrail)), 0);
  ASSERT_EQ(board->setOption(15, &hotZone, sizeof(hotZone)), 0);
  ASSERT_EQ(board->leave(0), 0);
  ASSERT_TRUE(server.drain());
  IOrvaneWbEngine* first = board->session()->engine();

  SdkLogLines lines;
  ASSERT_EQ(board->join("room1"), 0);
  IOrvaneWbEngine* second = board->session()->engine();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  float readBack = 0.0f;
  ASSERT_EQ(second->getOption(kOptionHotZoneSize, &readBack, sizeof(readBack)), 0);
  EXPECT_EQ(readBack, hotZone);
  // The engine has no getter for the two switches: its own lines say which engine took which value.
  const std::string engineTag = "[" + pointerText(second) + "] COrvaneWbEngineImpl::setOption ";
  const std::vector<std::string> applied =
      lines.matching({engineTag + "kOptionShowDraws, enable = 0", engineTag + "kOptionEnableLaserTrail 1"});
  ASSERT_EQ(applied.size(), 2u) << ::testing::PrintToString(lines.matching({engineTag}));
  ASSERT_TRUE(server.drain());
  EXPECT_EQ(board->session()->sessionState(), kSessionJoined);

  board->leave(0);
  server.drain();
  server.detach(endpoint);
  destroyKelvoEngine(&sdk);
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
}

}  // namespace
}  // namespace kelvo::testing
