/*
 * Tests the message text helpers: fixed and array number formatting, strict number-list and
 * integer readers, the compact dump's handling of invalid UTF-8, and the parser's refusals for
 * depth, size, value count and embedded NUL bytes. It also checks that the scanner's estimate of
 * the parsed tree bounds the heap a parse really uses, without refusing ordinary traffic. Fixture
 * texts come from MessageTestKit.
 */
#include "messages/MessageText.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/TextForms.h"
#include "messages/MessageLimits.h"
#include "messages/MessageTextScan.h"
#include "HeapBytes.h"
#include "MessageTestKit.h"

namespace {

using namespace orvane;
using json = nlohmann::json;

TEST(MessageTextTest, FixedNotationHasSixDecimals) {
    // Always six decimals: 1e-7 rounds to 0.000000, and 123456.5 is written out in full rather
    // than in exponent form.
    const std::pair<float, const char*> cases[] = {
        {1280.0f, "1280.000000"}, {0.5f, "0.500000"}, {-3.25f, "-3.250000"},
        {0.0f, "0.000000"},       {1e-7f, "0.000000"}, {123456.5f, "123456.500000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(fixedText(value), text) << value;
    }
}

TEST(MessageTextTest, PointTextMatchesTheArrayTextForm) {
    // The fast writer must produce exactly the array text of the foundation converters.
    const std::vector<float> values = {0.0f,   -0.0f,   1.0f,        2.5f,          0.1f,      1234567.0f, -2.0f,
                                       1e-5f,  123456.0f, 999999.5f, 0.000123456f, 3.14159265f, -1e20f, 7.0e-30f};
    // The fast writer is compared with the foundation converters on signed zero, tiny, huge and
    // hard-to-round values; an empty list yields an empty text.
    EXPECT_EQ(floatArrayText(values), fromFloatArray(values));
    EXPECT_EQ(floatArrayText({}), "");
    // 18446744073709551615 is the largest uint64_t, so the size writer is checked at its full
    // range.
    EXPECT_EQ(sizeArrayText({0, 7, 18446744073709551615ull}), fromSizeTArray({0, 7, 18446744073709551615ull}));
}

TEST(MessageTextTest, StrictFloatListsRefuseWhatDoesNotParse) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"1 2.5 -3e2", true, {1.0f, 2.5f, -300.0f}},
        {"  1\t2\n", true, {1.0f, 2.0f}},
        {"", true, {}},
        {"1 2 x 3", false, {}},      // the array text form would stop at x and keep 1 2
        {"1 2x", false, {}},         // trailing bytes inside a value
        {"nan", false, {}},
        {"1 inf", false, {}},
        {"1e39", false, {}},         // beyond float
        {"2e8", false, {}},          // beyond the coordinate limit
        {"0x10", false, {}},
        {"1,5", false, {}},
    };
    for (const Case& c : cases) {
        // out starts as {42} so that a refusal which writes any partial result is caught.
        std::vector<float> out = {42.0f};
        EXPECT_EQ(readFloatArray(c.text, 16, kMaxCoordinate, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.values) << c.text;
        } else {
            EXPECT_EQ(out, std::vector<float>{42.0f}) << "refusal must leave the output alone: " << c.text;
        }
    }
    std::vector<float> out;
    // The second argument caps the count of values: 3 values pass, while 4 are refused.
    EXPECT_TRUE(readFloatArray("1 2 3", 3, kMaxCoordinate, out));
    EXPECT_FALSE(readFloatArray("1 2 3 4", 3, kMaxCoordinate, out));
}

TEST(MessageTextTest, StrictIntegers) {
    uint32_t v = 9;
    EXPECT_TRUE(readUInt32("2", v));
    EXPECT_EQ(v, 2u);
    // Refused: empty text, surrounding spaces, any sign, a decimal point, and 4294967296, which is
    // 2^32 and one past the uint32_t range.
    for (const char* bad : {"", " 2", "2 ", "-1", "+1", "4294967296", "1.0", "x"}) {
        EXPECT_FALSE(readUInt32(bad, v)) << bad;
    }
    std::vector<size_t> sizes;
    EXPECT_TRUE(readSizeArray("4 2", 8, 10, sizes));
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 2}));
    // The third argument bounds each value, so 11 fails against 10. The next lines refuse a
    // negative and a number too large for size_t.
    EXPECT_FALSE(readSizeArray("4 11", 8, 10, sizes));
    EXPECT_FALSE(readSizeArray("-1", 8, 10, sizes));
    EXPECT_FALSE(readSizeArray("99999999999999999999999", 8, SIZE_MAX, sizes));
}

