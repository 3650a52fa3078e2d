/*
 * Checks isCharType against a table giving, for each code point, the exact flag set expected: line
 * end, space, normal or CJK, and for punctuation that may not begin a line, the non-start flag
 * combined with its class.
 */
#include "text/OvCharClass.h"

#include <gtest/gtest.h>

TEST(OvCharClassTest, ClassesOfCharacters) {
    struct Case {
        uint32_t c;
        uint32_t flags;
    } cases[] = {
        {'a', kOvCharNormal},
        {'\n', kOvCharLineEnd},
        {'\r', kOvCharLineEnd},
        {0x2028, kOvCharLineEnd},
        {' ', kOvCharSpace},
        {'\t', kOvCharSpace},
        {0x00A0, kOvCharNormal},  // no-break space is not a break opportunity
        {',', kOvCharNormal | kOvCharNonStart},
        {'?', kOvCharNormal | kOvCharNonStart},
        {'-', kOvCharNormal},
        {0x4E00, kOvCharCJK},
        {0x9FFF, kOvCharCJK},
        {0xA000, kOvCharNormal},
        {0x1100, kOvCharCJK},
        {0x3042, kOvCharCJK},
        {0xAC00, kOvCharCJK},
        {0x3002, kOvCharCJK | kOvCharNonStart},
        {0x3001, kOvCharCJK | kOvCharNonStart},
        {0xFF0C, kOvCharCJK | kOvCharNonStart},
        {0xFF61, kOvCharCJK | kOvCharNonStart},
        {0x300C, kOvCharCJK},  // an opening bracket may start a line
    };
    // The whole flag set must match, so an extra flag also fails, and the failing code point is
    // printed in hex.
    for (const auto& c : cases) {
        EXPECT_EQ(isCharType(c.c), c.flags) << std::hex << c.c;
    }
}
