/*
 * Tests for the httpc::utils line splitter and trim helpers. get_line is driven over whole buffers
 * through a small collector. Both trim families are checked on char buffers and on std::string,
 * including empty and all-blank input.
 */
#include "httpc/Utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace httpc::utils;

namespace {

// Calls get_line repeatedly, advancing cursor each time, and collects every line it yields; a
// trailing piece with no newline is never returned.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    const char* cursor = text.data();
    const char* begin = nullptr;
    const char* end = nullptr;
    while (get_line(cursor, text.data() + text.size(), begin, end)) out.emplace_back(begin, end);
    return out;
}

}  // namespace

TEST(HttpUtils, GetLineSplitsCompleteLinesAndDropsCarriageReturns) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"no newline", {}},
        {"a\r\nb\n", {"a", "b"}},
        {"a\nincomplete", {"a"}},
        {"\r\n\n", {"", ""}},
        {"mid\rdle\r\n", {"mid\rdle"}},
    };
    // Streaming c.text makes a failing case print the input that broke it.
    for (const auto& c : cases) EXPECT_EQ(lines(c.text), c.expected) << c.text;
}

TEST(HttpUtils, CharTrimsUseIsspace) {
    char text[] = " \t\r\nvalue \t\n";
    char* left = trim_left(text);
    // trim_left returns a pointer past the leading whitespace; trim_right then cuts the trailing
    // whitespace from that same buffer in place.
    EXPECT_STREQ(trim_right(left), "value");

    char blanks[] = " \t ";
    EXPECT_STREQ(trim_left(blanks), "");
    EXPECT_STREQ(trim_right(blanks), "");

    // The two-pointer form trims only inside its range and leaves the byte at end alone.
    char range[] = "ab  |rest";
    // The terminator goes after "ab" at index 2, inside the range, so index 4 keeps its '|'.
    EXPECT_STREQ(trim_right(range, range + 4), "ab");
    EXPECT_EQ(range[4], '|');
    char untouched[] = "abc|";
    // With no trailing whitespace in the three-byte range, nothing is written, so the string stays
    // whole.
    trim_right(untouched, untouched + 3);
    EXPECT_STREQ(untouched, "abc|");
}

TEST(HttpUtils, StringTrimsRemoveSpacesOnly) {
    struct Case {
        std::string in, left, right;
    };
    const std::vector<Case> cases = {
        {"  a b  ", "a b  ", "  a b"},
        {"    ", "", ""},
        {"", "", ""},
        {"\tx\t", "\tx\t", "\tx\t"},
    };
    for (const auto& c : cases) {
        std::string l = c.in, r = c.in;
        EXPECT_EQ(trim_left(l), c.left) << "[" << c.in << "]";
        EXPECT_EQ(trim_right(r), c.right) << "[" << c.in << "]";
    }
}
