/*
 * Checks the platform helpers of the foundation library against tables of inputs and against
 * readings of the clocks, the kernel and the file system taken on either side of each call. Each
 * test builds its own inputs. The date test uses matchesShape to check the layout of time stamps
 * whose digits change from run to run, and the directory test creates its own trees under the
 * temporary directory and removes them.
 */
#include "TextShape.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemUtils.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace orvane;

TEST(SystemUtilsTest, IsLocalUrl) {
    struct Case {
        std::string url;
        bool local;
    };
    const Case cases[] = {
        {"/data/storage/el2/base/cache/a.png", true},
        {"https://example.com/a.png", false},
        {"HTTPS://EXAMPLE.COM/A.PNG", false},
        {"http://x", false},
        {"HtTp://x", false},
        {"ftp://example.com/a.png", true},
        {"file:///data/a.png", true},
        {"h://ab", true},
        {"htt://", true},
        {"", true},
        {"httpfoo", true},         // no "://"
        {"http://", false},
        {"https://", false},
        {"htt://x", true},         // a web address needs the whole scheme
        {"httpx://host/a.png", true},
        {"/tmp/a?u=http://x", true},
        {"http:/x/a.png", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isLocalUrl(c.url), c.local) << c.url;
    }
}

TEST(SystemUtilsTest, Trim) {
    struct Case {
        std::string text;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {"xx", "", ""},
        {"axx", "axx", "a"},
        {"xxa", "a", "xxa"},
        {"xaxbx", "axbx", "xaxb"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string left = c.text;
        std::string right = c.text;
        // Both trims work in place and return the string they were given, which the address
        // comparison checks. Only the run of x at the chosen end is removed, so "xaxbx" keeps its
        // inner x characters.
        EXPECT_EQ(&trim_left(left, 'x'), &left);
        EXPECT_EQ(left, c.left) << c.text;
        EXPECT_EQ(&trim_right(right, 'x'), &right);
        EXPECT_EQ(right, c.right) << c.text;
    }
}

TEST(SystemUtilsTest, PixelUnitsAndPlatformDefaults) {
    // The conversion scales by 160 over the density: 320 px at density 320 is 320 * 160 / 320 =
    // 160 vp, and 160 vp at density 480 is 160 * 480 / 160 = 480 px.
    EXPECT_FLOAT_EQ(px2vp(320, 320), 160);
    EXPECT_FLOAT_EQ(vp2px(160, 480), 480);
    EXPECT_FLOAT_EQ(px2vp(100, 480), 100.0f * 160 / 480);
    // In this build the device model and font path lookups give empty text, and setting a font
    // path gives -7.
    EXPECT_EQ(getDeviceModel(), "");
    EXPECT_EQ(getFontFilePath("NotoSansCJK-Regular.ttc"), "");
    EXPECT_EQ(setFontFilePath("/system/fonts/"), -7);
}

TEST(SystemUtilsTest, FilenameFromPath) {
    const char* plain = "name.cpp";
    // A name without separators comes back as the same pointer, not a copy. Otherwise the result
    // points just past the last slash or backslash, whichever comes later, so a trailing separator
    // gives an empty name and null gives null.
    EXPECT_EQ(FilenameFromPath(plain), plain);
    EXPECT_STREQ(FilenameFromPath("/a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(FilenameFromPath("a\\b/c.cpp"), "c.cpp");
    EXPECT_STREQ(FilenameFromPath("a/b\\c.cpp"), "c.cpp");
    EXPECT_STREQ(FilenameFromPath("dir/"), "");
    EXPECT_EQ(FilenameFromPath(nullptr), nullptr);
}

TEST(SystemUtilsTest, DateTimeStrings) {
    const std::string utc = getDateTimeString(true);
    EXPECT_TRUE(matchesShape(utc, "####-##-##T##:##:##.###Z")) << utc;
    const std::string local = getDateTimeString(false);
    // Local time carries a signed four-digit offset after the milliseconds: 19 characters of date
    // and time, 4 of milliseconds, the sign at index 23 and 4 offset digits make 28. The shape
    // check drops the sign.
    ASSERT_EQ(local.size(), 28u) << local;
    EXPECT_TRUE(local[23] == '+' || local[23] == '-') << local;
    EXPECT_TRUE(matchesShape(local.substr(0, 23) + local.substr(24), "####-##-##T##:##:##.#######")) << local;

    // The UTC text names the current second: it lies between two readings of the clock it is
    // made from. std::time() is no such reading: it returns the coarse second of the last timer
    // tick, which can still be the previous second just after the precise clock has moved on.
    const auto second = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    const std::time_t before = second();
    const std::string now = getDateTimeString(true);
    const std::time_t after = second();
    std::tm parts{};
    // Only the whole seconds are parsed, and timegm reads them as UTC, so the milliseconds and the
    // Z play no part in the comparison.
    ASSERT_NE(strptime(now.c_str(), "%Y-%m-%dT%H:%M:%S", &parts), nullptr);
    const std::time_t parsed = timegm(&parts);
    EXPECT_LE(before, parsed);
    EXPECT_LE(parsed, after);
}

TEST(SystemUtilsTest, TickCountFollowsTheMonotonicClock) {
    auto monotonicMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
    };
    // The tick is expected between two CLOCK_MONOTONIC readings taken right before and after it,
    // each cut down to whole milliseconds in the same way.
    const uint64_t before = monotonicMs();
    const uint64_t tick = getTickCountMS();
    const uint64_t after = monotonicMs();
    EXPECT_LE(before, tick);
    EXPECT_LE(tick, after);
}

TEST(SystemUtilsTest, ThreadNameIsCutTo15Bytes) {
    std::string name;
    int result = -1;
    // The name is set on a worker thread so the test runner's own thread keeps its name. The
    // kernel keeps 15 bytes of a thread name plus its terminator, so "averyveryverylongname"
    // becomes its first 15 characters.
    std::thread worker([&] {
        result = setCurrentThreadName("averyveryverylongname");
        char buffer[32] = {};
        prctl(PR_GET_NAME, buffer);
        name = buffer;
    });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, "averyveryverylo");
}

TEST(SystemUtilsTest, RemoveDirDeletesTreeAndIgnoresFailures) {
    namespace fs = std::filesystem;
    // The process id in both names keeps parallel test runs from sharing a tree.
    const fs::path root = fs::temp_directory_path() / ("zv_removedir_" + std::to_string(getpid()));
    fs::create_directories(root / "a" / "b");
    std::ofstream(root / "a" / "b" / "f.txt") << "x";
    const fs::path outside = fs::temp_directory_path() / ("zv_removedir_keep_" + std::to_string(getpid()));
    fs::create_directories(outside);
    std::ofstream(outside / "kept.txt") << "x";
    // The link points at a directory outside the tree, so a removal that followed it would delete
    // kept.txt.
    fs::create_directory_symlink(outside, root / "link");

    EXPECT_EQ(removeDir(root.c_str()), 0);
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(outside / "kept.txt"));  // a link inside is removed, not followed
    EXPECT_EQ(removeDir(root.c_str()), 0);           // missing path
    EXPECT_EQ(removeDir(nullptr), 0);
    fs::remove_all(outside);
}

TEST(SystemUtilsTest, Sha1Hex) {
    // The expected values are the digests of the empty string and of "abc", written as 40
    // lowercase hex digits.
    EXPECT_EQ(sha1(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The zero byte is hashed: the length comes from the string, so "a\0b" is not cut at the zero
    // and does not match "a".
    EXPECT_EQ(sha1(std::string("a\0b", 3)), sha1(std::string("a\0b", 3)));
    EXPECT_NE(sha1(std::string("a\0b", 3)), sha1("a"));
}

}  // namespace
