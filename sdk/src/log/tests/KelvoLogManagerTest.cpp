// ConfigLogging: which files it starts, keeps or leaves alone, and which lines reach them.
#include "LogManagerTestSupport.h"

#include <cstdint>

namespace kelvo {
namespace {

using test::Exists;
using test::Log;
using test::NamesIn;

class KelvoLogManagerTest : public test::LogManagerFixture {};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A budget of 0 still opens the files: only kelvo_0.log exists, with mode 0600, and the
// configuration line is the last text written to it.
TEST_F(KelvoLogManagerTest, SizeZeroWritesTheConfigLineIntoTheFirstFile) {
    manager_->ConfigLogging(2, dir_.dir().c_str(), 0);
    const std::string text = LogFile("kelvo_0.log");
    EXPECT_TRUE(text.ends_with("ConfigLogging, level: 2, dir: " + dir_.dir() + ", max_log_size:0\n")) << text;
    EXPECT_EQ(NamesIn(dir_.dir()), (std::set<std::string>{"kelvo_0.log"}));
    EXPECT_EQ(test::PermissionBits(dir_.path("kelvo_0.log")), mode_t{0600});
    // Level 2 sets debug output to LS_INFO, just as level 3 gives LS_WARNING below.
    EXPECT_EQ(LogMessage::GetLogToDebug(), LS_INFO);
}

TEST_F(KelvoLogManagerTest, ALevelOnlyCallKeepsTheFilesAndFiltersBelowTheNewLevel) {
    // A null and an empty directory must both act as a level-only call; each pass first points
    // logging at dir_ again.
    for (const char* keep : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(keep == nullptr ? "null" : "empty");
        manager_->ConfigLogging(2, dir_.dir().c_str(), 0);
        Log(LS_INFO, "written before");
        manager_->ConfigLogging(3, keep, 0);
        Log(LS_INFO, "info after");
        Log(LS_WARNING, "warning after");
        const std::string text = LogFile("kelvo_0.log");
        EXPECT_TRUE(Contains(text, "written before")) << text;
        // LS_INFO is now below the level, so this line must be filtered out while the earlier one
        // stays.
        EXPECT_FALSE(Contains(text, "info after")) << text;
        EXPECT_TRUE(Contains(text, "warning after")) << text;
        EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_WARNING);
        EXPECT_EQ(LogMessage::GetLogToDebug(), LS_WARNING);
    }
}

TEST_F(KelvoLogManagerTest, ANewBudgetOrDirectoryStartsTheFilesAfresh) {
    test::TempDir other;
    manager_->ConfigLogging(2, dir_.dir().c_str(), 0);
    Log(LS_INFO, "first run");
    // The null directory keeps dir_, but the changed budget starts its files afresh, so the first
    // run's line is gone.
    manager_->ConfigLogging(2, nullptr, 1024 * 1024);
    EXPECT_FALSE(Contains(LogFile("kelvo_0.log"), "first run"));
    Log(LS_INFO, "second run");
    // Moving to another directory must leave dir_'s files as they were and send new lines only to
    // the new one.
    manager_->ConfigLogging(2, other.dir().c_str(), 0);
    Log(LS_INFO, "third run");
    EXPECT_TRUE(Contains(LogFile("kelvo_0.log"), "second run")) << "the old directory is left as it was";
    EXPECT_FALSE(Contains(LogFile("kelvo_0.log"), "third run"));
    EXPECT_TRUE(Contains(test::ReadWholeFile(other.path("kelvo_0.log")), "third run"));
}

// Level 6 maps to LS_NONE; with no directory, no sink is added, and not even LS_FATAL stays
// loggable.
TEST_F(KelvoLogManagerTest, LevelSixWithoutADirectoryWritesNoFileAndSilencesEverything) {
    manager_->ConfigLogging(6, nullptr, 0);
    EXPECT_EQ(LogMessage::GetLogToDebug(), LS_NONE);
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_NONE) << "no sink is registered";
    EXPECT_FALSE(LogMessage::Loggable(LS_FATAL));
    EXPECT_TRUE(NamesIn(dir_.dir()).empty());
}

// A host file in the log directory must survive a new directory, a level-only call, a budget
// change and the same directory with a trailing slash.
TEST_F(KelvoLogManagerTest, TheHostsOwnFilesSurviveEveryCall) {
    test::WriteWholeFile(dir_.path("kelvo_settings.json"), "{\"a\":1}");
    manager_->ConfigLogging(1, dir_.dir().c_str(), 256 * 1024);
    manager_->ConfigLogging(2, nullptr, 0);
    manager_->ConfigLogging(2, nullptr, 512 * 1024);
    manager_->ConfigLogging(2, (dir_.dir() + "/").c_str(), 0);
    EXPECT_EQ(LogFile("kelvo_settings.json"), "{\"a\":1}");
}

