// The process-wide ConfigLogging that the SDK's configKelvoLog forwards to. It changes the
// process-wide manager, so these tests have an executable of their own.
#include "LogManagerTestSupport.h"

namespace kelvo {
namespace {

TEST(ConfigLoggingTest, QuarterMiBBudgetGivesThreePrivateFilesKeepingTheOldestHalf) {
    test::TempDir dir;
    test::WriteWholeFile(dir.path("kelvo_settings.json"), "host");
    ConfigLogging(1, dir.dir().c_str(), 256 * 1024);
    const std::string line(500, 'z');
    for (int i = 0; i < 1200; ++i) test::Log(LS_DEBUG, line);
    ConfigLogging(6, nullptr, 0);  // level only: the files stay

    EXPECT_EQ(test::NamesIn(dir.dir()),
              (std::set<std::string>{"kelvo_0.log", "kelvo_1.log", "kelvo_2.log", "kelvo_settings.json"}));
    size_t total = 0;
    for (const char* name : {"kelvo_0.log", "kelvo_1.log", "kelvo_2.log"}) {
        total += test::FileSize(dir.path(name));
        EXPECT_EQ(test::PermissionBits(dir.path(name)), mode_t{0600}) << name;
    }
    EXPECT_LE(total, 256u * 1024);
    const std::string oldest = test::ReadWholeFile(dir.path("kelvo_2.log"));
    EXPECT_EQ(oldest.size(), 128u * 1024);
    EXPECT_NE(oldest.find("ConfigLogging, level: 1, dir: " + dir.dir() + ", max_log_size:262144"), std::string::npos);
    EXPECT_EQ(test::ReadWholeFile(dir.path("kelvo_settings.json")), "host");
}

TEST(ConfigLoggingTest, ABudgetOfOneByteFinishesAndLogs) {
    test::TempDir dir;
    ConfigLogging(1, dir.dir().c_str(), 1);
    test::Log(LS_INFO, "still logging");
    ConfigLogging(6, nullptr, 0);
    EXPECT_NE(test::ReadWholeFile(dir.path("kelvo_0.log")).find("still logging"), std::string::npos);
}

}  // namespace
}  // namespace kelvo
