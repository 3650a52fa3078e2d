// Test controls of the fake server: manual stepping, refusals, failures, push drop, hold, reorder
// and duplicate, delayed results, inline results and injected sink calls.
#include <atomic>
#include <future>

#include "ServerFixture.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

// Adds one helper to the shared fixture so the push-rule tests start from the same traffic: three
// object messages from A, numbered 1 to 3 in room1.
class FakeServerControls : public ServerFixture {
 protected:
  // Drains after the three syncs, so every result and push has reached both sinks before the
  // caller compares sequences.
  void syncThree() {
    for (const char* id : {"a1", "a2", "a3"}) ASSERT_EQ(a_.sync(messageText("userA", "app", id)), 0);
    ASSERT_TRUE(server_->drain());
  }
};

// A's first sink call, the join result, blocks the dispatcher thread until release is set. The
// requests made meanwhile must still return 0, and no sink call may ever run on the test thread.
TEST_F(FakeServerControls, ARequestNeverWaitsForADeliveryAndNoneRunsOnTheCallersThread) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> first{true};
  std::atomic<int> deliveredOnCaller{0};
  const auto caller = std::this_thread::get_id();
  // first.exchange(false) is true only once, so only the first call blocks. Every call, blocked or
  // not, is checked against the caller's thread id.
  sinkA_.setHook([&](const SinkCallRecord& call) {
    if (call.thread == caller) ++deliveredOnCaller;
    if (!first.exchange(false)) return;
    entered.set_value();
    released.wait();
  });
  ASSERT_EQ(a_.join(), 0);
  // Waiting here makes sure the dispatcher is already inside A's sink before the next requests go
  // out.
  entered.get_future().wait();
  // The dispatcher is stuck in A's sink: requests still return at once.
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_EQ(b_.join(), 0);
  release.set_value();
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(sinkA_.calls().size(), 3u);  // join result, sync result, own push
  EXPECT_EQ(deliveredOnCaller, 0);
}

// Batches are opened in order, and a delivery may leave only once every batch opened before its
// own is closed. Here "first" sits in the earlier batch, so it blocks "second" even after
// "second"'s batch closes.
TEST(DeliveryDispatcherBatches, TheDispatcherNeverPassesAnOpenBatch) {
  TrafficRecorder recorder;
  DeliveryDispatcher dispatcher(recorder);
  RecordingSink sink;
  dispatcher.setSink(1, &sink);
  dispatcher.setManual(true);
  Delivery first;
  first.endpoint = 1;
  first.slot = SinkSlot::MessagePushRecv;
  first.text = "first";
  Delivery second = first;
  second.text = "second";
  // The ids from openBatch order the batches: early is opened first, so whatever it holds comes
  // first in the queue.
  const uint64_t early = dispatcher.openBatch();
  dispatcher.add(early, first);
  const uint64_t late = dispatcher.openBatch();
  dispatcher.add(late, second);
  // Closing only the later batch releases nothing, because the head of the queue still belongs to
  // the open early batch.
  dispatcher.closeBatch(late);
  EXPECT_FALSE(dispatcher.step());  // the request that queued "first" has not returned yet
  EXPECT_EQ(dispatcher.pending(), 2u);
  // Once early is closed, both deliveries can go: two steps hand them out in order, and a third
  // finds the queue empty.
  dispatcher.closeBatch(early);
  EXPECT_TRUE(dispatcher.step());
  EXPECT_TRUE(dispatcher.step());
  EXPECT_FALSE(dispatcher.step());
  EXPECT_EQ(sink.pushes(), (std::vector<std::string>{"first", "second"}));
  // The recorder logs each delivery that was handed out, so two steps make two entries.
  EXPECT_EQ(recorder.deliveries().size(), 2u);
}

