// Budget -> number of files, first and later file limits, and the names of the files.
#include "LogFileTestSupport.h"
#include "log/SessionLogRotatingStream.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

// The expected layout for one budget: the file count, the limit of kelvo_0 and of each later file,
// and the first and last file names.
struct LayoutCase {
    size_t budget;
    size_t files;
    size_t firstLimit;
    size_t laterLimit;
    const char* firstName;
    const char* lastName;
};

constexpr size_t kMiB = 1024 * 1024;

TEST(RotationLayoutTest, BudgetGivesFilesLimitsAndNames) {
    // 6 MiB gives 3 MiB + 3 × 1 MiB over 4 files, while at 6 MiB - 1 the limits are half and a
    // quarter of the budget over 3 files. 40 MiB needs 21 files, so indices take two digits
    // (kelvo_00 to kelvo_20). 2^40 takes the 1 GiB layout: 512 MiB + 512 × 1 MiB over 513 files,
    // with three digits.
    const LayoutCase cases[] = {
        {6 * kMiB - 1, 3, (6 * kMiB - 1) >> 1, (6 * kMiB - 1) >> 2, "kelvo_0.log", "kelvo_2.log"},
        {6 * kMiB, 4, 3 * kMiB, kMiB, "kelvo_0.log", "kelvo_3.log"},
        {10 * kMiB, 6, 5 * kMiB, kMiB, "kelvo_0.log", "kelvo_5.log"},
        {40 * kMiB, 21, 20 * kMiB, kMiB, "kelvo_00.log", "kelvo_20.log"},
        // Budgets below 64 KiB take the 64 KiB layout, above 1 GiB the 1 GiB one.
        {1, 3, 32 * 1024, 16 * 1024, "kelvo_0.log", "kelvo_2.log"},
        {3, 3, 32 * 1024, 16 * 1024, "kelvo_0.log", "kelvo_2.log"},
        {65535, 3, 32 * 1024, 16 * 1024, "kelvo_0.log", "kelvo_2.log"},
        {size_t{1} << 40, 513, 512 * kMiB, kMiB, "kelvo_000.log", "kelvo_512.log"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.budget);
        SessionLogRotatingStream stream("/var/log/app", "kelvo", c.budget);
        EXPECT_EQ(stream.Layout().fileCount, c.files);
        EXPECT_EQ(stream.Layout().firstLimit, c.firstLimit);
        EXPECT_EQ(stream.Layout().laterLimit, c.laterLimit);
        // Before any rotation the limit in force is the first file's.
        EXPECT_EQ(stream.CurrentFileLimit(), c.firstLimit);
        ASSERT_EQ(stream.FileCount(), c.files);
        EXPECT_EQ(stream.FileName(0), std::string("/var/log/app/") + c.firstName);
        EXPECT_EQ(stream.FileName(c.files - 1), std::string("/var/log/app/") + c.lastName);
    }
}

// The constructor without a prefix lays out and names the files as the log manager's "kelvo" does.
TEST(RotationLayoutTest, TheDefaultPrefixIsTheLogManagersPrefix) {
    // A budget of 1 covers the clamped layout, and 40 MiB covers the two-digit names.
    for (size_t budget : {size_t{1}, 6 * kMiB - 1, 10 * kMiB, 40 * kMiB}) {
        SCOPED_TRACE(budget);
        SessionLogRotatingStream named("/var/log/app", "kelvo", budget);
        SessionLogRotatingStream unnamed("/var/log/app", budget);
        EXPECT_EQ(unnamed.Layout().fileCount, named.Layout().fileCount);
        EXPECT_EQ(unnamed.Layout().firstLimit, named.Layout().firstLimit);
        EXPECT_EQ(unnamed.Layout().laterLimit, named.Layout().laterLimit);
        EXPECT_EQ(unnamed.CurrentFileLimit(), named.CurrentFileLimit());
        ASSERT_EQ(unnamed.FileCount(), named.FileCount());
        for (size_t i = 0; i < named.FileCount(); ++i) {
            EXPECT_EQ(unnamed.FileName(i), named.FileName(i));
        }
    }
}

TEST(RotationLayoutTest, TenMiBNamesEveryIndexOnce) {
    // A directory ending in a slash gets no second one, giving "logs/kelvo_0.log"; 10 MiB is 5 MiB
    // plus five files of 1 MiB.
    SessionLogRotatingStream stream("logs/", "kelvo", 10 * kMiB);
    ASSERT_EQ(stream.FileCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(stream.FileName(i), "logs/kelvo_" + std::to_string(i) + ".log");
    }
}

}  // namespace
}  // namespace kelvo
