// Statistics behaviour that depends on process-wide state (the gray switch "tavrix", the time
// zone); an executable of its own so no other test sees the change.
#include "StatsTestSupport.h"
#include "foundation/OrvaneConfig.h"
#include "stats/StatsEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kelvo {
namespace {

TEST(StatsProcessTest, RoomStatsCategoryOnlyWithTheGraySwitch) {
    const test::FixedStatsClock clock(42);
    StatsEvent record(12, 2, 0);
    record.cid = "c";
    EXPECT_EQ(record.toJsonString(clock),
              R"({"cid":"c","code":0,"date":42,"desc":"","event":"kelvo_rendermac_opengl_fbo_failed","formatDate":"local:42","module":"whiteboard","ver":"1.5.5+886.0"})");
    OrvaneConfig::GetInstance()->UpdateBoolValue("tavrix", true);
    EXPECT_EQ(record.toJsonString(clock),
              R"({"cid":"c","code":0,"date":42,"desc":"","event":"kelvo_rendermac_opengl_fbo_failed","formatDate":"local:42","logCatgory":"room_stats","module":"whiteboard","ver":"1.5.5+886.0"})");
    OrvaneConfig::GetInstance()->UpdateBoolValue("tavrix", false);
    EXPECT_EQ(record.toJsonString(clock).find("logCatgory"), std::string::npos);
}

TEST(StatsProcessTest, SystemClockWritesTheLocalCalendarTime) {
    ::setenv("TZ", "UTC-2", 1);  // two hours east of UTC
    ::tzset();
    EXPECT_EQ(StatsClock::System().LocalDate(86400000ull + 3723999), "1970-01-02 03:02:03");
    const uint64_t before = static_cast<uint64_t>(std::time(nullptr)) * 1000;
    const uint64_t now = StatsClock::System().NowMs();
    EXPECT_GE(now + 1000, before);
}

}  // namespace
}  // namespace kelvo
