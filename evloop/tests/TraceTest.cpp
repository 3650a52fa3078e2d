/*
 * Tests of the trace output: the line format of printTrace and tracePrint, clamping of level
 * numbers to level names, the cut of long tracePrint messages, and the routing of traceWrite to an
 * installed trace function or to stdout. Output is captured from stdout and matched against
 * regular expressions.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "LoopTestSupport.h"
#include "evloop/Trace.h"

namespace evloop::test {
namespace {

// Local timestamp with milliseconds and a numeric UTC offset.
const char* const kStamp = R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{4})";

std::string captureStdout(const std::function<void()>& write) {
    ::testing::internal::CaptureStdout();
    write();
    // Flushes the C stdio buffer so the text reaches the capture before it is read back.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

TEST(TraceTest, DefaultLevelIsInfo) { EXPECT_EQ(getTraceLevel(), kTraceInfo); }

TEST(TraceTest, PrintTraceLineFormatAndClampedLevelNames) {
    struct Case {
        int level;
        const char* name;
    };
    // Levels at or below 1 print ERROR and levels at or above 5 print VERBOS, so 0, -4 and 1 all
    // give ERROR and 9 gives VERBOS.
    for (const Case& c : {Case{0, "ERROR"}, Case{-4, "ERROR"}, Case{1, "ERROR"}, Case{2, "WARN"}, Case{3, "INFO"},
                          Case{4, "DEBUG"}, Case{5, "VERBOS"}, Case{9, "VERBOS"}}) {
        std::string out = captureStdout([&] { printTrace(c.level, "EventLoop_1:: loop, stopped"); });
        std::regex line(std::string("^") + kStamp + " " + c.name + R"( \[\d+\] EventLoop_1:: loop, stopped\n$)");
        EXPECT_TRUE(std::regex_match(out, line)) << out;
    }
}

TEST(TraceTest, TracePrintFormatsCutsAndUsesComma) {
    std::string out = captureStdout([] { tracePrint(2, "value=%d %s", 42, "x"); });
    // tracePrint puts a comma after the stamp, where printTrace puts only a space.
    EXPECT_TRUE(std::regex_match(out, std::regex(std::string("^") + kStamp + R"(, WARN \[\d+\] value=42 x\n$)"))) << out;

    std::string longText(3000, 'a');
    out = captureStdout([&] { tracePrint(3, "%s", longText.c_str()); });
    size_t start = out.find("] ") + 2;
    // 3000 characters come out as 2047 followed by the newline.
    EXPECT_EQ(out.substr(start), std::string(2047, 'a') + "\n");
}

TEST(TraceTest, TracePrintIgnoresLevelAndTraceFunction) {
    TraceCapture capture(kTraceNone);
    std::string out = captureStdout([] { tracePrint(5, "still written"); });
    EXPECT_NE(out.find("VERBOS"), std::string::npos);
    // tracePrint writes to stdout even at kTraceNone and bypasses the installed capture.
    EXPECT_TRUE(TraceCapture::lines().empty());
}

TEST(TraceTest, TraceWriteGoesToInstalledFunctionElseStdout) {
    {
        TraceCapture capture(kTraceInfo);
        std::string text = "copied";
        std::string out = captureStdout([&] {
            // Level 4 reaches the capture even though the capture is installed at kTraceInfo.
            traceWrite(4, text);             // no level filter of its own
            traceWrite(2, std::string("moved"));
        });
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(text, "copied");
        ASSERT_EQ(TraceCapture::lines().size(), 2u);
        EXPECT_EQ(TraceCapture::lines()[0], std::make_pair(4, std::string("copied")));
        EXPECT_EQ(TraceCapture::lines()[1], std::make_pair(2, std::string("moved")));
    }
    // Outside the capture's scope, traceWrite falls back to stdout and shows level 1 as ERROR.
    std::string out = captureStdout([] { traceWrite(1, "to stdout"); });
    EXPECT_NE(out.find(" ERROR ["), std::string::npos);
    EXPECT_NE(out.find("] to stdout\n"), std::string::npos);
}

TEST(TraceTest, SetLogCallbackIsSetTraceFunc) {
    TraceCapture capture(kTraceInfo);
    // Clearing the callback brings back stdout output even while the capture is still alive.
    setLogCallback(nullptr);
    std::string out = captureStdout([] { traceWrite(3, "plain"); });
    EXPECT_NE(out.find("plain"), std::string::npos);
}

}  // namespace
}  // namespace evloop::test
