// The whiteboard session on the real engine, shown in a stand-in XComponent "wb-view" with its
// overlay "wb-view-kelvo-label" (native windows of 1280 x 720, the EGL window shim): its
// snapshots are JPEG files named after the channel, and a background colour or picture shows in
// them and in the frames the window presents.
#include "session/KelvoSessionWhiteboard.h"

#include "ohos/tests/XComponentHostKit.h"
#include "resources/ImageDecoders.h"
#include "resources/OrvaneCacheMgr.h"
#include "resources/StbCodec.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <vector>

namespace kelvo::testing {
namespace {

using httpc::testing::TestServer;
using namespace std::chrono_literals;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Only guards against a hang; the events themselves are waited for.
constexpr auto kHangLimit = 60s;

// Hands the first snapshot completion to the test.
class WindowHost : public IKelvoWhiteboardCallback {
 public:
  void onSnapshotComplete(int32_t result, const char* path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!snapshotDone_) {
      snapshotDone_ = true;
      snapshot.set_value({result, path});
    }
  }

  void onAddWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("add " + std::to_string(result) + " " + fileId);
  }
  void onSwitchWhiteboardFileComplete(int32_t result, const char* fileId) override {
    note("switch " + std::to_string(result) + " " + fileId);
  }
  // True once the report arrived (false only when it hangs).
  bool waitFor(const std::string& report) {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, kHangLimit, [&] {
      return std::find(reports_.begin(), reports_.end(), report) != reports_.end();
    });
  }

  std::promise<std::pair<int32_t, std::string>> snapshot;

 private:
  void note(std::string report) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reports_.push_back(std::move(report));
    }
    arrived_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> reports_;
  bool snapshotDone_ = false;
};

struct Rgba {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

Rgba decodeJpegFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Rgba image;
  int channels = 0;
  unsigned char* pixels =
      orvane::decoders::decodeJpeg(bytes.data(), bytes.size(), 1ull << 30, image.width, image.height, channels);
  if (pixels != nullptr) {
    image.pixels.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    std::free(pixels);
  }
  return image;
}

bool blue(const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] > 190; }

bool red(const uint8_t* p) { return p[0] > 190 && p[1] < 60 && p[2] < 60; }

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
    auto done = host.snapshot.get_future();
    if (done.wait_for(kHangLimit) != std::future_status::ready) {
      ADD_FAILURE() << "no snapshot completion";
      return {};
    }
    const auto [result, path] = done.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(path.rfind((dir / "snapshot_channel_").string(), 0), 0u) << path;
    return decodeJpegFile(path);
  }

  // Waits for a presented frame of the board whose centre passes the probe.
  bool presentedCentre(bool (*probe)(const uint8_t*)) {
    uint64_t next = zv::platform::presentedFrame(board.window).number;
    for (;;) {
      const zv::platform::PresentedFrame frame = zv::platform::presentedFrame(board.window);
      if (frame.number > 0 && !frame.rgba.empty() &&
          probe(&frame.rgba[(static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4])) {
        return true;
      }
      next = std::max(next, frame.number) + 1;
      if (!zv::platform::waitForPresentedFrame(board.window, next, kHangLimit)) {
        return false;
      }
    }
  }

  xctest::HostComponent board{"wb-view", kWidth, kHeight};
  xctest::HostComponent overlay{"wb-view-kelvo-label", kWidth, kHeight};
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("wb_window_" + std::to_string(::getpid()));
  WindowHost host;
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

TEST_F(WhiteboardSessionWindow, InsertedBackgroundPictureShowsInTheSnapshotAndTheWindow) {
  const std::string png = (dir / "red.png").string();
  std::vector<uint8_t> pixels(64 * 36 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 255;
    pixels[i + 3] = 255;
  }
  ASSERT_NE(orvane::stbcodec::writePng(png.c_str(), 64, 36, 4, pixels.data(), 64 * 4), 0);
  // Pages count from 1; the picture is read from the local path, the url names it for the others
  // (nothing listens on port 9: a download from it, if one is tried, is refused at once).
  ASSERT_EQ(session.insertImage(png.c_str(), 1, "http://127.0.0.1:9/red.png"), 0);
  EXPECT_TRUE(presentedCentre(red));
  const Rgba picture = snapshotPicture();
  ASSERT_GT(picture.width, 0);
  EXPECT_TRUE(red(picture.at(picture.width / 2, picture.height / 2)));
}

TEST_F(WhiteboardSessionWindow, ADocumentOfTwoServedPicturesIsAddedAndSwitchedTo) {
  const std::string first = TestServer::shared().http("/png?w=16&h=9&id=" + httpc::testing::uniqueKey("wbdoc"));
  const std::string second = TestServer::shared().http("/png?w=16&h=9&id=" + httpc::testing::uniqueKey("wbdoc"));
  const char* urls[] = {first.c_str(), second.c_str()};
  ASSERT_EQ(session.createDoc("d1", KelvoDocDesc{1, "Plan", urls, 2, nullptr}, true), 0);
  EXPECT_TRUE(host.waitFor("add 0 d1"));
  EXPECT_TRUE(host.waitFor("switch 0 d1"));
}

}  // namespace
}  // namespace kelvo::testing
