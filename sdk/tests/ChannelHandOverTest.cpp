// A host's channel changing hands, and the engine's object maps while an object is built:
//   - setSignalChannel returns only once no request is inside, or will enter, the channel it
//     replaced (the host frees that channel then), and never waits for a request on its own thread;
//   - an engine withdraws its sink from a channel only while the channel still holds it (a host
//     reconnecting hands its channel to a new engine, then destroys the old one);
//   - a whiteboard being built holds no lock that a lookup of another object waits for.
#include "RecordingEngine.h"
#include "SdkLogLines.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace kelvo::testing {
namespace {

using namespace std::chrono_literals;

// Only bounds a failure; the waits end on the event.
constexpr auto kHangLimit = 30s;

// A host channel that keeps its sink, counts the requests inside it and can run a step inside a
// join (to hold the request there, or to call back in).
class HandOverChannel : public IKelvoSignalChannel {
 public:
  std::function<void()> duringJoin;
  std::atomic<int> inside{0};
  std::atomic<int> requests{0};

  IKelvoSignalChannelSink* sink() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sink_;
  }
  void setSink(IKelvoSignalChannelSink* sink) override {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = sink;
  }
  int join(const SignalJoinReq*) override {
    Inside count(*this);
    if (duringJoin) {
      duringJoin();
    }
    return 0;
  }
  int leave(const SignalBasicReq*) override { return Inside(*this), 0; }
  int clear(const SignalClearReq*) override { return Inside(*this), 0; }
  int sync(const SignalSyncReq*) override { return Inside(*this), 0; }
  int subscribe(const SignalSubscribeReq*) override { return Inside(*this), 0; }
  int unsubscribe(const SignalSubscribeReq*) override { return Inside(*this), 0; }
  int refreshSubscription(const SignalSubscribeReq*) override { return Inside(*this), 0; }
  int sendEventTracking(const SignalEventTrackingReq*) override { return Inside(*this), 0; }
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  int request(const char*, const char*, const char*) override { return Inside(*this), 0; }
  int stop(const SignalBasicReq*) override { return Inside(*this), 0; }
  int sendCmdData(const SignalCmdReq*) override { return Inside(*this), 0; }
  int broadcastCmdData(const SignalCmdReq*) override { return Inside(*this), 0; }

 private:
  struct Inside {
    explicit Inside(HandOverChannel& channel) : channel_(channel) {
      ++channel_.inside;
      ++channel_.requests;
    }
    ~Inside() { --channel_.inside; }
    HandOverChannel& channel_;
  };

  std::mutex mutex_;
  IKelvoSignalChannelSink* sink_ = nullptr;
};

class ChannelHandOver : public ::testing::Test {
 protected:
  void SetUp() override { RecordingEngine::instance().clear(); }
  void TearDown() override { RecordingEngine::instance().clear(); }
};

// A join is held inside the old channel while another thread replaces the channel: the
// replacement returns only after the join has left, and from then on requests go to the new one.
TEST_F(ChannelHandOver, SetSignalChannelWaitsForARequestInsideTheChannelItReplaces) {
  SdkLogLines log;
  HandOverChannel oldChannel;
  HandOverChannel newChannel;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  oldChannel.duringJoin = [&] {
    entered.set_value();
    released.wait();
  };
  IKelvoEngine* sdk = createKelvoEngine();
  ASSERT_EQ(sdk->setSignalChannel(&oldChannel), 0);
  IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
  ASSERT_NE(board, nullptr);

  std::thread joiner([&] { board->join("room1"); });
  entered.get_future().wait();
  std::atomic<bool> replaced{false};
  std::atomic<int> insideWhenReplaced{-1};
  std::thread replacer([&] {
    sdk->setSignalChannel(&newChannel);
    insideWhenReplaced = oldChannel.inside.load();
    replaced = true;
  });
  // Either the replacement has started waiting for the join, or (the fault) it has returned.
  const auto limit = std::chrono::steady_clock::now() + kHangLimit;
  while (!replaced && log.count("setSignalChannel waits for 1 requests") == 0 &&
         std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
  }
  EXPECT_FALSE(replaced) << "setSignalChannel returned while a join was inside the old channel";
  release.set_value();
  replacer.join();
  joiner.join();
  EXPECT_EQ(insideWhenReplaced.load(), 0);
  const int oldRequests = oldChannel.requests.load();
  EXPECT_EQ(board->leave(0), 0);
  EXPECT_EQ(oldChannel.requests.load(), oldRequests) << "a request entered the replaced channel";
  EXPECT_GT(newChannel.requests.load(), 0);
  destroyKelvoEngine(&sdk);
}

// The host's channel replaces itself from inside a request on the sequence thread: no waiting for
// that request, and the next request goes to the new channel.
TEST_F(ChannelHandOver, ReplacingTheChannelFromInsideARequestDoesNotWaitForItself) {
  HandOverChannel oldChannel;
  HandOverChannel newChannel;
  IKelvoEngine* sdk = createKelvoEngine();
  ASSERT_EQ(sdk->setSignalChannel(&oldChannel), 0);
  oldChannel.duringJoin = [&] { sdk->setSignalChannel(&newChannel); };
  IKelvoWhiteboard* board = sdk->createWhiteboard({"wb", 1280, 720});
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->join("room1"), 0);
  EXPECT_EQ(board->leave(0), 0);
  EXPECT_EQ(oldChannel.requests.load(), 1) << "only the join went to the replaced channel";
  EXPECT_GT(newChannel.requests.load(), 0);
  EXPECT_EQ(oldChannel.sink(), nullptr);
  EXPECT_NE(newChannel.sink(), nullptr);
  destroyKelvoEngine(&sdk);
}