TEST(MessageTextTest, DumpReplacesInvalidUtf8) {
    json value = {{"name", std::string("a\xff\xc3(b")}};
    std::string text;
    ASSERT_NO_THROW(text = compactText(value));
    // Both \xff and the lead byte \xc3 with no continuation byte are replaced by U+FFFD, which is
    // EF BF BD in UTF-8.
    EXPECT_EQ(text, "{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\"}");
    EXPECT_EQ(compactText(json{{"n", "ñ"}}), "{\"n\":\"ñ\"}");  // raw UTF-8, no \u escape
}

std::string nested(int depth) {
    // nested(n) gives n opening then n closing brackets, for example "[[]]" for 2, so its depth is
    // exactly n.
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(MessageTextTest, ParseLimitsDepthAndSize) {
    json out;
    EXPECT_EQ(parseMessageText(nested(kMaxJsonDepth), out), OvParseResult::kOk);
    EXPECT_EQ(parseMessageText(nested(kMaxJsonDepth + 1), out), OvParseResult::kTooDeep);
    // Objects count like arrays.
    std::string deepObjects;
    // The loop runs kMaxJsonDepth + 1 times, making the objects one level too deep.
    for (int i = 0; i <= kMaxJsonDepth; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(kMaxJsonDepth + 1, '}');
    EXPECT_EQ(parseMessageText(deepObjects, out), OvParseResult::kTooDeep);
    // A hostile depth ends early instead of exhausting anything.
    EXPECT_EQ(parseMessageText(std::string(1 << 20, '['), out), OvParseResult::kTooDeep);

    EXPECT_EQ(parseMessageText("{\"a\":", out), OvParseResult::kNotJson);
    EXPECT_EQ(parseMessageText("", out), OvParseResult::kNotJson);
    // A complete value followed by more text is refused, not parsed up to its end.
    EXPECT_EQ(parseMessageText("{} x", out), OvParseResult::kNotJson);
    // Text of spaces one byte over the limit reports kTooLarge, not kNotJson, so the size is
    // judged before the content.
    EXPECT_EQ(parseMessageText(std::string(kMaxMessageBytes + 1, ' '), out), OvParseResult::kTooLarge);

    ASSERT_EQ(parseMessageText("{\"k\":[1,2]}", out), OvParseResult::kOk);
    EXPECT_EQ(out["k"][1], 2);
}

// count copies of item, comma-separated, inside open and close.
std::string repeated(const std::string& open, const std::string& item, size_t count, const std::string& close) {
    std::string text = open;
    // The reserve counts one comma per item, one more than are written.
    text.reserve(open.size() + count * (item.size() + 1) + close.size());
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) text += ',';
        text += item;
    }
    return text + close;
}

// An object of count distinct keys, each holding value.
std::string manyKeys(size_t count, const std::string& value) {
    std::string text = "{";
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) text += ',';
        text += "\"k" + std::to_string(i) + "\":" + value;
    }
    return text + "}";
}

// The only two outcomes a text of many small values may have.
bool refusedOrParsed(OvParseResult result) {
    return result == OvParseResult::kOk || result == OvParseResult::kTooManyValues;
}

TEST(MessageTextTest, ManySmallValuesParseOrAreRefusedInOnePass) {
    // Each of these took minutes with a depth check inside the parser (its cost grew with the
    // square of the number of objects); the first two carry enough text per object to be parsed.
    const std::string longValue = "\"" + std::string(60, 'v') + "\"";
    const struct {
        const char* label;
        std::string text;
        bool parses;
    } cases[] = {
        {"objects with a member", repeated("[", "{\"a\":" + longValue + "}", 200000, "]"), true},
        {"members holding text", manyKeys(200000, longValue), true},
        {"empty objects", repeated("[", "{}", 200000, "]"), false},
        {"empty objects in a message", "{\"type\":\"object\",\"m\":" + repeated("[", "{}", 200000, "]") + "}", false},
        {"keys of empty objects", manyKeys(200000, "{}"), false},
        {"empty arrays", repeated("[", "[]", 200000, "]"), false},
        {"empty strings", repeated("[", "\"\"", 200000, "]"), false},
        {"numbers", repeated("[", "0", 200000, "]"), false},
    };
    for (const auto& c : cases) {
        // Every text is under kMaxMessageBytes, so a refusal comes from the value count and not
        // from size.
        ASSERT_LT(c.text.size(), kMaxMessageBytes) << c.label;
        json out;
        const OvParseResult result = parseMessageText(c.text, out);
        EXPECT_TRUE(refusedOrParsed(result)) << c.label << ": " << parseResultText(result);
        EXPECT_EQ(result == OvParseResult::kOk, c.parses) << c.label;
        if (result == OvParseResult::kOk) {
            // For the arrays this counts elements, and for the objects it counts keys; each is
            // 200000.
            EXPECT_EQ(out.size(), 200000u) << c.label;
        }
    }
}

