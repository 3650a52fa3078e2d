// The engine's sink at the host channel: withdrawn before the engine releases anything, deliveries
// in progress waited for, later ones turned away at the door.
#include "engine/KelvoEngineImpl.h"
#include "signal/KelvoChannelSink.h"

#include <zorviwhiteboard/ZorviWhiteboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace kelvo;

namespace {

// A sink target that counts deliveries and the ones inside it right now.
class CountingTarget : public IKelvoSignalChannelSink {
 public:
  // Counts every delivery that reached the target.
  std::atomic<int> delivered{0};
  // Rises on entry and falls on exit, so it stays above zero while the hook blocks. The close test
  // reads it to see whether a delivery was still running.
  std::atomic<int> inside{0};
  // Optional hook run in the middle of each delivery, used to block a delivery or to close the
  // sink from inside one.
  std::function<void()> duringDelivery;

  void onJoinResult(bool, const char*, const char*) override { run(); }
  void onLeaveResult(bool, const char*, const char*) override { run(); }
  void onClearResult(bool, const char*, const char*) override { run(); }
  void onSyncResult(bool, const char*, const char*) override { run(); }
  void onSubscribeResult(bool, const char*, const char*) override { run(); }
  void onUnSubscribeResult(bool, const char*, const char*) override { run(); }
  void onRefreshSubscriptionResult(bool, const char*, const char*) override { run(); }
  void onRequestResult(bool, const char*, const char*) override { run(); }
  void onMessagePushRecv(const char*) override { run(); }
  void onStopResult(bool, const char*, const char*) override { run(); }
  void onUserInfoUpdate(const char*, const KelvoUserInfo*, size_t) override { run(); }
  void onStatusSync(const char*) override { run(); }
  void onDataRecv(const char*, const char*, size_t) override { run(); }
  void onCmdRecv(const char*, const char*, const char*, size_t, const char*, size_t) override { run(); }
  void onSendCmdResult(const char*, const char*, size_t, uint32_t, int) override { run(); }

 private:
  void run() {
    ++inside;
    ++delivered;
    if (duringDelivery) {
      duringDelivery();
    }
    --inside;
  }
};

// Every sink slot, called once.
void deliverEverySlot(IKelvoSignalChannelSink& sink) {
  // Fifteen slots in all, which is the count the open sink must pass through.
  sink.onJoinResult(true, "t", "{}");
  sink.onLeaveResult(true, "t", "{}");
  sink.onClearResult(true, "t", "{}");
  sink.onSyncResult(true, "t", "{}");
  sink.onSubscribeResult(true, "t", "{}");
  sink.onUnSubscribeResult(true, "t", "{}");
  sink.onRefreshSubscriptionResult(true, "t", "{}");
  sink.onRequestResult(true, "t", "{}");
  sink.onMessagePushRecv("{}");
  sink.onStopResult(true, "t", "{}");
  sink.onUserInfoUpdate("t", nullptr, 0);
  sink.onStatusSync("t");
  sink.onDataRecv("t", "d", 1);
  sink.onCmdRecv("t", "f", "c", 1, "d", 1);
  sink.onSendCmdResult("t", "d", 1, 1, 0);
}

// make wraps the target. After closeAndRetire the same pointer can still be called, but it
// forwards nothing, so delivered stays at 15.
TEST(ChannelSink, OpenSinkPassesEveryDeliveryClosedSinkNone) {
  CountingTarget target;
  KelvoChannelSink* sink = KelvoChannelSink::make(&target);
  deliverEverySlot(*sink);
  EXPECT_EQ(target.delivered.load(), 15);
  KelvoChannelSink::closeAndRetire(sink);
  deliverEverySlot(*sink);  // the retired sink is still valid memory
  EXPECT_EQ(target.delivered.load(), 15);
  EXPECT_FALSE(sink->isOpen());
}

TEST(ChannelSink, CloseWaitsForADeliveryOnAnotherThread) {
  CountingTarget target;
  KelvoChannelSink* sink = KelvoChannelSink::make(&target);
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  target.duringDelivery = [&] {
    entered.set_value();
    released.wait();
  };
  // The host thread enters a delivery and stays there until release is set.
  std::thread host([&] { sink->onMessagePushRecv("{}"); });
  entered.get_future().wait();

  std::atomic<int> insideWhenClosed{-1};
  // The closer records inside only after closeAndRetire returns, so -1 means it has not returned
  // yet.
  std::thread closer([&] {
    KelvoChannelSink::closeAndRetire(sink);
    insideWhenClosed = target.inside.load();
  });
  // isOpen turning false shows the closer has shut the door and is now waiting for the running
  // delivery.
  while (sink->isOpen()) {
    std::this_thread::yield();  // the closer has shut the door and now waits for the host thread
  }
  EXPECT_EQ(insideWhenClosed.load(), -1);  // close has not returned while the delivery runs
  release.set_value();
  host.join();
  closer.join();
  // Close returned only after the blocked delivery had left, so it saw inside at 0.
  EXPECT_EQ(insideWhenClosed.load(), 0);
}

// Closing on the delivering thread must not wait for its own delivery, or it would never return.
// The next delivery is turned away, so delivered stays 1.
TEST(ChannelSink, CloseFromInsideADeliveryDoesNotWaitForItself) {
  CountingTarget target;
  KelvoChannelSink* sink = KelvoChannelSink::make(&target);
  bool closedInside = false;
  target.duringDelivery = [&] {
    KelvoChannelSink::closeAndRetire(sink);
    closedInside = true;
  };
  sink->onJoinResult(true, "t", "{}");
  EXPECT_TRUE(closedInside);
  sink->onJoinResult(true, "t", "{}");
  EXPECT_EQ(target.delivered.load(), 1);
}

// A host channel: deliveries read the sink under the channel's mutex and call it without a lock.
class FakeChannel : public IKelvoSignalChannel {
 public:
  // Every setSink is recorded, nulls included, so a test can check the order of registration and
  // withdrawal.
  void setSink(IKelvoSignalChannelSink* sink) override {
    std::lock_guard<std::mutex> lock(mutex_);
    sink_ = sink;
    history_.push_back(sink);
  }
  // The sink is read under the lock but called without it, so a delivery can still be running, or
  // just starting, after a withdrawal.
  IKelvoSignalChannelSink* sink() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sink_;
  }
  std::vector<IKelvoSignalChannelSink*> history() {
    std::lock_guard<std::mutex> lock(mutex_);
    return history_;
  }
  int join(const SignalJoinReq*) override { return 0; }
  int leave(const SignalBasicReq*) override { return 0; }
  int clear(const SignalClearReq*) override { return 0; }
  int sync(const SignalSyncReq*) override { return 0; }
  int subscribe(const SignalSubscribeReq*) override { return 0; }
  int unsubscribe(const SignalSubscribeReq*) override { return 0; }
  int refreshSubscription(const SignalSubscribeReq*) override { return 0; }
  int sendEventTracking(const SignalEventTrackingReq*) override { return 0; }
  // Each build call returns a freshly made KLString, and the requests return 0, because these
  // tests only use the sink.
  KLString buildJoinRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildSyncRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  KLString buildLeaveRequest(const SignalRequestBaseParam*) override { return KLString("{}"); }
  int request(const char*, const char*, const char*) override { return 0; }
  int stop(const SignalBasicReq*) override { return 0; }
  int sendCmdData(const SignalCmdReq*) override { return 0; }
  int broadcastCmdData(const SignalCmdReq*) override { return 0; }

