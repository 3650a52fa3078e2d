// Record texts on a fixed clock, the attribute objects, and reading the draw-limit extra text.
#include "StatsTestSupport.h"
#include "stats/ClearStatsEvent.h"
#include "stats/DrawOverLimitStatsEvent.h"
#include "stats/OrvaneStatsEvent.h"
#include "stats/SessionTimeStatsEvents.h"
#include "stats/StatsNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelvo {
namespace {

// The same fixed instant as the adaptor tests, so the golden texts share their date fields.
constexpr uint64_t kNow = 1700000000123;

// One golden record: the event id for the trace, a factory that builds the record, and the
// record's exact expected text.
struct GoldenCase {
    int32_t event;
    std::function<std::unique_ptr<StatsEvent>()> make;
    const char* text;
};

// A base record with no attribute; such records never carry a kelvo_attr key.
std::unique_ptr<StatsEvent> Plain(int32_t event, int32_t module, int32_t code, const char* desc = "") {
    return std::make_unique<StatsEvent>(event, module, code, desc);
}

// Builds a timed record with code 0; its attribute is the span endMs - startMs, as in case 2,
// where 1250 - 1000 gives join_costtime 250.
template <class Record>
std::unique_ptr<StatsEvent> Timed(int32_t module, uint64_t start, uint64_t end) {
    auto record = std::make_unique<Record>(module, 0);
    record->startMs = start;
    record->endMs = end;
    return record;
}

TEST(StatsEventTest, GoldenRecordForEveryEvent) {
    // Ids run from 0 to 15: 0 and 15 fall outside the name table and read "unknown_event", and
    // module 3 reads "unknown_module". Case 4 shows that a negative code is written as is.
    const GoldenCase cases[] = {
        {0, [] { return Plain(0, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"unknown_event","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {1, [] { return Plain(1, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_join","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {2, [] { return Timed<JoinResultStatsEvent>(2, 1000, 1250); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_join_result","formatDate":"local:1700000000123","kelvo_attr":"{\"join_costtime\":250}","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {3, [] { return Timed<LeaveStatsEvent>(1, 5000, 6500); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_leave","formatDate":"local:1700000000123","kelvo_attr":"{\"session_duraiton\":1500}","module":"annotation","ver":"1.5.5+886.0"})"},
        {4, [] { return Plain(4, 1, -3); },
         R"({"cid":"ch-9","code":-3,"date":1700000000123,"desc":"","event":"kelvo_open","formatDate":"local:1700000000123","module":"annotation","ver":"1.5.5+886.0"})"},
        {5, [] { return Plain(5, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_close","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {6, [] { return Plain(6, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_sub","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {7, [] { return Plain(7, 1, -1); },
         R"({"cid":"ch-9","code":-1,"date":1700000000123,"desc":"","event":"kelvo_unsub","formatDate":"local:1700000000123","module":"annotation","ver":"1.5.5+886.0"})"},
        {8, [] {
             auto record = std::make_unique<ClearStatsEvent>(2, 0);
             // Attribute keys come out sorted, so count precedes type whatever order they are set
             // in.
             record->type = 3;
             record->count = 17;
             return std::unique_ptr<StatsEvent>(std::move(record));
         },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_clear","formatDate":"local:1700000000123","kelvo_attr":"{\"count\":17,\"type\":3}","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {9, [] {
             auto record = std::make_unique<DrawOverLimitStatsEvent>(1, 0, "too long");
             // Both numbers are read from the extra text; the attribute lists duration before
             // pointnum because keys are sorted.
             record->fromJsonString(R"({"pointnum":502,"duration":3001})");
             return std::unique_ptr<StatsEvent>(std::move(record));
         },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"too long","event":"kelvo_draw_overlimit","formatDate":"local:1700000000123","kelvo_attr":"{\"duration\":3001,\"pointnum\":502}","module":"annotation","ver":"1.5.5+886.0"})"},
        {10, [] { return Plain(10, 1, 0, "no window"); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"no window","event":"kelvo_renderwin_create_failed","formatDate":"local:1700000000123","module":"annotation","ver":"1.5.5+886.0"})"},
        {11, [] { return Plain(11, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_renderwin_init_d2d1_failed","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {12, [] { return Plain(12, 2, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_rendermac_opengl_fbo_failed","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {13, [] { return Plain(13, 2, 0, "http://x/a \"b\""); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"http://x/a \"b\"","event":"kelvo_download_url_failed","formatDate":"local:1700000000123","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {14, [] {
             // Only the undo fields are set, yet the whole local_cmd group is written with the
             // redo fields as 0; the other groups are left out.
             OrvaneDrawingStats stats;
             stats.undoCount = 1;
             stats.undoDepth = 1;
             return std::unique_ptr<StatsEvent>(std::make_unique<OrvaneStatsEvent>(2, 0, stats));
         },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"kelvo_orvane_stats","formatDate":"local:1700000000123","kelvo_attr":"{\"local_cmd\":{\"redo_cnt\":0,\"redo_stk\":0,\"undo_cnt\":1,\"undo_stk\":1}}","module":"whiteboard","ver":"1.5.5+886.0"})"},
        {15, [] { return Plain(15, 3, 0); },
         R"({"cid":"ch-9","code":0,"date":1700000000123,"desc":"","event":"unknown_event","formatDate":"local:1700000000123","module":"unknown_module","ver":"1.5.5+886.0"})"},
    };
    // One clock serves every case; toJsonString takes it as an argument and writes NowMs as "date"
    // and LocalDate of it as "formatDate".
    const test::FixedStatsClock clock(kNow);
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.event);
        std::unique_ptr<StatsEvent> record = c.make();
        // The constructors leave the channel id empty, so every case sets it before writing.
        record->cid = "ch-9";
        EXPECT_EQ(record->toJsonString(clock), c.text);
    }
}

TEST(StatsEventTest, TimeSpansNeverGoNegative) {
    LeaveStatsEvent leave(2, 0);
    leave.startMs = 7000;
    // An end before the start gives 0 instead of wrapping to a huge unsigned difference.
    leave.endMs = 6999;
    EXPECT_EQ(leave.attrJson(), R"({"session_duraiton":0})");
    leave.startMs = 0;
    // The widest span is written in full, with no clipping to a smaller type.
    leave.endMs = UINT64_MAX;
    EXPECT_EQ(leave.attrJson(), R"({"session_duraiton":18446744073709551615})");
}

// One drawing-statistics case: a label for the trace, a filler for the fields, and the expected
// attribute text, which is empty when nothing happened.
struct DrawingStatsCase {
    const char* label;
    std::function<void(OrvaneDrawingStats&)> fill;
    const char* attr;
};

TEST(StatsEventTest, DrawingStatisticsHoldOnlyThePartsThatHappened) {
    const DrawingStatsCase cases[] = {
        {"nothing", [](OrvaneDrawingStats&) {}, ""},
        {"zero counts only",
         [](OrvaneDrawingStats& s) {
             // Map entries whose count is zero are treated as absent, so no group is written.
             s.drawCounts[4] = 0;
             s.removeCounts[5] = 0;
         },
         ""},
        {"draws only",
         [](OrvaneDrawingStats& s) {
             // Types 4, 9 and 6 are path, text and rect, and type 99 is past the table, so it
             // becomes "unknown". cnt = 3 + 2 + 0 + 1 = 6, and the zero rect entry is still
             // listed.
             s.drawCounts[4] = 3;
             s.drawCounts[9] = 2;
             s.drawCounts[6] = 0;
             s.drawCounts[99] = 1;
         },
         R"({"shape_obj_draw":{"cnt":6,"path":3,"rect":0,"text":2,"unknown":1}})"},
        {"paths only",
         [](OrvaneDrawingStats& s) {
             // Averages are integer quotients: 1001 / 4 = 250 for duration and 203 / 4 = 50 for
             // points.
             s.pathCount = 4;
             s.pathDurationSum = 1001;
             s.pathPointSum = 203;
             s.pathMinDuration = 10;
             s.pathMaxDuration = 700;
             s.pathMinPoints = 2;
             s.pathMaxPoints = 150;
         },
         R"({"path_draw":{"avg_draw_duration":250,"avg_pointnum":50,"max_draw_duration":700,"max_pointnum":150,"min_draw_duration":10,"min_pointnum":2}})"},
        {"every part",
         [](OrvaneDrawingStats& s) {
             // The counts sum to 5000000000, which is written in full although it exceeds 32 bits.
             s.drawCounts[23] = 4000000000u;
             s.drawCounts[21] = 1000000000u;
             // Removals are written only as a total, 2 + 5 = 7, without per-type names.
             s.removeCounts[4] = 2;
             s.removeCounts[7] = 5;
             s.pathCount = 1;
             s.pathDurationSum = 30;
             s.pathPointSum = 9;
             s.pathMinDuration = 30;
             s.pathMaxDuration = 30;
             s.pathMinPoints = 9;
             s.pathMaxPoints = 9;
             // The text average is 10 / 3 = 3 after integer division.
             s.textCount = 3;
             s.textLengthSum = 10;
             s.textMinLength = 1;
             s.textMaxLength = 6;
             // Only the redo depth is set, which is enough to write the local_cmd group with the
             // rest at 0; the groups appear in key order.
             s.redoDepth = 2;
         },
         R"({"local_cmd":{"redo_cnt":0,"redo_stk":2,"undo_cnt":0,"undo_stk":0},)"
         R"("path_draw":{"avg_draw_duration":30,"avg_pointnum":9,"max_draw_duration":30,"max_pointnum":9,"min_draw_duration":30,"min_pointnum":9},)"
         R"("shape_obj_draw":{"cnt":5000000000,"highlighter":4000000000,"stamp":1000000000},)"
         R"("shape_obj_remove":{"cnt":7},"text_draw":{"avg_len":3,"max_len":6,"min_len":1}})"},
    };
    for (const DrawingStatsCase& c : cases) {
        SCOPED_TRACE(c.label);
        OrvaneDrawingStats stats;
        c.fill(stats);
        OrvaneStatsEvent record(2, 0, stats);
        EXPECT_EQ(record.attrJson(), c.attr);
        const std::string text = record.toJsonString(test::FixedStatsClock(kNow));
        // kelvo_attr appears in the record text exactly when the attribute text is non-empty.
        EXPECT_EQ(text.find("kelvo_attr") != std::string::npos, *c.attr != '\0') << text;
    }
}

// One extra-text case: the input, the duration and pointnum expected after reading, and the
// expected error fragment.
struct ExtraTextCase {
    const char* label;
    const char* extra;
    int32_t duration;
    int32_t pointnum;
    const char* error;  // part of the error line, empty when none is expected
};

TEST(StatsEventTest, DrawLimitExtraTextIsReadOrReported) {
    // Values that are not integers or are out of int32 range are rejected. "pointnum missing"
    // keeps -5 because duration is read before the missing key throws, while a bad duration leaves
    // both at 0.
    const ExtraTextCase cases[] = {
        {"both numbers", R"({"duration":3000,"pointnum":800})", 3000, 800, ""},
        {"not json", "duration=3000", 0, 0, "[SIGNAL] exception [json.exception.parse_error"},
        {"duration a string", R"({"duration":"3000","pointnum":800})", 0, 0,
         "[SIGNAL] exception duration is not a 32-bit integer: \"3000\""},
        {"duration 1e30", R"({"duration":1e30,"pointnum":800})", 0, 0,
         "[SIGNAL] exception duration is not a 32-bit integer: 1e+30"},
        {"duration too big", R"({"duration":2147483648,"pointnum":800})", 0, 0,
         "[SIGNAL] exception duration is not a 32-bit integer: 2147483648"},
        {"pointnum missing", R"({"duration":-5})", -5, 0, "[SIGNAL] exception [json.exception.out_of_range"},
        {"not an object", "[1,2]", 0, 0, "[SIGNAL] exception [json.exception.type_error"},
    };
    LogMessage::LogToDebug(LS_NONE);
    for (const ExtraTextCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh sink per case, removed at the end of each iteration, so each case sees only its
        // own lines.
        test::LineSink sink;
        DrawOverLimitStatsEvent record(2, 0);
        record.fromJsonString(c.extra);
        EXPECT_EQ(record.duration, c.duration);
        EXPECT_EQ(record.pointnum, c.pointnum);
        const std::vector<std::string> lines = sink.lines();
        // A clean read logs nothing at all.
        if (*c.error == '\0') {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            // Error lines carry the [E] severity mark along with the exception text.
            EXPECT_NE(lines[0].find("[E]"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
        }
    }
}

// The channel id and the description come from outside: bytes that are not UTF-8 are written as
// U+FFFD, and the record is still written.
TEST(StatsEventTest, TextThatIsNotUtf8IsReplacedNotThrown) {
    // The description ends in a stray byte and the channel id in two bytes, none of them valid
    // UTF-8.
    StatsEvent record(1, 2, 0, "desc\xc3");
    record.cid = "room\xff\xfe";
    std::string text;
    ASSERT_NO_THROW(text = record.toJsonString(test::FixedStatsClock(kNow)));
    // Each invalid byte gets its own replacement sequence, so the id ends with two of them.
    EXPECT_NE(text.find("\"cid\":\"room\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"desc\":\"desc\xef\xbf\xbd\""), std::string::npos) << text;
}

}  // namespace
}  // namespace kelvo
