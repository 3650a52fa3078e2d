/*
 * Checks LogMessage end to end: its global settings (debug threshold, registered sinks with their
 * levels, timestamp and thread switches), the exact text each sink receives, and what goes to
 * stderr and the platform log. Every test uses LoggingFixture, which captures platform-log calls
 * and, once the test ends, removes the sinks added through addSink and restores the settings, so
 * each test starts from the initial state. Each message is built inside its own braces, so the
 * LogMessage is gone and its line delivered before the checks read the sinks. Sinks filter by
 * their own level, while stderr and the platform log follow the separate LogToDebug threshold.
 */
#include "LogTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

class LogMessageTest : public LoggingFixture {
protected:
    // Prefix switches off so lines can be compared exactly.
    void plainPrefix() {
        // With both switches off the prefix is only "[S](file:line): ", so expected lines can be
        // written as literal strings.
        LogMessage::LogTimestamps(false);
        LogMessage::LogThreads(false);
    }
};

// With no sink and no LogToDebug call, every level reports LS_NONE and no severity is loggable.
TEST_F(LogMessageTest, NothingIsEmittedBeforeConfiguration) {
    EXPECT_EQ(LogMessage::GetLogToDebug(), LS_NONE);
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_NONE);
    for (int s = LS_VERBOSE; s <= LS_FATAL; ++s) {
        EXPECT_FALSE(LogMessage::Loggable(static_cast<LoggingSeverity>(s))) << s;
    }
    // Even an LS_FATAL message is dropped: nothing reaches stderr or the platform log, and the
    // test keeps running after it.
    testing::internal::CaptureStderr();
    { LogMessage(__FILE__, __LINE__, LS_FATAL).stream() << "not shown"; }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(hilog().empty());
}

TEST_F(LogMessageTest, DefaultPrefixHasTimestampThreadSeverityAndFile) {
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    { LogMessage("/src/engine/Canvas.cpp", 17, LS_INFO).stream() << "hello"; }
    ASSERT_EQ(sink.lines().size(), 1u);
    // The timestamp varies, so the line is compared against a shape rather than an exact string;
    // the thread id is the kernel id from gettid.
    const std::string expected = kStampShape + "[" + std::to_string(gettid()) + "][I](Canvas.cpp:17): hello\n";
    EXPECT_TRUE(matchesShape(sink.lines()[0].text, expected)) << sink.lines()[0].text;
}

TEST_F(LogMessageTest, PrefixSwitches) {
    struct Case {
        bool timestamp;
        bool thread;
        std::string pattern;  // before "[W](f.cpp:3): x\n"
    };
    // Expected order in the prefix is timestamp, then thread id, then severity and location.
    const std::string tid = "[" + std::to_string(gettid()) + "]";
    const Case cases[] = {
        {true, true, kStampShape + tid},
        {true, false, kStampShape},
        {false, true, tid},
        {false, false, ""},
    };
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    for (const Case& c : cases) {
        LogMessage::LogTimestamps(c.timestamp);
        LogMessage::LogThreads(c.thread);
        { LogMessage("f.cpp", 3, LS_WARNING).stream() << "x"; }
        // Each case reads only the newest line, so earlier cases do not affect later ones.
        const std::string line = sink.lines().back().text;
        EXPECT_TRUE(matchesShape(line, c.pattern + "[W](f.cpp:3): x\n"))
            << c.timestamp << c.thread << " " << line;
    }
}

