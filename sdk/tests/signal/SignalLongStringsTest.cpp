// Long string values are lifted out of a channel text before the parse and decoded on their own:
// the tree must be the one the plain parse gives, and every text the plain parse refuses must be
// refused, whatever the long string holds and wherever it stands.
#include "signal/SignalLongStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// Raw bytes of a string literal of exactly `bytes` (or of `inner` alone when that is longer), with
// `inner` in its middle.
std::string longRaw(const std::string& inner, size_t bytes = kLongStringBytes) {
  const size_t filler = bytes > inner.size() ? bytes - inner.size() : 0;
  return std::string(filler / 2, 'x') + inner + std::string(filler - filler / 2, 'y');
}

// Both lengths of string that are decoded outside the parser: from the lift's threshold on, and
// from the length a kept string is left raw.
constexpr size_t kLiftedLengths[] = {kLiftedStringBytes, kLongStringBytes};

std::string quoted(const std::string& raw) { return "\"" + raw + "\""; }

nlohmann::json plainParse(const std::string& text) { return nlohmann::json::parse(text, nullptr, false); }

struct TextCase {
  const char* name;
  std::string text;
};

std::vector<TextCase> treeCases(size_t bytes) {
  const std::string escapes = longRaw(R"(a\"b\\c\/d\b\f\n\r\t\u00e9\u4e2d\ud83d\ude00\u0000e)", bytes);
  const std::string utf8 = longRaw("\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80 \xed\x9f\xbf \xf4\x8f\xbf\xbf", bytes);
  const std::string plain = longRaw("plain", bytes);
  return {
      {"the whole text", quoted(escapes)},
      {"an object value", R"({"a":"short","messages":)" + quoted(escapes) + R"(,"b":[1,"two"]})"},
      {"array elements among short ones", "[\"s\"," + quoted(plain) + ",\"t\"," + quoted(utf8) + ",3]"},
      {"nested, with whitespace", "{ \"x\" : { \"y\" : [ \"k\" , " + quoted(utf8) + " ] } , \"z\" : \"w\" }"},
      {"a long key stays a key", "{" + quoted(plain) + " : \"v\", \"w\" :" + quoted(escapes) + "}"},
      {"a key before the colon, whitespace between", "{\"k\"\n\t :" + quoted(plain) + "}"},
      {"a join response", R"({"participant":{"participantId":"p2"},"subscriptionSnapshot":{"messages":)" +
                              quoted(escapes) + R"(,"finalSequences":{"object":7}},"customMsg":"{}"})"},
      {"a drawing push", R"({"type":"1","data":[{"seq":4,"msg":)" + quoted(escapes) + "},{\"seq\":5,\"msg\":" +
                             quoted(utf8) + "}]}"},
  };
}

TEST(SignalLongStringsTest, TheTreeIsThePlainParsesWhereverLongStringsStand) {
  for (const size_t bytes : kLiftedLengths) {
    for (const TextCase& c : treeCases(bytes)) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(bytes);
      const nlohmann::json expected = plainParse(c.text);
      ASSERT_FALSE(expected.is_discarded());
      const nlohmann::json parsed = parseWithLongStrings(c.text);
      ASSERT_FALSE(parsed.is_discarded());
      EXPECT_TRUE(parsed == expected);
    }
  }
}

