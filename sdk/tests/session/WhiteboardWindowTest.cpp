// The whiteboard session on the real engine, shown in a stand-in XComponent "wb-view" with its
// overlay "wb-view-kelvo-label" (native windows of 1280 x 720, the EGL window shim): its
// snapshots are JPEG files named after the channel, and a background colour or picture shows in
// them and in the frames the window presents.
#include "session/KelvoSessionWhiteboard.h"

#include "ohos/tests/XComponentHostKit.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/StbCodec.h"
#include "TestServer.h"
#include "session/HostReports.h"
#include "session/WindowPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::testing {
namespace {

using httpc::testing::TestServer;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Only guards against a hang; the events themselves are waited for.
constexpr auto kHangLimit = 60s;

// A session whose board shows in the stand-in XComponent "wb-view".
class WhiteboardSessionWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    board.init();
    overlay.init();
    board.create();
    overlay.create();
    std::filesystem::create_directories(dir);
    session.init(0, std::make_shared<orvane::OrvaneCacheMgr>());
    session.setCallback(&host);
    ASSERT_EQ(session.open("wb-view"), 0);
  }
  void TearDown() override {
    EXPECT_EQ(session.close(), 0);
    session.setCallback(nullptr);
    std::filesystem::remove_all(dir);
  }

  // Takes a snapshot of kind 1 and decodes the JPEG it wrote.
  Rgba snapshotPicture() {
    EXPECT_EQ(session.snapshot(1, dir.c_str()), 0);
    const std::optional<std::string> done = host.waitFor("snapshot ");
    if (!done) {
      ADD_FAILURE() << "no snapshot completion";
      return {};
    }
    const std::string prefix = "snapshot 0 " + (dir / "snapshot_channel_").string();
    EXPECT_EQ(done->rfind(prefix, 0), 0u) << *done;
    return decodeJpegFile(done->substr(std::string("snapshot 0 ").size()));
  }

  // Waits for a presented frame of the board whose centre passes the probe.
  bool presentedCentre(bool (*probe)(const uint8_t*)) {
    return kelvo::testing::presentedCentre(board.window, probe, kHangLimit);
  }

  xctest::HostComponent board{"wb-view", kWidth, kHeight};
  xctest::HostComponent overlay{"wb-view-kelvo-label", kWidth, kHeight};
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("wb_window_" + std::to_string(::getpid()));
  HostReports host;
  KelvoSessionWhiteboard session{"wb-1", kWidth, kHeight};
};

void expectEverywhere(const Rgba& picture, bool (*probe)(const uint8_t*), const char* what) {
  ASSERT_GT(picture.width, 0);
  for (auto [x, y] : {std::pair{picture.width / 2, picture.height / 2}, std::pair{8, 8},
                      std::pair{picture.width - 8, picture.height - 8}}) {
    const uint8_t* p = picture.at(x, y);
    EXPECT_TRUE(probe(p)) << what << " at " << x << "," << y << ": " << int(p[0]) << "," << int(p[1]) << ","
                          << int(p[2]);
  }
}

TEST_F(WhiteboardSessionWindow, BlueBackgroundColourShowsInTheSnapshot) {
  ASSERT_EQ(session.setBackgroundColor(0, 0, 1, 1), 0);
  expectEverywhere(snapshotPicture(), blue, "blue");
}

// A red picture of 64 x 36 written as a PNG file.
std::string writeRedPng(const std::filesystem::path& dir) {
  const std::string png = (dir / "red.png").string();
  std::vector<uint8_t> pixels(64 * 36 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 255;
    pixels[i + 3] = 255;
  }
  EXPECT_NE(orvane::stbcodec::writePng(png.c_str(), 64, 36, 4, pixels.data(), 64 * 4), 0);
  return png;
}

// The picture is read from the local path, the url names it for the others (nothing listens on
// port 9: a download from it, if one is tried, is refused at once).
constexpr const char* kPictureUrl = "http://127.0.0.1:9/red.png";

TEST_F(WhiteboardSessionWindow, InsertedBackgroundPictureShowsInTheSnapshotAndTheWindow) {
  const std::string png = writeRedPng(dir);
  // Pages count from 1.
  ASSERT_EQ(session.insertImage(png.c_str(), 1, kPictureUrl), 0);
  EXPECT_TRUE(presentedCentre(red));
  const Rgba picture = snapshotPicture();
  ASSERT_GT(picture.width, 0);
  EXPECT_TRUE(red(picture.at(picture.width / 2, picture.height / 2)));
}

// Page 0 and a page beyond the single page of the board name no page: the call is taken (the page
// is looked up on the engine's thread) and the board keeps its own background.
TEST_F(WhiteboardSessionWindow, ABackgroundPictureForNoPageShowsNothing) {
  const std::string png = writeRedPng(dir);
  for (uint32_t page : {0u, 2u}) {
    EXPECT_EQ(session.insertImage(png.c_str(), page, kPictureUrl), 0) << page;
  }
  ASSERT_EQ(session.setBackgroundColor(0, 0, 1, 1), 0);
  EXPECT_TRUE(presentedCentre(blue));
  expectEverywhere(snapshotPicture(), blue, "blue");
}

TEST_F(WhiteboardSessionWindow, ADocumentOfTwoServedPicturesIsAddedAndSwitchedTo) {
  const std::string first = TestServer::shared().http("/png?w=16&h=9&id=" + httpc::testing::uniqueKey("wbdoc"));
  const std::string second = TestServer::shared().http("/png?w=16&h=9&id=" + httpc::testing::uniqueKey("wbdoc"));
  const char* urls[] = {first.c_str(), second.c_str()};
  ASSERT_EQ(session.createDoc("d1", KelvoDocDesc{1, "Plan", urls, 2, nullptr}, true), 0);
  EXPECT_TRUE(host.waitFor("add 0 d1"));
  EXPECT_TRUE(host.waitFor("switch 0 d1"));
  EXPECT_EQ(session.getTotalPages(), 2);
}

}  // namespace
}  // namespace kelvo::testing