// Reconnecting: the host hands its channel to a new engine, then ends the old one (destroy, or a
// replacement of its channel). The channel keeps the new engine's sink in both cases.
TEST_F(ChannelHandOver, AnEngineWithdrawsOnlyItsOwnSink) {
  for (bool destroyOld : {true, false}) {
    SCOPED_TRACE(destroyOld ? "old engine destroyed" : "old engine given another channel");
    HandOverChannel channel;
    HandOverChannel elsewhere;
    IKelvoEngine* oldEngine = createKelvoEngine();
    IKelvoEngine* newEngine = createKelvoEngine();
    ASSERT_EQ(oldEngine->setSignalChannel(&channel), 0);
    IKelvoSignalChannelSink* oldSink = channel.sink();
    ASSERT_EQ(newEngine->setSignalChannel(&channel), 0);
    IKelvoSignalChannelSink* newSink = channel.sink();
    ASSERT_NE(newSink, nullptr);
    ASSERT_NE(newSink, oldSink);
    if (destroyOld) {
      destroyKelvoEngine(&oldEngine);
    } else {
      ASSERT_EQ(oldEngine->setSignalChannel(&elsewhere), 0);
      EXPECT_EQ(elsewhere.sink(), oldSink);
    }
    EXPECT_EQ(channel.sink(), newSink) << "the new engine was cut off";
    // Its own sink the new engine still withdraws.
    destroyKelvoEngine(&newEngine);
    EXPECT_EQ(channel.sink(), nullptr);
    destroyKelvoEngine(&oldEngine);
    EXPECT_EQ(elsewhere.sink(), nullptr);
  }
}

// Two host threads hand one channel to two engines at once. Whichever sink the channel ends up
// with, the engines' record of it agrees: destroying the other engine leaves the channel's sink
// alone, destroying the holder withdraws it. The first hand-over is held inside the channel's
// setSink until the second has either started waiting for it or (the fault) reached the channel.
TEST_F(ChannelHandOver, TwoThreadsHandingOneChannelToTwoEnginesKeepItsRecordRight) {
  SdkLogLines log;
  class HeldChannel : public HandOverChannel {
   public:
    std::function<void(IKelvoSignalChannelSink*)> beforeSet;
    void setSink(IKelvoSignalChannelSink* sink) override {
      if (beforeSet) {
        beforeSet(sink);
      }
      HandOverChannel::setSink(sink);
    }
  } channel;
  IKelvoEngine* first = createKelvoEngine();
  IKelvoEngine* second = createKelvoEngine();
  std::promise<void> firstInside;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> calls{0};
  std::atomic<bool> secondEntered{false};
  IKelvoSignalChannelSink* firstSink = nullptr;
  channel.beforeSet = [&](IKelvoSignalChannelSink* sink) {
    const int call = ++calls;
    if (call == 1) {
      firstSink = sink;
      firstInside.set_value();
      released.wait();
    } else if (call == 2) {
      secondEntered = true;
    }
  };
  std::thread one([&] { first->setSignalChannel(&channel); });
  firstInside.get_future().wait();
  std::thread two([&] { second->setSignalChannel(&channel); });
  const auto limit = std::chrono::steady_clock::now() + kHangLimit;
  while (!secondEntered && log.count("waits for the one in progress") == 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::yield();
  }
  release.set_value();
  one.join();
  two.join();
  IKelvoSignalChannelSink* held = channel.sink();
  ASSERT_NE(held, nullptr);
  const bool firstHolds = held == firstSink;
  IKelvoEngine*& holder = firstHolds ? first : second;
  IKelvoEngine*& other = firstHolds ? second : first;
  destroyKelvoEngine(&other);
  EXPECT_EQ(channel.sink(), held) << "the engine whose sink the channel does not hold withdrew it";
  destroyKelvoEngine(&holder);
  EXPECT_EQ(channel.sink(), nullptr) << "the holder left its sink in the channel";
}

// A whiteboard's build is held inside its engine's creation: a lookup of another whiteboard and a
// create of a third do not wait for it; a second create of the same id waits and gets the same
// object.
TEST_F(ChannelHandOver, AnObjectBeingBuiltHoldsUpNoOtherLookupOrCreate) {
  IKelvoEngine* sdk = createKelvoEngine();
  IKelvoWhiteboard* ready = sdk->createWhiteboard({"ready", 1280, 720});
  ASSERT_NE(ready, nullptr);
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> held{false};
  RecordingEngine::instance().setHook("createOrvaneWbEngine", [&] {
    if (!held.exchange(true)) {  // the first build only
      entered.set_value();
      released.wait();
    }
  });
  auto slow = std::async(std::launch::async, [&] { return sdk->createWhiteboard({"slow", 1280, 720}); });
  entered.get_future().wait();
  auto lookup = std::async(std::launch::async, [&] { return sdk->getWhiteboard("ready"); });
  const bool lookedUp = lookup.wait_for(kHangLimit) == std::future_status::ready;
  auto sameId = std::async(std::launch::async, [&] { return sdk->createWhiteboard({"slow", 1, 1}); });
  auto other = std::async(std::launch::async, [&] { return sdk->createWhiteboard({"other", 1280, 720}); });
  const bool otherMade = other.wait_for(kHangLimit) == std::future_status::ready;
  release.set_value();
  EXPECT_TRUE(lookedUp) << "getWhiteboard waited for another whiteboard's build";
  EXPECT_TRUE(otherMade) << "createWhiteboard waited for another whiteboard's build";
  EXPECT_EQ(lookup.get(), ready);
  EXPECT_NE(other.get(), nullptr);
  IKelvoWhiteboard* built = slow.get();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(sameId.get(), built);
  EXPECT_EQ(sdk->getWhiteboard("slow"), built);
  destroyKelvoEngine(&sdk);
}

}  // namespace
}  // namespace kelvo::testing
