// Two whole engines on the relay: what one writes reaches the other's controller only while
// joined, a clear of the board reaches the other's sink, and an observer sees the whole stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tests/EngineParticipant.h"

namespace {

using enginetest::EngineParticipant;
using enginetest::EngineRelay;

// relay is declared before a and b, so it is built before they are bound to its two participants.
class EngineRelayTest : public ::testing::Test {
protected:
    EngineRelay relay{2};
    EngineParticipant& a = relay.at(0);
    EngineParticipant& b = relay.at(1);
};

// settle delivers the pending messages. Every message goes to every participant, the writer
// included, so both engines count the same number of received messages.
TEST_F(EngineRelayTest, AMessageWrittenWhileJoinedReachesTheOtherController) {
    const OvShapeID id = a.drawRect(10, 20);
    relay.settle();
    EXPECT_TRUE(b.holds(id));
    EXPECT_TRUE(a.holds(id));
    ASSERT_FALSE(a.sink().named("onSendData(").empty());
    EXPECT_GT(a.engine().sendBytes(), 0u);
    EXPECT_GT(b.engine().recvBytes(), 0u);
    EXPECT_EQ(b.engine().recvMsgCnt(), a.engine().recvMsgCnt()) << "everyone receives everything";
}

// After leaving the board and draining the loop, a drawing stays local: nothing is sent and the
// relay delivers nothing.
TEST_F(EngineRelayTest, AMessageWrittenWhileIdleNeverReachesTheSink) {
    ASSERT_EQ(a.engine().onWhiteboardLeft(0), 0);
    ASSERT_EQ(a.drain(), 0);
    const OvShapeID id = a.drawRect(10, 20);
    relay.settle();
    EXPECT_TRUE(a.holds(id)) << "drawn locally";
    EXPECT_FALSE(b.holds(id));
    EXPECT_TRUE(a.sink().named("onSendData(").empty());
    EXPECT_EQ(a.engine().sendBytes(), 0u);
    EXPECT_EQ(relay.delivered(), 0u);
}

TEST_F(EngineRelayTest, AClearOfTheBoardReachesTheOtherSinkForObjects) {
    const OvShapeID mine = a.drawRect(10, 20);
    const OvShapeID theirs = b.drawRect(50, 60);
    relay.settle();
    ASSERT_TRUE(b.holds(mine));
    ASSERT_TRUE(a.holds(theirs));
    // The clear is made as admin; afterwards neither engine holds either shape.
    a.controller().setUserRole(kOrvaneRoleAdmin);
    ASSERT_EQ(a.engine().clearWhiteBoard(true, kOrvaneClearAll), 0);
    relay.settle();
    EXPECT_FALSE(b.holds(mine));
    EXPECT_FALSE(b.holds(theirs));
    EXPECT_FALSE(a.holds(mine));
    const auto cleared = b.sink().named("onWhiteboardCleared(");
    ASSERT_EQ(cleared.size(), 1u);
    // The other engine reports the clear on its work thread, whose name is cut to 15 characters.
    EXPECT_EQ(cleared[0].thread, std::string("OrvaneWbEngine Work Thread").substr(0, 15));
    EXPECT_EQ(a.sink().named("onSendClearReq(").size(), 1u);
}

// With nothing drawn, the sink gets a clear request with no shape ids followed at once by
// onWhiteboardCleared(0,0), and the relay carries nothing.
TEST_F(EngineRelayTest, AClearThatSelectsNothingSendsNothing) {
    a.controller().setUserRole(kOrvaneRoleAdmin);
    ASSERT_EQ(a.engine().clearWhiteBoard(true, kOrvaneClearAll), 0);
    relay.settle();
    // The request names no shape, so the service has nothing to answer with.
    EXPECT_EQ(a.sink().texts(), (std::vector<std::string>{"onSendClearReq(3,0,object,)", "onWhiteboardCleared(0,0)"}));
    EXPECT_EQ(relay.delivered(), 0u);
    EXPECT_TRUE(b.sink().named("onWhiteboardCleared(").empty());
}

// True when any text contains part anywhere in it.
bool mentions(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// Setting the observer while joined first replays the whole board and gives one vision message.
// After that, the observer sees exactly the messages B receives plus those B sends.
TEST_F(EngineRelayTest, AnObserverSetWhileJoinedSeesTheBoardTheReceivedAndTheSentMessages) {
    const OvShapeID before = a.drawRect(10, 20);
    relay.settle();
    RecordingDataObserver observer;
    ASSERT_EQ(b.engine().setDataObserver(&observer), 0);
    ASSERT_EQ(b.drain(), 0);
    const auto replay = observer.data();
    EXPECT_TRUE(mentions(replay, before.id)) << "the whole board is replayed";
    EXPECT_EQ(observer.vision().size(), 1u) << "opaque and joined";

    const uint32_t receivedBefore = b.engine().recvMsgCnt();
    const size_t sentBefore = b.sink().named("onSendData(").size();
    const OvShapeID received = a.drawRect(30, 40);
    const OvShapeID sent = b.drawRect(70, 80);
    relay.settle();
    const auto all = observer.data();
    // Skips the replayed messages, counted at the time of the first snapshot.
    const std::vector<std::string> later(all.begin() + static_cast<long>(replay.size()), all.end());
    const size_t receivedSince = b.engine().recvMsgCnt() - receivedBefore;
    const size_t sentSince = b.sink().named("onSendData(").size() - sentBefore;
    ASSERT_GE(receivedSince, 2u) << "A's message and the echo of B's own";
    ASSERT_GE(sentSince, 1u);
    // Every message B received and every message B sent (all of send type 0), nothing else.
    EXPECT_EQ(later.size(), receivedSince + sentSince);
    EXPECT_TRUE(mentions(later, received.id));
    EXPECT_TRUE(mentions(later, sent.id));
    // Detaching the observer and then draining ensures no queued task calls the observer after it
    // goes out of scope.
    ASSERT_EQ(b.engine().setDataObserver(nullptr), 0);
    ASSERT_EQ(b.drain(), 0);
}

}  // namespace
