// Sending records through the adaptor's event tracking, and the timer facility.
#include "StatsTestSupport.h"
#include "stats/DrawOverLimitStatsEvent.h"
#include "stats/KelvoStats.h"
#include "stats/OrvaneStatsEvent.h"
#include "stats/SessionTimeStatsEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

namespace kelvo {
namespace {

// One fixed instant for every record here; the expected text shows it both as "date" and inside
// the clock's "local:" calendar text.
constexpr uint64_t kNow = 1700000000123;

TEST(KelvoStatsTest, ARecordIsSentWithTheChannelIdFilledIn) {
    const test::FixedStatsClock clock(kNow);
    test::RecordingStatsSender sender;
    KelvoStats stats(clock);
    LeaveStatsEvent leave(2, 0);
    leave.startMs = 88000;
    leave.endMs = 89500;  // 1500 ms after the join

    stats.report("room-1", leave);  // no handler yet: dropped
    EXPECT_TRUE(sender.sent.empty());
    // A report dropped for want of a handler leaves the caller's record untouched, so its channel
    // id is still empty.
    EXPECT_EQ(leave.cid, "");

    stats.setSignalHandler(&sender);
    stats.report("room-1", leave);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].first, "room-1");
    // Keys come out in sorted order and the attribute is a JSON text nested as a string;
    // session_duraiton is endMs - startMs = 89500 - 88000 = 1500.
    EXPECT_EQ(sender.sent[0].second,
              R"({"cid":"room-1","code":0,"date":1700000000123,"desc":"","event":"kelvo_leave","formatDate":"local:1700000000123","kelvo_attr":"{\"session_duraiton\":1500}","module":"whiteboard","ver":"1.5.5+886.0"})");
}

TEST(KelvoStatsTest, ADrawLimitRecordWithABadExtraTextIsStillSent) {
    // Turns off debug output; the LineSink made next is registered separately and still receives
    // every line.
    LogMessage::LogToDebug(LS_NONE);
    test::LineSink lines;
    test::RecordingStatsSender sender;
    const test::FixedStatsClock clock(kNow);
    KelvoStats stats(clock);
    stats.setSignalHandler(&sender);
    DrawOverLimitStatsEvent record(1, 0, "limit");
    // The parse fails, so duration and pointnum stay 0 and one exception line is logged, yet
    // report still sends the record.
    record.fromJsonString("{not json");
    stats.report("c", record);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_NE(sender.sent[0].second.find(R"("kelvo_attr":"{\"duration\":0,\"pointnum\":0}")"), std::string::npos)
        << sender.sent[0].second;
    const std::vector<std::string> logged = lines.lines();
    // The sink exists before the KelvoStats is built, so the constructor's line is caught first
    // and the parse error second.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("KelvoStats::ctor"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("[SIGNAL] exception "), std::string::npos) << logged[1];
}

TEST(KelvoStatsTest, DrawingStatisticsAreSentOnlyWhenSomethingWasCounted) {
    test::RecordingStatsSender sender;
    const test::FixedStatsClock clock(kNow);
    KelvoStats stats(clock);
    stats.setSignalHandler(&sender);
    OrvaneDrawingStats nothing;
    nothing.drawCounts[4] = 0;
    // A drawing type whose count is zero counts as nothing, so the call answers false and sends
    // nothing.
    EXPECT_FALSE(stats.reportDrawingStats("c", 2, nothing));
    EXPECT_TRUE(sender.sent.empty());
    OrvaneDrawingStats drew;
    drew.drawCounts[4] = 2;
    EXPECT_TRUE(stats.reportDrawingStats("c", 2, drew));
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_NE(sender.sent[0].second.find(R"("event":"kelvo_orvane_stats")"), std::string::npos);
    // Type 4 is written as "path"; cnt is the sum over all drawing types, here just 2.
    EXPECT_NE(sender.sent[0].second.find(R"({\"shape_obj_draw\":{\"cnt\":2,\"path\":2}})"), std::string::npos)
        << sender.sent[0].second;
}

TEST(KelvoStatsTest, TimersDoNothingUntilStarted) {
    KelvoStats stats;
    bool called = false;
    // Before start() a timer is not registered: timerCount stays 0, and stopTimer and stop() on
    // this object return without running the callback.
    stats.startTimer("timer_id_orvane_stats", 1, [&called] { called = true; });
    EXPECT_EQ(stats.timerCount(), 0u);
    stats.stopTimer("timer_id_orvane_stats");
    stats.stop();
    EXPECT_FALSE(called);
}

TEST(KelvoStatsTest, StartedTimersRepeatAndMayStopThemselvesAndTeardownWaits) {
    auto stats = std::make_unique<KelvoStats>();
    stats->start();
    std::latch repeated(3);
    std::atomic<int> ticks{0};
    stats->startTimer("repeat", 1, [&] {
        // Only the first three ticks count the latch down, because counting a latch below zero is
        // undefined; later ticks just increment.
        if (ticks.fetch_add(1) < 3) repeated.count_down();
    });
    // A second timer under an existing name is not added, so this callback must never run.
    stats->startTimer("repeat", 1, [] { ADD_FAILURE() << "a second timer of the same name"; });
    std::promise<void> stoppedItself;
    std::atomic<int> selfTicks{0};
    stats->startTimer("once", 1, [&] {
        // Calls back in from the statistics thread.
        if (selfTicks.fetch_add(1) == 0) {
            // The fetch_add guard makes the stop and set_value happen once; setting a promise
            // twice throws.
            stats->stopTimer("once");
            stoppedItself.set_value();
        }
    });
    repeated.wait();
    stoppedItself.get_future().wait();
    EXPECT_EQ(selfTicks.load(), 1);
    // Only "repeat" is still registered after "once" removed itself.
    EXPECT_EQ(stats->timerCount(), 1u);
    // Destroyed while "repeat" is still scheduled.
    stats.reset();
    // reset ran the destructor while "repeat" was scheduled; ticks can only have grown past the
    // three ticks the latch counted.
    const int after = ticks.load();
    EXPECT_GE(after, 3);
}

}  // namespace
}  // namespace kelvo
