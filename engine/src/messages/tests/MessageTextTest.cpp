#include "messages/MessageText.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/TextForms.h"
#include "messages/MessageLimits.h"

namespace {

using namespace orvane;
using json = nlohmann::json;

TEST(MessageTextTest, FixedNotationHasSixDecimals) {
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
    EXPECT_EQ(floatArrayText(values), fromFloatArray(values));
    EXPECT_EQ(floatArrayText({}), "");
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
        std::vector<float> out = {42.0f};
        EXPECT_EQ(readFloatArray(c.text, 16, kMaxCoordinate, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.values) << c.text;
        } else {
            EXPECT_EQ(out, std::vector<float>{42.0f}) << "refusal must leave the output alone: " << c.text;
        }
    }
    std::vector<float> out;
    EXPECT_TRUE(readFloatArray("1 2 3", 3, kMaxCoordinate, out));
    EXPECT_FALSE(readFloatArray("1 2 3 4", 3, kMaxCoordinate, out));
}

TEST(MessageTextTest, StrictIntegers) {
    uint32_t v = 9;
    EXPECT_TRUE(readUInt32("2", v));
    EXPECT_EQ(v, 2u);
    for (const char* bad : {"", " 2", "2 ", "-1", "+1", "4294967296", "1.0", "x"}) {
        EXPECT_FALSE(readUInt32(bad, v)) << bad;
    }
    std::vector<size_t> sizes;
    EXPECT_TRUE(readSizeArray("4 2", 8, 10, sizes));
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 2}));
    EXPECT_FALSE(readSizeArray("4 11", 8, 10, sizes));
    EXPECT_FALSE(readSizeArray("-1", 8, 10, sizes));
    EXPECT_FALSE(readSizeArray("99999999999999999999999", 8, SIZE_MAX, sizes));
}

TEST(MessageTextTest, DumpReplacesInvalidUtf8) {
    json value = {{"name", std::string("a\xff\xc3(b")}};
    std::string text;
    ASSERT_NO_THROW(text = compactText(value));
    EXPECT_EQ(text, "{\"name\":\"a\xEF\xBF\xBD\xEF\xBF\xBD(b\"}");
    EXPECT_EQ(compactText(json{{"n", "ñ"}}), "{\"n\":\"ñ\"}");  // raw UTF-8, no \u escape
}

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(MessageTextTest, ParseLimitsDepthAndSize) {
    json out;
    EXPECT_EQ(parseMessageText(nested(kMaxJsonDepth), out), OvParseResult::kOk);
    EXPECT_EQ(parseMessageText(nested(kMaxJsonDepth + 1), out), OvParseResult::kTooDeep);
    // Objects count like arrays.
    std::string deepObjects;
    for (int i = 0; i <= kMaxJsonDepth; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(kMaxJsonDepth + 1, '}');
    EXPECT_EQ(parseMessageText(deepObjects, out), OvParseResult::kTooDeep);
    // A hostile depth ends early instead of exhausting anything.
    EXPECT_EQ(parseMessageText(std::string(1 << 20, '['), out), OvParseResult::kTooDeep);

    EXPECT_EQ(parseMessageText("{\"a\":", out), OvParseResult::kNotJson);
    EXPECT_EQ(parseMessageText("", out), OvParseResult::kNotJson);
    EXPECT_EQ(parseMessageText("{} x", out), OvParseResult::kNotJson);
    EXPECT_EQ(parseMessageText(std::string(kMaxMessageBytes + 1, ' '), out), OvParseResult::kTooLarge);

    ASSERT_EQ(parseMessageText("{\"k\":[1,2]}", out), OvParseResult::kOk);
    EXPECT_EQ(out["k"][1], 2);
}

}  // namespace