// The thread id is looked up once per thread: each thread, and the thread a fork leaves in the
// child, still names itself.
TEST_F(LogMessageTest, EveryThreadAndAForkedChildNameThemselves) {
    // Thread ids stay on, which is what this test checks.
    LogMessage::LogTimestamps(false);
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    const auto logged = [&sink] {
        { LogMessage("t.cpp", 1, LS_INFO).stream() << "x"; }
        return sink.lines().back().text;
    };
    const auto own = [] { return "[" + std::to_string(gettid()) + "][I](t.cpp:1): x\n"; };
    // The main thread logs first, so its id is the first one looked up.
    EXPECT_EQ(logged(), own());
    for (int i = 0; i < 2; ++i) {
        std::string line;
        std::string expected;
        // Each new thread must get its own id, not the one already looked up by the main thread.
        std::thread([&] {
            line = logged();
            expected = own();
        }).join();
        EXPECT_EQ(line, expected);
    }
    // The lookup is per thread, so the main thread still logs its own id after the other threads
    // have logged.
    EXPECT_EQ(logged(), own()) << "the first thread's id is kept";
    // The fast style forks without re-running the program, so the child inherits everything the
    // parent already looked up.
    GTEST_FLAG_SET(death_test_style, "fast");  // a plain fork of this process
    // The child's thread has a new id, and the line must show it. std::_Exit ends the child
    // without running exit handlers.
    EXPECT_EXIT(std::_Exit(logged() == own() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(LogMessageTest, SeverityLettersAndFileNames) {
    struct Case {
        int severity;
        const char* file;
        int line;
        const char* expected;
    };
    // Paths are cut after the last '/' or '\\', whichever comes last. A trailing separator leaves
    // an empty name, a null file drops the whole "(file:line): " part, and line numbers print
    // signed. LS_NONE prints "N", and an out-of-range value such as 7 prints "-".
    const Case cases[] = {
        {LS_VERBOSE, "/a/b/c.cpp", 1, "[V](c.cpp:1): t\n"},
        {LS_DEBUG, "a\\b\\d.cpp", 22, "[D](d.cpp:22): t\n"},
        {LS_INFO, "x\\y/e.cpp", 333, "[I](e.cpp:333): t\n"},
        {LS_WARNING, "x/y\\f.cpp", 0, "[W](f.cpp:0): t\n"},
        {LS_ERROR, "g.cpp", -5, "[E](g.cpp:-5): t\n"},
        {LS_FATAL, "dir/", 9, "[F](:9): t\n"},
        {LS_NONE, nullptr, 9, "[N]t\n"},
        {7, nullptr, 9, "[-]t\n"},
    };
    plainPrefix();
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    for (const Case& c : cases) {
        { LogMessage(c.file, c.line, static_cast<LoggingSeverity>(c.severity)).stream() << "t"; }
        EXPECT_EQ(sink.lines().back().text, c.expected);
        // The sink receives the severity exactly as it was passed, including values outside the
        // enum.
        EXPECT_EQ(sink.lines().back().severity, c.severity);
    }
}

TEST_F(LogMessageTest, ErrorContextAppendsHexValueAndSystemText) {
    struct Case {
        LogErrorContext context;
        int error;
        std::string ending;
    };
    // ERRCTX_ERRNO appends " : [0x%08x] " followed by the strerror text. Context value 2 appends
    // only the hex value, so -1 shows as 0xffffffff. ERRCTX_NONE ignores the error number.
    const Case cases[] = {
        {ERRCTX_ERRNO, 13, std::string("x : [0x0000000d] ") + std::strerror(13) + "\n"},
        {static_cast<LogErrorContext>(2), -1, "x : [0xffffffff]\n"},
        {static_cast<LogErrorContext>(2), 0x1234abcd, "x : [0x1234abcd]\n"},
        {ERRCTX_NONE, 13, "x\n"},
    };
    plainPrefix();
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    for (const Case& c : cases) {
        { LogMessage(nullptr, 0, LS_ERROR, c.context, c.error).stream() << "x"; }
        EXPECT_EQ(sink.lines().back().text, "[E]" + c.ending);
        // Without an explicit tag the line is tagged "KELVO".
        EXPECT_EQ(sink.lines().back().tag, "KELVO");
    }
}

class TaggedObject {
public:
    // ORVANE_LOG_THIS inserts "[Orvane] " and the object's address in brackets before the text.
    void log() { ORVANE_LOG_THIS(LS_INFO) << "member " << 5; }
};

TEST_F(LogMessageTest, TagsReachSinksAndPlatformLog) {
    plainPrefix();
    // Setting a debug threshold also turns on forwarding to the platform log, so all four lines
    // below reach it.
    LogMessage::LogToDebug(LS_INFO);
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    { LogMessage(nullptr, 0, LS_INFO).stream() << "a"; }
    { LogMessage(nullptr, 0, LS_INFO, "Orvane").stream() << "b"; }
    // __LINE__ is taken on the same line as the macro, so macroLine is the line the prefix must
    // show. The macro adds the "[Orvane] " marker and the "Orvane" tag.
    ORVANE_LOG(LS_WARNING) << "c"; const int macroLine = __LINE__;
    TaggedObject object;
    object.log();

    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].tag, "KELVO");
    EXPECT_EQ(lines[1].tag, "Orvane");
    EXPECT_EQ(lines[2].text, "[W](LogMessageTest.cpp:" + std::to_string(macroLine) + "): [Orvane] c\n");
    std::ostringstream address;
    address << static_cast<const void*>(&object);
    // The address is written the same way the test wrote it above, through an ostream of a const
    // void*.
    EXPECT_NE(lines[3].text.find("[Orvane] [" + address.str() + "] member 5\n"), std::string::npos) << lines[3].text;
    const auto platform = hilog();
    ASSERT_EQ(platform.size(), 4u);
    EXPECT_EQ(platform[0].tag, "KELVO");
    EXPECT_EQ(platform[3].tag, "Orvane");
}

TEST_F(LogMessageTest, DisabledMacroStatementEvaluatesNothing) {
    int evaluated = 0;
    auto count = [&evaluated] { return ++evaluated; };
    // With nothing loggable, the streamed operands are never evaluated, so count() must not run.
    ORVANE_LOG(LS_ERROR) << count();
    EXPECT_EQ(evaluated, 0);
    LogMessage::LogToDebug(LS_ERROR);
    // Stderr is captured only to keep the enabled line out of the test output.
    testing::internal::CaptureStderr();
    ORVANE_LOG(LS_ERROR) << count();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(evaluated, 1);
}

// Lines are cut for the platform log at 964 bytes; the line feed counts.
TEST_F(LogMessageTest, LongLinesGoToPlatformLogInNumberedPieces) {
    // Worked numbers: 963 bytes fit in one unnumbered call. 964 gives a single piece headed "[1/1]
    // ". 1928 = 2 × 964 gives two full pieces. 1929 leaves a third piece holding only the line
    // feed.
    struct Case {
        size_t lineLength;
        std::vector<size_t> pieces;  // empty: one unnumbered call
    };
    const Case cases[] = {
        {963, {}},
        {964, {964}},
        {1928, {964, 964}},
        {1929, {964, 964, 1}},
    };
    plainPrefix();
    LogMessage::LogToDebug(LS_INFO);
    for (const Case& c : cases) {
        clearHilog();
        std::string body;
        // The body is the line length minus 4: "[E]" takes 3 bytes and the line feed 1. Letters
        // cycle a to z so that each piece's content is distinct.
        for (size_t i = 0; body.size() < c.lineLength - 4; ++i) {
            body.push_back(static_cast<char>('a' + i % 26));
        }
        const std::string line = "[E]" + body + "\n";
        ASSERT_EQ(line.size(), c.lineLength);
        testing::internal::CaptureStderr();
        { LogMessage(nullptr, 0, LS_ERROR, "Orvane").stream() << body; }
        // Stderr always gets the whole line in one piece; only the platform log is split.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);

        const auto calls = hilog();
        for (const HilogLine& call : calls) {
            // Every piece is sent at LOG_INFO with domain 0x1234, even though the message is
            // LS_ERROR.
            EXPECT_EQ(call.level, LOG_INFO);
            EXPECT_EQ(call.domain, 0x1234u);
            EXPECT_EQ(call.tag, "Orvane");
        }
        if (c.pieces.empty()) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].text, line);
            continue;
        }
        ASSERT_EQ(calls.size(), c.pieces.size()) << c.lineLength;
        size_t offset = 0;
        for (size_t i = 0; i < calls.size(); ++i) {
            // Headers are 1-based, "[i/n] ", and are not counted in the 964 bytes of each piece.
            const std::string header = "[" + std::to_string(i + 1) + "/" + std::to_string(c.pieces.size()) + "] ";
            EXPECT_EQ(calls[i].text, header + line.substr(offset, c.pieces[i])) << c.lineLength << " piece " << i;
            offset += c.pieces[i];
        }
    }
}

