/*
 * Tests base64Encode and base64Decode from Base64.h. They cover the returned counts and output
 * text for standard vectors in both directions, lenient decoding of short, padded or foreign
 * input, round trips of every byte value, and clamping of an oversized length. Each check compares
 * the returned count with the output container's contents.
 */
#include "foundation/Base64.h"

#include <gtest/gtest.h>

namespace {

using orvane::base64Decode;
using orvane::base64Encode;

// Copies a string's bytes, embedded zeros included, so they can be compared with the decoder's
// output.
std::vector<unsigned char> bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// RFC 4648 section 10 vectors plus bytes that use '+' and '/'.
TEST(Base64Test, StandardVectorsBothWays) {
    struct Case {
        std::string data;
        std::string text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"abc", "YWJj"},
        {"\xFF", "/w=="},
        {"\xFB\xFF\xBF", "+/+/"},
        {std::string("\0\0\0", 3), "AAAA"},
    };
    for (const Case& c : cases) {
        // Both outputs start non-empty, so these checks fail if a function appends instead of
        // replacing its output.
        std::string encoded = "stale";
        EXPECT_EQ(base64Encode(reinterpret_cast<const unsigned char*>(c.data.data()), c.data.size(), encoded),
                  c.text.size());
        EXPECT_EQ(encoded, c.text);
        std::vector<unsigned char> decoded = {1, 2, 3};
        // Decoding must return the original byte count, which for "Zm9vYmE=" is 5.
        EXPECT_EQ(base64Decode(c.text, c.text.size(), decoded), c.data.size()) << c.text;
        EXPECT_EQ(decoded, bytes(c.data)) << c.text;
    }
}

TEST(Base64Test, DecodeEdgeCases) {
    struct Case {
        std::string text;
        size_t len;
        std::string data;
    };
    // Two characters give one byte, three give two, and a lone character gives none. len may cut
    // the text short or exceed it.
    const Case cases[] = {
        {"====", 4, ""},
        {"YW", 2, "a"},
        {"Y", 1, ""},
        {"YWJjZGVm", 4, "abc"},     // stops at len
        {"YWJj", 0, ""},
        {"YWJj", 100, "abc"},       // never reads past the text
        {"YW=", 3, "a"},
        {"YWJ", 3, "ab"},
        // Characters outside the alphabet are not rejected; they count as 255.
        {"-w==", 4, "\xFF"},
        {"YW J", 4, std::string("a\x7F\xC9", 3)},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> decoded;
        EXPECT_EQ(base64Decode(c.text, c.len, decoded), c.data.size()) << c.text;
        EXPECT_EQ(decoded, bytes(c.data)) << c.text;
    }
}

TEST(Base64Test, EveryByteValueRoundTrips) {
    // The 769 values i * 7 wrap modulo 256, and because 7 is odd, every byte value appears in each
    // run of 256.
    std::vector<unsigned char> all(256 * 3 + 1);
    for (size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<unsigned char>(i * 7);
    }
    // Lengths 769, 768 and 767 leave remainders 1, 0 and 2 after division by three, covering each
    // padding shape.
    for (size_t len : {all.size(), all.size() - 1, all.size() - 2}) {
        std::string text;
        base64Encode(all.data(), len, text);
        // Output is always padded to whole groups: 769 bytes give 4 * 257 = 1028 characters.
        EXPECT_EQ(text.size(), 4 * ((len + 2) / 3));
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
        std::vector<unsigned char> decoded;
        EXPECT_EQ(base64Decode(text, text.size(), decoded), len);
        // The size check above makes decoded's range exactly the first len bytes of all, which is
        // the prefix that was encoded.
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), all.begin()));
    }
}

}  // namespace

// The length is clamped to the text before anything is reserved: a length far beyond the text
// (here the largest there is) decodes the text and reserves only what it needs.
TEST(Base64Test, HugeLengthIsClampedBeforeReserving) {
    std::vector<unsigned char> out;
    EXPECT_EQ(orvane::base64Decode("YWJj", SIZE_MAX, out), 3u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abc");
    // A capacity of at most 8 shows the reservation followed the four-character text and not
    // SIZE_MAX; vector::reserve beyond max_size would have thrown.
    EXPECT_LE(out.capacity(), 8u);
    // The reused out must hold exactly "abcd" afterwards, so the earlier bytes are replaced and
    // not kept; SIZE_MAX / 2 still far exceeds the eight characters.
    EXPECT_EQ(orvane::base64Decode("YWJjZA==", SIZE_MAX / 2, out), 4u);
    EXPECT_EQ(std::string(out.begin(), out.end()), "abcd");
}