// A string of kLongStringBytes or more at the kept path is left raw ("" in the tree, its raw bytes
// beside it); every other lifted string, a shorter one at the path too, is decoded, and the rest of
// the tree is the plain parse's.
TEST(SignalLongStringsTest, TheKeptStringStaysRawAndTheRestIsDecoded) {
  const std::string kept = longRaw(R"(kept\"\u00e9)");
  const std::string other = longRaw(R"(other\n)");
  constexpr std::string_view kPath[] = {"snapshot", "messages"};
  struct Case {
    const char* name;
    std::string text;
    bool keeps;
  };
  const std::vector<Case> cases = {
      {"at the path, beside another long string",
       R"({"custom":)" + quoted(other) + R"(,"snapshot":{"messages":)" + quoted(kept) + R"(,"n":[1,)" +
           quoted(other) + "]}}",
       true},
      {"a short string at the path", R"({"snapshot":{"messages":"short"},"x":)" + quoted(other) + "}", false},
      {"a lifted string too short to keep at the path",
       R"({"snapshot":{"messages":)" + quoted(longRaw(R"(lifted\"\u00e9)", kLongStringBytes - 1)) + R"(},"x":)" +
           quoted(other) + "}",
       false},
      {"only a lifted string too short to keep",
       R"({"snapshot":{"messages":)" + quoted(longRaw(R"(lifted\n)", kLiftedStringBytes)) + "}}", false},
      {"the path's parent is not an object", R"({"snapshot":[)" + quoted(kept) + "]}", false},
      {"the long string under another key", R"({"snapshot":{"message":)" + quoted(kept) + "}}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json expected = plainParse(c.text);
    ASSERT_FALSE(expected.is_discarded());
    std::string_view raw = "stale";
    const nlohmann::json parsed = parseWithLongStrings(c.text, kPath, raw);
    if (c.keeps) {
      EXPECT_EQ(raw, kept);
      EXPECT_EQ(raw.data(), c.text.data() + c.text.find(kept));
      expected["snapshot"]["messages"] = "";
    } else {
      EXPECT_TRUE(raw.empty());
    }
    EXPECT_TRUE(parsed == expected);
  }
}

std::vector<TextCase> refusedCases(size_t bytes) {
  const auto longRaw = [bytes](const std::string& inner) { return kelvo::longRaw(inner, bytes); };
  return {
      {"a control character", quoted(longRaw("\x01"))},
      {"an unknown escape", quoted(longRaw("\\x"))},
      {"a short unicode escape", quoted(longRaw("\\u12g4"))},
      {"a lone high surrogate", quoted(longRaw("\\ud800"))},
      {"a high surrogate before a letter", quoted(longRaw("\\ud800\\u0041"))},
      {"a lone low surrogate", quoted(longRaw("\\udc00"))},
      {"an overlong form", quoted(longRaw("\xc0\x80"))},
      {"an encoded surrogate", quoted(longRaw("\xed\xa0\x80"))},
      {"above U+10FFFF", quoted(longRaw("\xf4\x90\x80\x80"))},
      {"a lone continuation byte", quoted(longRaw("\x80"))},
      {"a cut sequence", quoted(longRaw("\xe2\x82"))},
      {"an escaped closing quote", "[\"" + longRaw("x") + "\\\"]"},
      {"a broken text around a good long string", "{\"m\":" + quoted(longRaw("ok")) + ",}"},
      {"an unterminated long string", "[\"" + longRaw("open")},
  };
}

TEST(SignalLongStringsTest, WhatThePlainParseRefusesIsRefused) {
  constexpr std::string_view kPath[] = {"m"};
  for (const size_t bytes : kLiftedLengths) {
    for (const TextCase& c : refusedCases(bytes)) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(bytes);
      ASSERT_TRUE(plainParse(c.text).is_discarded());
      EXPECT_TRUE(parseWithLongStrings(c.text).is_discarded());
      // The same string under "m", kept raw when long enough, is checked all the same.
      std::string_view raw;
      const std::string kept = c.text.front() == '"' ? "{\"m\":" + c.text + "}" : c.text;
      ASSERT_TRUE(plainParse(kept).is_discarded());
      EXPECT_TRUE(parseWithLongStrings(kept, kPath, raw).is_discarded());
      EXPECT_TRUE(raw.empty());
    }
  }
}

// The JSON parser would end its input at a NUL and take what stood before it; a text holding one
// is refused whether it is short (the plain parse) or holds long strings (the lifted one).
TEST(SignalLongStringsTest, ATextHoldingANulIsRefused) {
  const std::string nul(1, '\0');
  const std::vector<std::string> texts = {
      "7" + nul,
      R"({"a":1})" + nul + "garbage",
      nul + "{}",
      "{\"m\":" + quoted(longRaw("long")) + "}" + nul,
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    EXPECT_TRUE(parseWithLongStrings(text).is_discarded());
  }
}