TEST_F(LogMessageTest, SinkLevelsAndPlatformThresholdAreIndependent) {
    plainPrefix();
    RecordingSink sink;
    addSink(&sink, LS_VERBOSE);
    // A sink at LS_VERBOSE makes verbose loggable, yet nothing reaches the platform log, whose
    // threshold is still LS_NONE.
    EXPECT_TRUE(LogMessage::Loggable(LS_VERBOSE));
    { LogMessage(nullptr, 0, LS_VERBOSE).stream() << "v"; }
    EXPECT_EQ(sink.lines().size(), 1u);
    EXPECT_TRUE(hilog().empty());

    RecordingSink warnings;
    addSink(&warnings, LS_WARNING);
    LogMessage::LogToDebug(LS_ERROR);
    { LogMessage(nullptr, 0, LS_INFO).stream() << "i"; }
    { LogMessage(nullptr, 0, LS_WARNING).stream() << "w"; }
    { LogMessage(nullptr, 0, LS_ERROR).stream() << "e"; }
    // The verbose sink now holds v, i, w and e. The warning sink holds only w and e, and only e
    // clears the error threshold of the platform log.
    EXPECT_EQ(sink.lines().size(), 4u);
    ASSERT_EQ(warnings.lines().size(), 2u);
    EXPECT_EQ(warnings.lines()[0].text, "[W]w\n");
    ASSERT_EQ(hilog().size(), 1u);
    EXPECT_EQ(hilog()[0].text, "[E]e\n");

    LogMessage::RemoveLogToStream(&sink);
    // After removal, the lowest level left is the warning sink's, so info is no longer loggable.
    EXPECT_FALSE(LogMessage::Loggable(LS_INFO));
    EXPECT_TRUE(LogMessage::Loggable(LS_WARNING));
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_WARNING);
}