TEST_F(FakeServerControls, ManualModeDeliversOneCallPerStepInQueueOrder) {
  joinBoth();
  // In manual mode nothing is delivered on its own. Each step hands out exactly one queued call,
  // on the thread that calls step.
  server_->setManualMode(true);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  EXPECT_EQ(server_->pendingDeliveries(), 3u);  // result, push to A, push to B
  EXPECT_TRUE(sinkA_.calls().empty());
  // The first queued call is A's sync result, so after one step B's sink is still empty.
  ASSERT_TRUE(server_->step());
  ASSERT_EQ(sinkA_.calls().size(), 1u);
  EXPECT_EQ(sinkA_.calls()[0].slot, "onSyncResult");
  EXPECT_EQ(sinkA_.calls()[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(sinkB_.calls().empty());
  ASSERT_TRUE(server_->step());
  ASSERT_TRUE(server_->step());
  EXPECT_EQ(sinkB_.pushes().size(), 1u);
  // step returns false once the queue is empty.
  EXPECT_FALSE(server_->step());
  server_->setManualMode(false);
}

// drain empties the queue even in manual mode, so pendingDeliveries falls to 0 without any calls
// to step.
TEST_F(FakeServerControls, DrainInManualModeDeliversWhatIsQueued) {
  joinBoth();
  server_->setManualMode(true);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(server_->pendingDeliveries(), 0u);
  EXPECT_EQ(sinkB_.pushes().size(), 1u);
}

TEST_F(FakeServerControls, ARefusedRequestReturnsItsCodeAndChangesNothing) {
  // Without a code, a refused request returns kRefusedByTest; with one, it returns that code. Each
  // refusal covers only the next request of its kind, which the last sync shows by returning 0.
  server_->refuseNext(RequestKind::Join);
  server_->refuseNext(RequestKind::Sync, -7);
  EXPECT_EQ(a_.join(), kRefusedByTest);
  EXPECT_TRUE(server_->participants().empty());
  joinAndKeepPid(*server_, a_, sinkA_);
  // Clears the join traffic, so the empty-calls check below sees only what the refused sync
  // produced.
  sinkA_.clear();
  EXPECT_EQ(a_.sync(messageText("userA", "app", "a1")), -7);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkA_.calls().empty());
  // The refused sync took no sequence number, so room1's object counter is still 0.
  EXPECT_EQ(server_->currentSequence("room1", "object"), 0);
  EXPECT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
}

TEST_F(FakeServerControls, AFailedResultCarriesCodeAndReasonAndTheRequestHasNoEffect) {
  // Unlike a refusal, a failed request returns 0 at once. The failure comes later as a result with
  // success false and a JSON text built from the given code and reason.
  server_->failNext(RequestKind::Join, "403", "not allowed");
  ASSERT_EQ(a_.join(), 0);
  ASSERT_TRUE(server_->drain());
  const auto results = sinkA_.callsTo("onJoinResult");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0].success);
  EXPECT_EQ(results[0].tag, a_.tag());
  EXPECT_EQ(results[0].text, R"({"code":"403","reason":"not allowed"})");
  EXPECT_TRUE(server_->participants().empty());

  server_->failNext(RequestKind::Sync, "500", "busy");
  joinAndKeepPid(*server_, a_, sinkA_);
  // The generic sync counts as RequestKind::Sync for failNext, and it is answered through
  // onRequestResult.
  ASSERT_EQ(a_.genericSync(messageText("userA", "app", "a1")), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_FALSE(sinkA_.callsTo("onRequestResult").at(0).success);
  EXPECT_TRUE(sinkA_.pushes().empty());
}

TEST_F(FakeServerControls, PushRulesDropHoldReorderOrDuplicateTheNthPushToAParticipant) {
  struct Case {
    PushAction action;
    // The sequences B has seen after syncThree; afterRelease is what B has seen after releaseHeld
    // and another drain.
    std::vector<int64_t> beforeRelease;
    std::vector<int64_t> afterRelease;
  } cases[] = {
      {PushAction::Drop, {1, 3}, {1, 3}},
      {PushAction::Hold, {1, 3}, {1, 3, 2}},
      {PushAction::Reorder, {1, 3, 2}, {1, 3, 2}},
      {PushAction::Duplicate, {1, 2, 2, 3}, {1, 2, 2, 3}},
  };
  // SetUp and TearDown run again for each case, so every case gets a fresh server, sinks and
  // sequence counters. Without this, the rule and pushes of one case would carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    SetUp();
    joinBoth();
    // The rule targets B's second push, sequence 2 here. Drop loses it, Hold keeps it until
    // releaseHeld, Reorder sends it after the next push, and Duplicate sends it twice.
    server_->addPushRule(PushRule::nthPush(c.action, b_.pid, 2));
    syncThree();
    EXPECT_EQ(pushedSequences(sinkB_, "object"), c.beforeRelease);
    // Rules apply only to the named pid, so A keeps getting 1, 2, 3 in every case.
    EXPECT_EQ(pushedSequences(sinkA_, "object"), (std::vector<int64_t>{1, 2, 3}));
    server_->releaseHeld();
    ASSERT_TRUE(server_->drain());
    EXPECT_EQ(pushedSequences(sinkB_, "object"), c.afterRelease);
    TearDown();
  }
}

// Drop removes only the push, not the message: the server still stores a2, so B can fill the gap
// with a refresh.
TEST_F(FakeServerControls, ADroppedPushLeavesAGapThatARefreshRecovers) {
  joinBoth();
  server_->addPushRule(PushRule::nthPush(PushAction::Drop, b_.pid, 2));
  syncThree();
  ASSERT_EQ(b_.refresh(R"(["object"])"), 0);
  ASSERT_TRUE(server_->drain());
  const json snapshot = json::parse(sinkB_.callsTo("onRefreshSubscriptionResult").at(0).text)["subscriptionSnapshot"];
  EXPECT_EQ(snapshot["finalSequences"]["object"], 3);
  // Index 1 of the object list is the second message stored, a2, whose push to B was dropped.
  EXPECT_EQ(json::parse(snapshot["messages"].get<std::string>())["object"][1], messageText("userA", "app", "a2"));
}