TEST(SignalLongStringsTest, DecodingTurnsEscapesIntoUtf8) {
  std::string out;
  ASSERT_TRUE(decodeJsonString(R"(a\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00)", out));
  EXPECT_EQ(out, "a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80");
  ASSERT_TRUE(decodeJsonString("\\u0000", out));
  EXPECT_EQ(out, std::string(1, '\0'));
  EXPECT_FALSE(decodeJsonString("\\", out));
  EXPECT_FALSE(decodeJsonString("\\u00", out));
  // Between two quotes a bare quote would have ended the string.
  EXPECT_FALSE(decodeJsonString("a\"b", out));
  EXPECT_FALSE(checkJsonString("a\"b"));
  EXPECT_TRUE(checkJsonString(R"(a\"b\u00e9)"));
  EXPECT_FALSE(checkJsonString("\x01"));
}

// One escape at a time, as a reader of raw text decodes them: the bytes and where it ends.
TEST(SignalLongStringsTest, OneEscapeDecodesToItsBytes) {
  struct Case {
    const char* raw;
    std::string bytes;  // empty: refused
    size_t end;
  };
  const std::vector<Case> cases = {
      {R"(\nrest)", "\n", 2},
      {R"(\"x)", "\"", 2},
      {R"(\u00e9x)", "\xc3\xa9", 6},
      {R"(\u0000)", std::string(1, '\0'), 6},
      {R"(\ud83d\ude00x)", "\xf0\x9f\x98\x80", 12},
      {R"(\ud83dx)", "", 0},
      {R"(\udc00)", "", 0},
      {R"(\q)", "", 0},
      {R"(\u12)", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    char out[kMaxEscapeBytes];
    size_t at = 0;
    const size_t size = decodeJsonEscape(c.raw, at, out);
    EXPECT_EQ(std::string(out, size), c.bytes);
    if (!c.bytes.empty()) {
      EXPECT_EQ(at, c.end);
    }
  }
}

// Plain runs are read several bytes at a time: a byte that does not stand for itself is found at
// whatever offset it has in the run.
TEST(SignalLongStringsTest, EveryByteOfARunIsChecked) {
  const std::vector<std::string> bytes = {std::string(1, '\0'), "\x01", "\x1f", " ", "\x7f", "\"", "\\n", "\\",
                                          "\xc3\xa9", "\x80", "\xff"};
  for (size_t offset = 0; offset < 18; ++offset) {
    for (const std::string& byte : bytes) {
      const std::string raw = std::string(offset, 'a') + byte + std::string(20, 'b');
      SCOPED_TRACE(offset);
      SCOPED_TRACE(raw);
      const nlohmann::json plain = plainParse(quoted(raw));
      std::string decoded;
      EXPECT_EQ(decodeJsonString(raw, decoded), !plain.is_discarded());
      EXPECT_EQ(checkJsonString(raw), !plain.is_discarded());
      if (!plain.is_discarded()) {
        EXPECT_EQ(decoded, plain.get<std::string>());
      }
    }
  }
}

TEST(SignalLongStringsTest, AStringEndsAtItsFirstUnescapedQuote) {
  struct Case {
    const char* text;
    size_t end;
  };
  const std::vector<Case> cases = {
      {R"("abc" "x")", 4},    {R"("a\"b")", 5},     {R"("a\\")", 4},        {R"("a\\\"b")", 7},
      {R"("\\\\")", 5},       {R"("")", 1},         {R"(x"\"")", 4},        {R"("abc)", std::string_view::npos},
      {R"("a\")", std::string_view::npos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view text = c.text;
    EXPECT_EQ(jsonStringEnd(text, text.find('"')), c.end);
  }
}

}  // namespace
}  // namespace kelvo
