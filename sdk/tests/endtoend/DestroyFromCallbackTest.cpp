// A host that ends its SDK engine from inside a callback, written like a host (public headers, the
// real engine, the fake signalling server): "leave, then destroy in onLeaveResult" and a destroy in
// onJoinResult. The destroy returns at once (the teardown goes on a thread of the library's own)
// and everything is gone soon after: the test waits for the handed-off teardowns (the library's
// own wait, which a host's exit runs) before it counts. A program of its own, since it counts the
// process's threads and descriptors.
#include "FakeSignalServer.h"
#include "engine/KelvoTeardownThreads.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <future>
#include <string>
#include <thread>

namespace kelvo::testing {
namespace {

using fakeserver::FakeSignalServer;
using namespace std::chrono_literals;

// Only bounds a failure; every wait ends on its event.
constexpr auto kHangLimit = 60s;

enum class DestroyIn { JoinResult, LeaveResult };

// The host: destroys its engine in the chosen callback and tells the test.
class DestroyingHost : public IKelvoWhiteboardCallback {
 public:
  DestroyingHost(IKelvoEngine*& sdk, DestroyIn when) : sdk_(sdk), when_(when) {}
  std::future<int> destroyed() { return destroyed_.get_future(); }
  std::future<void> joined() { return joined_.get_future(); }

  void onJoinResult(int32_t result) override {
    if (when_ == DestroyIn::JoinResult) {
      destroyHere(result);
    } else if (result == 0) {
      joined_.set_value();
    }
  }
  void onLeaveResult(int32_t result) override {
    if (when_ == DestroyIn::LeaveResult) {
      destroyHere(result);
    }
  }

 private:
  void destroyHere(int32_t result) {
    const int destroyed = destroyKelvoEngine(&sdk_);
    destroyed_.set_value(result == 0 && destroyed == 0 && sdk_ == nullptr ? 0 : -1);
  }

  IKelvoEngine*& sdk_;
  const DestroyIn when_;
  std::promise<int> destroyed_;
  std::promise<void> joined_;
};

// Ends the teardowns still running.
void finishTeardowns() { KelvoTeardownThreads::waitAll(); }

// One round: a new engine on the endpoint joins "room1"; the host destroys it in its callback.
void runRound(IKelvoSignalChannel* endpoint, DestroyIn when) {
  IKelvoEngine* sdk = createKelvoEngine();
  ASSERT_NE(sdk, nullptr);
  DestroyingHost host(sdk, when);
  std::future<int> destroyed = host.destroyed();
  std::future<void> joined = host.joined();
  ASSERT_EQ(sdk->setSignalChannel(endpoint), 0);
  IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->setUserInfo({"app", "user_a", "Name_a"}), 0);
  ASSERT_EQ(board->setCallback(&host), 0);
  ASSERT_EQ(board->join("room1"), 0);
  if (when == DestroyIn::LeaveResult) {
    ASSERT_EQ(joined.wait_for(kHangLimit), std::future_status::ready) << "no join result";
    ASSERT_EQ(board->leave(0), 0);
  }
  ASSERT_EQ(destroyed.wait_for(kHangLimit), std::future_status::ready) << "the callback's destroy did not return";
  EXPECT_EQ(destroyed.get(), 0);
  // No callback of the engine starts once its destroy has returned; the one that destroyed it is
  // over once the teardown has ended.
  finishTeardowns();
}

// Entries of a /proc directory (".", ".." and the directory's own descriptor left out).
size_t entriesOf(const char* path) {
  size_t count = 0;
  DIR* dir = ::opendir(path);
  if (dir == nullptr) {
    return 0;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    count += name != "." && name != ".." ? 1 : 0;
  }
  ::closedir(dir);
  return count;
}
size_t threadCount() { return entriesOf("/proc/self/task"); }
size_t descriptorCount() { return entriesOf("/proc/self/fd") - 1; }

// A thread that the library has joined may still be listed for a moment while the kernel releases
// it: the count is read until it comes down, bounded.
size_t threadCountSettledAt(size_t expected) {
  const auto limit = std::chrono::steady_clock::now() + kHangLimit;
  size_t count = threadCount();
  while (count > expected && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
    count = threadCount();
  }
  return count;
}

class DestroyFromCallback : public ::testing::TestWithParam<DestroyIn> {};

// 100 rounds of join (and leave), then destroy from the callback: no thread and no descriptor is
// left over once the teardowns are finished.
TEST_P(DestroyFromCallback, HundredRoundsLeaveNoThreadAndNoDescriptor) {
  FakeSignalServer server;
  IKelvoSignalChannel* endpoint = server.endpoint("user_a", "app");
  // One round first: whatever the process starts once (logging, caches) is in the baseline.
  runRound(endpoint, GetParam());
  const size_t threads = threadCount();
  const size_t descriptors = descriptorCount();
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    runRound(endpoint, GetParam());
    if (::testing::Test::HasFatalFailure()) {
      break;
    }
    // The teardown has closed the sessions' loops by the time the host's destroy returned.
    ASSERT_EQ(descriptorCount(), descriptors);
  }
  EXPECT_LE(threadCountSettledAt(threads), threads);
  ASSERT_TRUE(server.drain());
}

INSTANTIATE_TEST_SUITE_P(Callbacks, DestroyFromCallback,
                         ::testing::Values(DestroyIn::JoinResult, DestroyIn::LeaveResult),
                         [](const ::testing::TestParamInfo<DestroyIn>& info) {
                           return std::string(info.param == DestroyIn::JoinResult ? "OnJoinResult" : "OnLeaveResult");
                         });

}  // namespace
}  // namespace kelvo::testing