 private:
  std::mutex mutex_;
  IKelvoSignalChannelSink* sink_ = nullptr;
  std::vector<IKelvoSignalChannelSink*> history_;
};

// Four host threads deliver results and pushes until the channel has no sink; the engine is
// destroyed meanwhile. Repeated so destruction meets deliveries at every stage.
TEST(SinkWithdrawal, DestroyWhileFourThreadsDeliver) {
  // Five hundred rounds let destruction meet deliveries that are starting, running or finishing.
  for (int round = 0; round < 500; ++round) {
    FakeChannel channel;
    IKelvoEngine* engine = createKelvoEngine();
    engine->setSignalChannel(&channel);
    // The registered sink is kept so it can be called again after the engine is gone.
    IKelvoSignalChannelSink* registered = channel.sink();
    ASSERT_NE(registered, nullptr);

    std::vector<std::promise<void>> started(4);
    std::vector<std::thread> hosts;
    for (size_t i = 0; i < started.size(); ++i) {
      // Even threads deliver sync results and odd threads deliver pushes, until the channel's sink
      // is null. Each marks itself started after its first delivery.
      hosts.emplace_back([&channel, &started, i] {
        bool first = true;
        while (IKelvoSignalChannelSink* sink = channel.sink()) {
          if (i % 2 == 0) {
            sink->onSyncResult(true, "tag", "{}");
          } else {
            sink->onMessagePushRecv("{}");
          }
          if (first) {
            started[i].set_value();
            first = false;
          }
        }
        // A thread that found no sink still marks itself started, so the wait below cannot hang.
        if (first) {
          started[i].set_value();
        }
      });
    }
    // Destruction starts only once all four threads have delivered at least once or have already
    // stopped.
    for (auto& promise : started) {
      promise.get_future().wait();
    }
    // Destruction must withdraw the sink from the channel before the engine frees anything the
    // sink forwards to.
    destroyKelvoEngine(&engine);
    EXPECT_EQ(channel.sink(), nullptr) << "round " << round;
    // A delivery starting now returns at once: the engine's handler is gone and is not touched.
    deliverEverySlot(*registered);
    for (std::thread& host : hosts) {
      host.join();
    }
    // The last registration the channel saw is the null from the withdrawal.
    ASSERT_EQ(channel.history().back(), nullptr);
  }
}

// Replacing the channel moves the same sink pointer from the old channel to the new one. Setting
// the current channel again keeps it, and a null channel withdraws it. First's history is sink,
// null, sink and null: set, replaced, set again, then withdrawn by destroy.
TEST(SinkWithdrawal, ReplacedChannelNoLongerHoldsTheSink) {
  FakeChannel first;
  FakeChannel second;
  IKelvoEngine* engine = createKelvoEngine();
  EXPECT_EQ(engine->setSignalChannel(&first), 0);
  IKelvoSignalChannelSink* sink = first.sink();
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(engine->setSignalChannel(&second), 0);
  EXPECT_EQ(first.sink(), nullptr);
  EXPECT_EQ(second.sink(), sink);
  // Setting the same channel again keeps the registration.
  EXPECT_EQ(engine->setSignalChannel(&second), 0);
  EXPECT_EQ(second.sink(), sink);
  // A null channel withdraws it too.
  EXPECT_EQ(engine->setSignalChannel(nullptr), 0);
  EXPECT_EQ(second.sink(), nullptr);
  EXPECT_EQ(engine->setSignalChannel(&first), 0);
  destroyKelvoEngine(&engine);
  EXPECT_EQ(first.sink(), nullptr);
  EXPECT_EQ(first.history(), (std::vector<IKelvoSignalChannelSink*>{sink, nullptr, sink, nullptr}));
}

}  // namespace
