#include "messages/OrvaneOperationClock.h"

#include <gtest/gtest.h>

#include <memory>

#include "messages/MessageLimits.h"

namespace {

using namespace orvane;

struct Clocks {
    std::shared_ptr<int64_t> wall = std::make_shared<int64_t>(1000000);
    std::shared_ptr<int64_t> steady = std::make_shared<int64_t>(777);
    OrvaneOperationClock clock{[w = wall] { return *w; }, [s = steady] { return *s; }};
};

const OvShapeID kShape{{"u1", "a1"}, "70000"};
const OvShapeID kOther{{"u2", "a1"}, "70000"};

TEST(OperationClockTest, WallAtStartPlusWholeSteadyMilliseconds) {
    Clocks c;
    EXPECT_EQ(c.clock.now(), 1000000u);
    *c.steady += 2'999'999;  // 2.999999 ms: whole milliseconds only
    EXPECT_EQ(c.clock.now(), 1000002u);
    // The wall clock is read at start only: setting it back later changes nothing.
    *c.wall = 5;
    *c.steady += 1'000'000;
    EXPECT_EQ(c.clock.now(), 1000003u);
    // Initialising again takes both readings anew.
    c.clock.initialize();
    EXPECT_EQ(c.clock.now(), 5u);
}

TEST(OperationClockTest, TimesPerIdentityNeverRepeatOrGoBack) {
    Clocks c;
    EXPECT_EQ(c.clock.stamp(kShape), 1000000u);
    EXPECT_EQ(c.clock.stamp(kShape), 1000001u);  // same millisecond: pushed one past
    EXPECT_EQ(c.clock.stamp(kOther), 1000000u);  // identities are independent
    *c.steady += 10'000'000;
    EXPECT_EQ(c.clock.stamp(kShape), 1000010u);  // the clock caught up: plain time again
}

TEST(OperationClockTest, AcceptedTimesPushALaggingClockForward) {
    // A peer whose clock runs an hour ahead edited our shape; our edit of it must still be newer.
    Clocks c;
    c.clock.observe(kShape, 1000000 + 3600000);
    EXPECT_EQ(c.clock.stamp(kShape), 1000000u + 3600000u + 1u);
    EXPECT_EQ(c.clock.stamp(kShape), 1000000u + 3600000u + 2u);
    // An older accepted time never pulls it back; zero (no time) is ignored.
    c.clock.observe(kShape, 5);
    c.clock.observe(kShape, 0);
    EXPECT_EQ(c.clock.stamp(kShape), 1000000u + 3600000u + 3u);
    // Absurd times are not taken over.
    c.clock.observe(kOther, kMaxOperationTime + 1);
    EXPECT_EQ(c.clock.latest(kOther), 0u);
    EXPECT_EQ(c.clock.stamp(kOther), 1000000u);
}

TEST(OperationClockTest, StampsNeverGoBeyondTheCeilingTheReaderAccepts) {
    // Whatever the clock saw or reads, it writes no time the reader would refuse.
    struct Row {
        const char* name;
        int64_t wall;
        uint64_t observed;   // accepted from a peer before the edits; 0 none
        uint64_t first;      // the next two stamps
        uint64_t second;
    };
    const Row rows[] = {
        {"a peer one below the ceiling", 1000000, kMaxOperationTime - 1, kMaxOperationTime, kMaxOperationTime},
        {"a peer at the ceiling", 1000000, kMaxOperationTime, kMaxOperationTime, kMaxOperationTime},
        {"a peer beyond the ceiling is not adopted", 1000000, kMaxOperationTime + 1, 1000000, 1000001},
        {"a wall clock beyond the ceiling", static_cast<int64_t>(kMaxOperationTime) + 5, 0, kMaxOperationTime,
         kMaxOperationTime},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clocks c;
        *c.wall = row.wall;
        c.clock.initialize();
        if (row.observed != 0) c.clock.observe(kShape, row.observed);
        EXPECT_EQ(c.clock.stamp(kShape), row.first);
        EXPECT_EQ(c.clock.stamp(kShape), row.second);
        EXPECT_LE(c.clock.latest(kShape), kMaxOperationTime);
    }
}

}  // namespace

TEST(OperationClockTest, RememberedIdentitiesAreCappedOldestFirst) {
    EXPECT_GE(OrvaneOperationClock::kMaxIdentities, 10000u);
    Clocks c;
    c.clock.setCapacity(3);
    auto id = [](int i) { return OvShapeID{{"u", "a"}, "m" + std::to_string(i)}; };
    c.clock.observe(id(0), 5000000);
    c.clock.stamp(id(1));
    c.clock.observe(id(2), 6000000);
    // Updating a remembered identity does not make room or change the order.
    c.clock.observe(id(0), 7000000);
    EXPECT_EQ(c.clock.size(), 3u);
    c.clock.observe(id(3), 8000000);
    EXPECT_EQ(c.clock.size(), 3u);
    EXPECT_EQ(c.clock.latest(id(0)), 0u);  // remembered first, forgotten first
    EXPECT_EQ(c.clock.latest(id(2)), 6000000u);
    EXPECT_EQ(c.clock.latest(id(3)), 8000000u);
    // A forgotten identity starts again from the clock.
    EXPECT_EQ(c.clock.stamp(id(0)), 1000000u);
    EXPECT_EQ(c.clock.latest(id(1)), 0u);
    EXPECT_EQ(c.clock.written(id(1)), 0u);  // its written time goes with it
}

namespace {

TEST(OperationClockTest, WrittenTimesExcludeAcceptedOnes) {
    Clocks c;
    c.clock.observe(kShape, 2000000);
    EXPECT_EQ(c.clock.written(kShape), 0u);  // accepted from a peer, not written here
    EXPECT_EQ(c.clock.stamp(kShape), 2000001u);
    EXPECT_EQ(c.clock.written(kShape), 2000001u);
    c.clock.observe(kShape, 3000000);
    EXPECT_EQ(c.clock.written(kShape), 2000001u);
    EXPECT_EQ(c.clock.written(kOther), 0u);
}

TEST(OperationClockTest, ReplacedSourcesTakeNewStartReadings) {
    Clocks c;
    int64_t wall = 42;
    int64_t steady = 5'000'000;
    c.clock.setSources([&wall] { return wall; }, [&steady] { return steady; });
    EXPECT_EQ(c.clock.now(), 42u);
    steady += 3'000'000;
    EXPECT_EQ(c.clock.now(), 45u);
    *c.wall = 9;  // the replaced clocks are no longer read
    EXPECT_EQ(c.clock.now(), 45u);
}

}  // namespace