TEST_F(FakeServerControls, AMatchingRuleAppliesToEveryPushWhoseTextContainsItsPattern) {
  joinBoth();
  // A matching rule searches each push text to B for the pattern and keeps applying, unlike an
  // nth-push rule.
  server_->addPushRule(PushRule::matching(PushAction::Drop, b_.pid, R"("pushType":"2")"));
  ASSERT_EQ(a_.clear("all", "all", "object", ""), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  ASSERT_EQ(a_.clear("all", "all", "object", ""), 0);
  ASSERT_TRUE(server_->drain());
  // Only the sync push reaches B, because both clear pushes contained the pattern. A has no rule,
  // so it gets all three pushes.
  EXPECT_EQ(sinkB_.pushes().size(), 1u);
  EXPECT_EQ(sinkA_.pushes().size(), 3u);
  // Once the rules are cleared, the next clear push reaches B again.
  server_->clearPushRules();
  ASSERT_EQ(a_.clear("all", "all", "object", ""), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_EQ(sinkB_.pushes().size(), 2u);
}

TEST_F(FakeServerControls, ADelayedResultWaitsForReleaseWhileOtherTrafficFlows) {
  joinAndKeepPid(*server_, b_, sinkB_);
  // Only A's join result is held back. The join itself takes effect, so A counts as a subscriber
  // for B's message.
  server_->delayNext(RequestKind::Join);
  ASSERT_EQ(a_.join(), 0);
  ASSERT_EQ(b_.sync(messageText("userB", "app", "b1")), 0);
  ASSERT_TRUE(server_->drain());
  EXPECT_TRUE(sinkA_.callsTo("onJoinResult").empty());
  EXPECT_EQ(sinkA_.pushes().size(), 1u);  // joined all the same
  // releaseDelayed returns how many held results it queued, here the one join result.
  EXPECT_EQ(server_->releaseDelayed(), 1u);
  ASSERT_TRUE(server_->drain());
  const auto calls = sinkA_.calls();
  ASSERT_EQ(calls.size(), 2u);
  // The released result arrives after the push it was held behind, still with the tag of the
  // original join.
  EXPECT_EQ(calls[1].slot, "onJoinResult");
  EXPECT_EQ(calls[1].tag, a_.tag());
}

TEST_F(FakeServerControls, InlineResultsArriveInsideTheRequestCallAndPushesStillQueue) {
  // With inline results on, the sink receives each request's result inside the request call
  // itself. Pushes still go through the dispatcher.
  server_->setInlineResults(true);
  std::atomic<bool> inCall{false};
  std::vector<std::pair<std::string, bool>> seen;  // written only by deliveries, read after drain
  std::mutex seenMutex;
  sinkA_.setHook([&](const SinkCallRecord& call) {
    std::lock_guard<std::mutex> lock(seenMutex);
    // An entry is true only if the call ran while a request was in progress and on the same thread
    // as the hook.
    seen.emplace_back(call.slot, inCall.load() && call.thread == std::this_thread::get_id());
  });
  inCall = true;
  ASSERT_EQ(a_.join(), 0);
  ASSERT_EQ(a_.sync(messageText("userA", "app", "a1")), 0);
  inCall = false;
  ASSERT_TRUE(server_->drain());
  std::lock_guard<std::mutex> lock(seenMutex);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("onJoinResult"), true));
  EXPECT_EQ(seen[1], std::make_pair(std::string("onSyncResult"), true));
  // The push arrives during drain, after inCall was reset, so only its slot is checked.
  EXPECT_EQ(seen[2].first, "onMessagePushRecv");
}

TEST_F(FakeServerControls, InjectedCallsReachTheSinkAsGivenNullPointersIncluded) {
  // A delivery with no tag hands the sink a null tag, which the recording sink records as
  // "<null>".
  Delivery nullTag;
  nullTag.slot = SinkSlot::JoinResult;
  nullTag.success = false;
  nullTag.text = "{}";
  Delivery longData;
  longData.slot = SinkSlot::DataRecv;
  longData.tag = "t";
  longData.text = "{}";
  // length is passed on as given, not worked out from text, so the sink sees 1000 beside a
  // two-character text.
  longData.length = 1000;
  Delivery nullPush;
  nullPush.slot = SinkSlot::MessagePushRecv;
  // Injected deliveries skip request handling and go straight to the endpoint's sink queue, in the
  // order they are injected.
  server_->inject(a_.channel, nullTag);
  server_->inject(a_.channel, longData);
  server_->inject(a_.channel, nullPush);
  ASSERT_TRUE(server_->drain());
  const auto calls = sinkA_.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].slot, "onJoinResult");
  EXPECT_EQ(calls[0].tag, "<null>");
  EXPECT_FALSE(calls[0].success);
  EXPECT_EQ(calls[1].length, 1000u);
  EXPECT_EQ(calls[2].slot, "onMessagePushRecv");
  EXPECT_EQ(calls[2].text, "<null>");
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