TEST_F(LogMessageTest, SinkListKeepsOrderDuplicatesAndLowestLevels) {
    plainPrefix();
    struct OrderSink : LogSink {
        OrderSink(std::vector<int>& calls, int id) : calls(calls), id(id) {}
        void WriteText(const std::string&) override {}
        void WriteLine(const std::string&, LoggingSeverity, const char*) override { calls.push_back(id); }
        std::vector<int>& calls;
        int id;
    };
    std::vector<int> calls;
    OrderSink first(calls, 1);
    OrderSink second(calls, 2);
    // Sinks may be registered more than once. Entries are kept in registration order, and a sink's
    // level is the lowest of its entries.
    addSink(&second, LS_ERROR);
    addSink(&first, LS_INFO);
    addSink(&second, LS_DEBUG);
    EXPECT_EQ(LogMessage::GetLogToStream(&second), LS_DEBUG);
    EXPECT_EQ(LogMessage::GetLogToStream(&first), LS_INFO);
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_DEBUG);

    { LogMessage(nullptr, 0, LS_ERROR).stream() << "e"; }
    // An error passes all three entries, so the sink registered twice is called twice, in list
    // order.
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 2}));

    LogMessage::RemoveLogToStream(&second);  // removes the first entry (level error)
    EXPECT_EQ(LogMessage::GetLogToStream(&second), LS_DEBUG);
    calls.clear();
    { LogMessage(nullptr, 0, LS_ERROR).stream() << "e"; }
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    RecordingSink stranger;
    // Removing a sink that was never added changes nothing.
    LogMessage::RemoveLogToStream(&stranger);
    EXPECT_EQ(LogMessage::GetLogToStream(nullptr), LS_DEBUG);
    EXPECT_EQ(LogMessage::GetLogToStream(&stranger), LS_NONE);
    LogMessage::RemoveLogToStream(&second);
    EXPECT_EQ(LogMessage::GetLogToStream(&second), LS_NONE);
    // With only the LS_INFO entry left, debug is below every level.
    EXPECT_FALSE(LogMessage::Loggable(LS_DEBUG));
    EXPECT_TRUE(LogMessage::Loggable(LS_INFO));
}

// A sink may unregister itself or another sink from inside WriteLine: every other sink still gets
// the line once, and a removed sink is not called again.
TEST_F(LogMessageTest, SinksMayUnregisterDuringWriteLine) {
    plainPrefix();
    struct Sink : LogSink {
        Sink(std::vector<int>& calls, int id) : calls(calls), id(id) {}
        void WriteText(const std::string&) override {}
        void WriteLine(const std::string&, LoggingSeverity, const char*) override {
            calls.push_back(id);
            // The removal happens while the list is being walked, in the middle of a delivery.
            if (remove) LogMessage::RemoveLogToStream(remove);
        }
        std::vector<int>& calls;
        int id;
        LogSink* remove = nullptr;
    };
    std::vector<int> calls;
    Sink one(calls, 1), two(calls, 2), three(calls, 3), four(calls, 4);
    // Worked order for the first line: one is called and removes itself, two is called, three is
    // called and removes four, so four is never reached.
    one.remove = &one;      // leaves on its first line
    three.remove = &four;   // takes the sink after it away
    for (Sink* sink : {&one, &two, &three, &four}) addSink(sink, LS_INFO);
    { LogMessage(nullptr, 0, LS_INFO).stream() << "a"; }
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    calls.clear();
    // The second line goes only to two and three, since one and four are gone.
    three.remove = nullptr;
    { LogMessage(nullptr, 0, LS_INFO).stream() << "b"; }
    EXPECT_EQ(calls, (std::vector<int>{2, 3}));
}

