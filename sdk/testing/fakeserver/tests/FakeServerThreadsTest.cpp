// Threads of the fake server: requests from many threads, sinks that call back into the server
// from inside a delivery, and teardown (drain, detach, withdrawal, destruction) with deliveries in
// flight. Hand-offs use promises and latches; nothing waits on time.
#include <future>
#include <latch>
#include <thread>

#include "ServerFixture.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

class FakeServerThreads : public ServerFixture {};

// Each push reaching B makes B sync again from inside the delivery. The nested requests must
// neither block the dispatcher nor break sequence order.
TEST_F(FakeServerThreads, ASinkThatSendsFromInsideADeliveryNeitherDeadlocksNorLosesOrder) {
  joinBoth();
  constexpr int kRounds = 50;
  // Each push B receives makes B answer with a message of its own until kRounds were sent.
  std::atomic<int> sent{0};
  sinkB_.setHook([&](const SinkCallRecord& call) {
    if (call.slot != "onMessagePushRecv") return;
    // Pushes to B count up to 50. The a0 push plus b1 to b49 make 50 messages, sequences 1 to 50.
    const int n = ++sent;
    if (n >= kRounds) return;
    ASSERT_EQ(b_.sync(messageText("userB", "app", "b" + std::to_string(n))), 0);
  });
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a0")), 0);
  // drain returns only once the chain has stopped, because each nested sync queues more work.
  ASSERT_TRUE(server_->drain());
  std::vector<int64_t> expected(kRounds);
  for (int i = 0; i < kRounds; ++i) expected[i] = i + 1;
  EXPECT_EQ(pushedSequences(sinkA_, "object"), expected);
  EXPECT_EQ(pushedSequences(sinkB_, "object"), expected);
}

TEST_F(FakeServerThreads, RequestsFromManyThreadsKeepSequencesContiguousAndPushesInSequenceOrder) {
  joinBoth();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Threads 0 and 2 send as A and threads 1 and 3 as B, each through its own copy of the
      // client.
      TestClient client = t % 2 == 0 ? a_ : b_;
      // The latch makes all four threads start sending together, so their requests interleave.
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i) {
        const std::string id = "t" + std::to_string(t) + "-" + std::to_string(i);
        EXPECT_EQ(client.sync(messageText(client.pid, "app", id)), 0);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(server_->drain());
  std::vector<int64_t> expected(kThreads * kPerThread);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int64_t>(i + 1);
  EXPECT_EQ(pushedSequences(sinkA_, "object"), expected);
  EXPECT_EQ(pushedSequences(sinkB_, "object"), expected);
  // Every id is distinct, so none of the 800 messages replaces another in history.
  EXPECT_EQ(server_->history("room1", "object").size(), expected.size());
}

TEST_F(FakeServerThreads, DetachDropsWhatIsQueuedForTheEndpointWhileTheDispatcherIsBusy) {
  joinBoth();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  // The dispatcher stops in B's first push; A's first push went out before it.
  sinkB_.setHook([&](const SinkCallRecord& call) {
    if (call.slot != "onMessagePushRecv" || !first.exchange(false)) return;
    entered.set_value();
    released.wait();
  });
  // B's three messages are pushed to A first and then to B. The hook stops the dispatcher in B's
  // first push.
  for (const char* id : {"a1", "a2", "a3"}) ASSERT_EQ(b_.sync(messageText("userB", "app", id)), 0);
  entered.get_future().wait();
  // detach runs while the dispatcher is blocked and drops A's queued pushes 2 and 3, so A keeps
  // only push 1.
  server_->detach(a_.channel);
  ASSERT_EQ(b_.sync(messageText("userB", "app", "a4")), 0);  // never waits for the busy dispatcher
  release.set_value();
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(sinkA_.pushes().size(), 1u);
  EXPECT_EQ(pushedSequences(sinkB_, "object"), (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(FakeServerThreads, WithdrawingASinkWaitsForItsRunningDelivery) {
  // Runs once with detach and once with setSink(nullptr), calling SetUp and TearDown again for
  // each.
  for (const bool byDetach : {false, true}) {
    SCOPED_TRACE(byDetach ? "detach" : "setSink(nullptr)");
    SetUp();
    joinBoth();
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    std::atomic<bool> finished{false};
    sinkA_.setHook([&](const SinkCallRecord& call) {
      if (call.slot != "onMessagePushRecv" || !first.exchange(false)) return;
      entered.set_value();
      released.wait();
      finished = true;
    });
    ASSERT_EQ(b_.sync(messageText("userB", "app", "b1")), 0);
    entered.get_future().wait();
    // Withdrawal runs on another thread because it must block until the hook returns, and the hook
    // returns only once release is set.
    auto withdrawn = std::async(std::launch::async, [&] {
      if (byDetach) {
        server_->detach(a_.channel);
      } else {
        a_.channel->setSink(nullptr);
      }
      // finished is read right after withdrawal returns. It is true only if the running delivery
      // completed first.
      return finished.load();
    });
    release.set_value();
    EXPECT_TRUE(withdrawn.get());
    ASSERT_TRUE(server_->drain());
    TearDown();
  }
}

TEST_F(FakeServerThreads, ASinkMayWithdrawItselfFromInsideADelivery) {
  joinBoth();
  sinkA_.setHook([&](const SinkCallRecord& call) {
    // After the first push, A withdraws its own sink from inside the delivery. The second push is
    // then not delivered to it, and nothing deadlocks.
    if (call.slot == "onMessagePushRecv") a_.channel->setSink(nullptr);
  });
  for (const char* id : {"b1", "b2"}) ASSERT_EQ(b_.sync(messageText("userB", "app", id)), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(sinkA_.pushes().size(), 1u);
  EXPECT_EQ(sinkB_.pushes().size(), 2u);
}

TEST_F(FakeServerThreads, DrainFromInsideADeliveryReturnsFalseInsteadOfWaitingForItself) {
  joinBoth();
  std::promise<bool> drained;
  sinkA_.setHook([&](const SinkCallRecord& call) {
    // A drain inside a delivery would wait on itself, so it returns false at once.
    if (call.slot == "onSyncResult") drained.set_value(server_->drain());
  });
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  EXPECT_FALSE(drained.get_future().get());
  ASSERT_TRUE(server_->drain());
}

TEST_F(FakeServerThreads, DestroyingTheServerWithDeliveriesQueuedAndOneRunningIsClean) {
  joinBoth();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<int> late;
  std::atomic<bool> first{true};
  sinkB_.setHook([&](const SinkCallRecord& call) {
    if (call.slot != "onMessagePushRecv" || !first.exchange(false)) return;
    entered.set_value();
    released.wait();
    // Calls back in while the server may be being destroyed: accepted, never waits.
    late.set_value(b_.sync(messageText("userB", "app", "late")));
  });
  // Many pushes queue up behind the blocked delivery to B, so destruction finds work both queued
  // and running.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a_.sync(messageText("userA", "app", "a" + std::to_string(i))), 0);
  entered.get_future().wait();
  // The reset runs on another thread because destruction waits for the running delivery, which
  // blocks until release.
  auto destroyed = std::async(std::launch::async, [&] { server_.reset(); });
  release.set_value();
  destroyed.get();
  // The sync made inside the delivery while destruction is under way returns 0.
  EXPECT_EQ(late.get_future().get(), 0);
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
