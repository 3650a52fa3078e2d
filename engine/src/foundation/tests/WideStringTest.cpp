#include "foundation/WideString.h"

#include <gtest/gtest.h>

namespace {

using orvane::s2ws;
using orvane::ws2s;

TEST(WideStringTest, ValidTextRoundTrips) {
    const std::string texts[] = {
        "",
        "plain ascii",
        "\xC3\xA9t\xC3\xA9",                  // été
        "\xE4\xB8\xAD\xE6\x96\x87",           // 中文
        "\xF0\x9F\x98\x80",                   // U+1F600
        "\xF4\x8F\xBF\xBF",                   // U+10FFFF
        "\xEF\xBB\xBF" "bom",                 // a byte-order mark stays a character
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(ws2s(s2ws(text)), text);
    }
    EXPECT_EQ(s2ws("\xE4\xB8\xAD"), std::wstring(1, L'\x4E2D'));
    EXPECT_EQ(s2ws("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_EQ(s2ws("\xEF\xBB\xBF").size(), 1u);
}

// Text from peers may be malformed: it is decoded with U+FFFD in place of each bad sequence.
TEST(WideStringTest, InvalidUtf8BecomesReplacementCharacters) {
    const wchar_t R = 0xFFFD;
    struct Case {
        std::string text;
        std::wstring expected;
    };
    const Case cases[] = {
        {"a\x80z", {L'a', R, L'z'}},                       // stray continuation byte
        {"a\xC3", {L'a', R}},                              // truncated at the end
        {"\xC3z", {R, L'z'}},                              // lead byte without continuation
        {"\xC0\xAF", {R, R}},                              // overlong '/'
        {"\xE0\x80\xAF", {R, R, R}},                       // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}},                       // encoded surrogate U+D800
        {"\xF4\x90\x80\x80", {R, R, R, R}},                // above U+10FFFF
        {"\xF5\x80", {R, R}},                              // byte that never starts a sequence
        {"\xFF\xFE", {R, R}},
        {"\xE4\xB8z", {R, L'z'}},                          // truncated three-byte sequence
        {"\xF0\x9F\x98", {R}},                             // truncated four-byte sequence at the end
    };
    for (const Case& c : cases) {
        std::wstring result;
        EXPECT_NO_THROW(result = s2ws(c.text));
        EXPECT_EQ(result, c.expected) << testing::PrintToString(c.text);
    }
}

TEST(WideStringTest, UnencodableWideCharactersBecomeReplacementCharacters) {
    const std::string replacement = "\xEF\xBF\xBD";
    std::wstring text = L"a";
    text.push_back(static_cast<wchar_t>(0x110000));
    text.push_back(static_cast<wchar_t>(0xD800));
    text.push_back(static_cast<wchar_t>(-1));
    text.push_back(L'b');
    std::string result;
    EXPECT_NO_THROW(result = ws2s(text));
    EXPECT_EQ(result, "a" + replacement + replacement + replacement + "b");
}

}  // namespace
