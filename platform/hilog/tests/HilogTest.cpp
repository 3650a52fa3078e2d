/*
 * Tests the logging entry point through a capture hook that each test installs in SetUp and
 * removes in TearDown. The tests cover formatting with privacy markers dropped, the returned
 * length, removing the hook, and the optional copy to standard error.
 */
#include "hilog/log_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Captured {
    LogLevel level;
    unsigned int domain;
    std::string tag;
    std::string text;
};

// Hook handed to ZvHilogSetCapture. The context is the fixture's vector, and each logged line is
// appended to it with its tag and text copied into strings.
void capture(void* context, LogType, LogLevel level, unsigned int domain, const char* tag, const char* text) {
    static_cast<std::vector<Captured>*>(context)->push_back({level, domain, tag, text});
}

class HilogTest : public ::testing::Test {
protected:
    void SetUp() override { ZvHilogSetCapture(&capture, &lines_); }
    void TearDown() override { ZvHilogSetCapture(nullptr, nullptr); }
    std::vector<Captured> lines_;
};

TEST_F(HilogTest, PrivacySpecifiersAreRemovedBeforeFormatting) {
    const char text[] = "abcdef";
    // The markers are stripped before printf-style formatting, so .* takes 4 from the arguments
    // and prints abcd, the private string is printed as it is, and %% yields a literal percent
    // that keeps the {public} after it.
    OH_LOG_Print(LOG_APP, LOG_INFO, 0x1234, "Orvane", "[%{public}d/%{public}d] %{public}.*s|%{private}s|%%{public}", 2, 3,
                 4, text, "x");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].text, "[2/3] abcd|x|%{public}");
    EXPECT_EQ(lines_[0].level, LOG_INFO);
    EXPECT_EQ(lines_[0].domain, 0x1234u);
    EXPECT_EQ(lines_[0].tag, "Orvane");
}

TEST_F(HilogTest, ReturnsLengthAndRemovedHookStopsCapture) {
    // The return value is the formatted length, 5 for hello.
    EXPECT_EQ(OH_LOG_Print(LOG_APP, LOG_WARN, 1, "T", "%s", "hello"), 5);
    ZvHilogSetCapture(nullptr, nullptr);
    OH_LOG_Print(LOG_APP, LOG_WARN, 1, "T", "%s", "unseen");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].text, "hello");
    // A null format gives -1.
    EXPECT_EQ(OH_LOG_Print(LOG_APP, LOG_WARN, 1, "T", nullptr), -1);
}

// The engine's logging writes each line to standard error itself; the stand-in adds a copy only
// when asked to.
TEST_F(HilogTest, StandardErrorGetsACopyOnlyWhenSwitchedOn) {
    testing::internal::CaptureStderr();
    OH_LOG_Print(LOG_APP, LOG_INFO, 0x1234, "KELVO", "%s", "quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Echo is switched back off before the captured output is read, so it does not stay on for
    // later tests.
    ZvHilogSetStderrEcho(1);
    testing::internal::CaptureStderr();
    OH_LOG_Print(LOG_APP, LOG_WARN, 0x1234, "KELVO", "%s", "echoed");
    ZvHilogSetStderrEcho(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "W/KELVO(01234): echoed\n");
    EXPECT_EQ(lines_.size(), 2u) << "the capture hook gets both";
}

}  // namespace