struct BudgetCase {
    uint64_t budget;
    const char* warning;  // empty when the budget is used as given
};

TEST_F(KelvoLogManagerTest, TinyAndHugeBudgetsAreBroughtIntoRangeWithAWarning) {
    // Budgets below 65536 are raised to it and those above 1 GiB are lowered to it, each with a
    // warning in the first file; 65536 itself passes without one.
    const BudgetCase cases[] = {
        {1, "max_log_size 1 is outside the range 65536..1073741824, using 65536"},
        {3, "max_log_size 3 is outside the range 65536..1073741824, using 65536"},
        {4, "max_log_size 4 is outside the range 65536..1073741824, using 65536"},
        {65535, "max_log_size 65535 is outside the range 65536..1073741824, using 65536"},
        {65536, ""},
        {uint64_t{1} << 40, "max_log_size 1099511627776 is outside the range 65536..1073741824, using 1073741824"},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.budget);
        test::TempDir dir;
        manager_->ConfigLogging(1, dir.dir().c_str(), c.budget);
        // The clamped 1 GiB layout has 513 files (1073741824 >> 21 is 512, plus one), and its file
        // names then carry three-digit indexes.
        const std::string first = test::ReadWholeFile(dir.path(c.budget > 0x40000000 ? "kelvo_000.log" : "kelvo_0.log"));
        if (*c.warning != '\0') {
            EXPECT_TRUE(Contains(first, std::string("[W]")) && Contains(first, c.warning)) << first;
        } else {
            EXPECT_FALSE(Contains(first, "outside the range")) << first;
        }
        // 300 lines of 1000 bytes are far more than 64 KiB, so the files have gone round.
        if (c.budget < 65536) {
            // The files go round within the 64 KiB layout: three files, 64 KiB at most.
            const std::string line(1000, 'y');
            for (int i = 0; i < 300; ++i) Log(LS_INFO, line);
            EXPECT_EQ(NamesIn(dir.dir()), (std::set<std::string>{"kelvo_0.log", "kelvo_1.log", "kelvo_2.log"}));
            size_t total = 0;
            for (const std::string& name : NamesIn(dir.dir())) total += test::FileSize(dir.path(name));
            EXPECT_LE(total, 65536u);
            // The 64 KiB layout gives the first file 32 KiB and each of the other two 16 KiB, and
            // the kept first file is full.
            EXPECT_EQ(test::FileSize(dir.path("kelvo_2.log")), 32768u) << "the oldest half is kept";
        }
    }
}

// Levels are clamped to 0..6 with a message on stderr: 9 becomes 6, meaning LS_NONE, and -1
// becomes 0, meaning LS_VERBOSE.
TEST_F(KelvoLogManagerTest, ALevelOutsideTheRangeIsReportedAndBroughtInside) {
    const struct {
        int level;
        LoggingSeverity used;
    } cases[] = {{9, LS_NONE}, {-1, LS_VERBOSE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        testing::internal::CaptureStderr();
        manager_->ConfigLogging(c.level, nullptr, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Contains(err, "ConfigLogging, level " + std::to_string(c.level) + " is outside 0..6, using " +
                                      std::to_string(c.used)))
            << err;
        EXPECT_EQ(LogMessage::GetLogToDebug(), c.used);
    }
}

// A regular file given as the directory makes opening kelvo_0.log under it fail.
TEST_F(KelvoLogManagerTest, AnUnusableDirectoryLeavesNoSinkAndWarns) {
    test::WriteWholeFile(dir_.path("plain-file"), "host data");
    const std::string bad = dir_.path("plain-file");
    testing::internal::CaptureStderr();
    manager_->ConfigLogging(2, bad.c_str(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // One message reports the stream's failed open with its errno, and the next reports the sink's
    // failed Init.
    EXPECT_TRUE(Contains(err, "Failed to open: " + bad + "/kelvo_0.log Error: 20\n")) << err;
    EXPECT_TRUE(Contains(err, "Failed to init logSink[SessionFileRotatingLogSink] for path " + bad)) << err;
    // No sink is left registered, and the file given as the directory keeps its contents.
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_NONE);
    EXPECT_EQ(LogFile("plain-file"), "host data");
    // The next call with a usable directory tries again.
    manager_->ConfigLogging(2, dir_.dir().c_str(), 0);
    EXPECT_TRUE(Exists(dir_.path("kelvo_0.log")));
}

}  // namespace
}  // namespace kelvo
