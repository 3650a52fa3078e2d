/*
 * Checks the text forms of page ids and of float, size, string and byte arrays. Writers join the
 * elements with single spaces; readers split at any whitespace and stop at the first element they
 * cannot read.
 */
#include "foundation/TextForms.h"

#include <gtest/gtest.h>

namespace {

using namespace orvane;

TEST(TextFormsTest, PageId) {
    EXPECT_EQ(toPageID("doc0", 3), "doc0-3");
    // An empty document id still gets the dash, and the largest 32-bit index is written in full.
    EXPECT_EQ(toPageID("", 4294967295u), "-4294967295");
}

TEST(TextFormsTest, FloatArrays) {
    struct Case {
        std::vector<float> values;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{1.0f, 2.5f}, "1 2.5"},
        {{0.333333333f}, "0.333333"},
        {{1.5f, 100.0f, 0.1f, 1234567.0f, -2.0f}, "1.5 100 0.1 1.23457e+06 -2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromFloatArray(c.values), c.text);
    }
    EXPECT_EQ(toFloatArray("1 2 x 3"), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(toFloatArray(" \t1.5\n\n-2e1  "), (std::vector<float>{1.5f, -20.0f}));
    EXPECT_TRUE(toFloatArray("").empty());
}

TEST(TextFormsTest, SizeTArrays) {
    EXPECT_EQ(fromSizeTArray({0, 7, 18446744073709551615ull}), "0 7 18446744073709551615");
    EXPECT_EQ(toSizeTArray("4  8\t15 x 16"), (std::vector<size_t>{4, 8, 15}));
    EXPECT_EQ(fromSizeTArray({}), "");
}

TEST(TextFormsTest, StringArrays) {
    // An empty element leaves two spaces, which reading collapses, so empty strings are lost in a
    // round trip.
    EXPECT_EQ(fromStringArray({"a", "", "b"}), "a  b");
    EXPECT_EQ(toStringArray("a  b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(toStringArray("\tdoc0-1 doc0-2\n"), (std::vector<std::string>{"doc0-1", "doc0-2"}));
    EXPECT_TRUE(toStringArray("   ").empty());
}

TEST(TextFormsTest, ByteArraysAreRawCharactersAndLoseWhitespace) {
    // Each byte is written as a raw character, so 0x20 becomes a space between two separators.
    // Reading drops whitespace bytes such as 0x20 and 0x09 but keeps 0x00 and 0xFF.
    EXPECT_EQ(fromUInt8Array({0x41, 0x20, 0x42}), "A   B");
    EXPECT_EQ(toUInt8Array("A   B"), (std::vector<uint8_t>{0x41, 0x42}));
    EXPECT_EQ(toUInt8Array(fromUInt8Array({0x00, 0xFF, 0x09, 0x7F})), (std::vector<uint8_t>{0x00, 0xFF, 0x7F}));
    EXPECT_EQ(fromUInt8Array({}), "");
}

}  // namespace