// A sink may log from inside WriteLine: the mutex is recursive.
TEST_F(LogMessageTest, SinkThatLogsDoesNotDeadlock) {
    plainPrefix();
    // The nested message uses tag "inner", and the check on "outer" keeps the echo from logging
    // again.
    struct EchoSink : RecordingSink {
        void WriteLine(const std::string& text, LoggingSeverity severity, const char* tag) override {
            RecordingSink::WriteLine(text, severity, tag);
            if (std::string(tag) == "outer") {
                LogMessage(nullptr, 0, LS_INFO, "inner").stream() << "echo";
            }
        }
    };
    EchoSink sink;
    addSink(&sink, LS_INFO);
    { LogMessage(nullptr, 0, LS_INFO, "outer").stream() << "first"; }
    const auto lines = sink.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "[I]first\n");
    // The outer line is recorded before the nested one, because the sink records it before logging
    // again.
    EXPECT_EQ(lines[1].text, "[I]echo\n");
    EXPECT_EQ(lines[1].tag, "inner");
}

TEST_F(LogMessageTest, ConfigureLoggingKeywords) {
    struct Case {
        const char* text;
        LoggingSeverity threshold;
        bool timestamps;
        bool threads;
    };
    // Tokens are split on spaces and matched exactly, case included. "loglevel" sets the threshold
    // to the last severity word before it, or LS_INFO if there is none. Severity words after it
    // are ignored. "tstamp" and "thread" turn on their prefix parts. Unknown words, empty text and
    // null leave the settings as they were.
    const Case cases[] = {
        {"info loglevel", LS_INFO, false, false},
        {"loglevel", LS_INFO, false, false},
        {"loglevel verbose", LS_INFO, false, false},
        {"tstamp", LS_ERROR, true, false},
        {"thread", LS_ERROR, false, true},
        {"  warning   loglevel  thread ", LS_WARNING, false, true},
        {"verbose loglevel none", LS_VERBOSE, false, false},
        {"debug error loglevel", LS_ERROR, false, false},
        {"none loglevel tstamp", LS_NONE, true, false},
        {"Info loglevelx bogus", LS_ERROR, false, false},
        {"", LS_ERROR, false, false},
        {nullptr, LS_ERROR, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from error, no timestamps and no thread ids, so settings from one case
        // cannot reach the next.
        LogMessage::LogToDebug(LS_ERROR);
        LogMessage::LogTimestamps(false);
        LogMessage::LogThreads(false);
        LogMessage::ConfigureLogging(c.text);
        const char* name = c.text != nullptr ? c.text : "(null)";
        EXPECT_EQ(LogMessage::GetLogToDebug(), c.threshold) << name;
        // No sink is registered yet, so the debug threshold alone decides. When it is LS_NONE,
        // even LS_NONE counts as loggable.
        EXPECT_EQ(LogMessage::Loggable(static_cast<LoggingSeverity>(c.threshold - 1)), false) << name;
        EXPECT_EQ(LogMessage::Loggable(c.threshold), true) << name;

        RecordingSink sink;
        LogMessage::AddLogToStream(&sink, LS_VERBOSE);
        { LogMessage(nullptr, 0, LS_INFO).stream() << "x"; }
        // This sink lives only in the loop body, so it is removed here instead of through addSink.
        LogMessage::RemoveLogToStream(&sink);
        const std::string line = sink.lines().at(0).text;
        // The thread id is checked only by shape, since its exact value is not needed here.
        const std::string shape = (c.timestamps ? kStampShape : "") + (c.threads ? "[+]" : "") + "[I]x\n";
        EXPECT_TRUE(matchesShape(line, shape)) << name << " " << line;
    }
}

}  // namespace