TEST(MessageTextTest, TreeEstimateBoundsTheHeapOfAParse) {
    // Without a counting heap, heapBytes() cannot measure the parse.
    if (!zvtest::heapCounted()) GTEST_SKIP() << "needs a sanitizer runtime to count the heap";
    // The estimate that decides refusal must be an upper bound of what the parsed tree really
    // takes, for ordinary messages and for texts of tiny values alike.
    const std::string pen = msgtest::fixture("object_pen.json");
    const std::string cursor = msgtest::fixture("resource_cursor.json");
    const std::string doc = msgtest::fixture("resource_doc.json");
    const std::string text = msgtest::fixture("object_text.json");
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"pen", pen},
        {"cursor", cursor},
        {"join snapshot", "{\"type\":\"snapshot\",\"objects\":" +
                              repeated("[", pen + "," + cursor + "," + doc + "," + text, 2000, "]") + "}"},
        {"empty objects", repeated("[", "{}", 3000, "]")},
        {"empty strings", repeated("[", "\"\"", 3000, "]")},
        {"numbers", repeated("[", "-1.5e3", 3000, "]")},
        {"nested arrays", repeated("[", "[[[],[]],[]]", 1000, "]")},
        {"keys", manyKeys(3000, "true")},
        {"long strings", repeated("[", "\"" + std::string(100, 's') + "\"", 3000, "]")},
    };
    for (const auto& c : cases) {
        // SIZE_MAX as the budget makes the scan only measure, never refuse for size.
        const OvTextScan scan = scanMessageText(c.text, kMaxJsonDepth, SIZE_MAX);
        ASSERT_EQ(scan.result, OvTextScanResult::kOk) << c.label;
        const size_t before = zvtest::heapBytes();
        // The plain parse, as parseMessageText runs it once the scan let the text through.
        const json out = json::parse(c.text);
        const size_t tree = zvtest::heapBytes() - before;
        // The measured heap must stay within heapBound of the estimate.
        EXPECT_LE(tree, zvtest::heapBound(scan.treeBytes)) << c.label;
        // The estimate is not so loose that it refuses what it should not.
        EXPECT_LE(scan.treeBytes, 2 * tree + 4096) << c.label;
    }
}

TEST(MessageTextTest, OrdinaryMessagesStayWithinTheParseBudget) {
    // What peers really send, one by one and as a join snapshot, is never refused for its size.
    std::string batch = "{\"type\":\"snapshot\",\"objects\":[";
    for (const char* name : {"object_pen.json", "object_text.json", "object_image.json", "object_clipped.json",
                             "resource_cursor.json", "resource_doc.json", "resource_laser_pointer.json",
                             "resource_vision.json", "resource_capability.json", "resource_active.json"}) {
        const std::string message = msgtest::fixture(name);
        const OvTextScan scan = scanMessageText(message, kMaxJsonDepth, SIZE_MAX);
        // Each fixture must stay at or below seven eighths of the per-byte budget, which leaves an
        // eighth in reserve.
        EXPECT_LE(scan.treeBytes, kParseBytesPerTextByte * message.size() * 7 / 8) << name;
        // 1000 copies of each of the 10 fixtures give a snapshot of 10000 objects.
        for (int i = 0; i < 1000; ++i) batch += message + ",";
    }
    // The trailing comma becomes the array's closing bracket.
    batch.back() = ']';
    batch += "}";
    const OvTextScan scan = scanMessageText(batch, kMaxJsonDepth, SIZE_MAX);
    EXPECT_LE(scan.treeBytes, kParseBytesPerTextByte * batch.size() * 7 / 8);
    json out;
    EXPECT_EQ(parseMessageText(batch, out), OvParseResult::kOk);
}

TEST(MessageTextTest, EmbeddedNulIsNotJson) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL bytes, which a plain C string would cut off.
    const std::string cases[] = {
        "{\"a\":1}\0garbage"s,
        "{\"a\":1}\0"s,
        "{\"a\":\"x\0y\"}"s,
        "\0{\"a\":1}"s,
    };
    for (const auto& text : cases) {
        json out;
        // The size is printed because text holding a NUL prints only partly.
        EXPECT_EQ(parseMessageText(text, out), OvParseResult::kNotJson) << text.size();
    }
}

}  // namespace
