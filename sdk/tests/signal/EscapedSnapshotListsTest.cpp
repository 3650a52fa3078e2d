// A snapshot's lists read straight from the raw text of its "messages" string must be what the
// JSON parser gives for the decoded text: the same texts refused, the same keys, the same string
// elements in order and the same count of other elements, however the raw text escapes them.
#include "EscapedListsAgreement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// The raw text of a JSON string holding `text`, as a JSON writer escapes it.
std::string escapedPlainly(const std::string& text) {
  const std::string quoted = nlohmann::json(text).dump();
  return quoted.substr(1, quoted.size() - 2);
}

// The same with every ASCII byte written as a \u escape, so that the text's syntax ('{', '"', ':')
// reaches the reader only through escapes.
std::string escapedFully(const std::string& text) {
  std::string raw;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      raw += escape;
    } else {
      raw += c;
    }
  }
  return raw;
}

void expectAgreesWithTheParser(const std::string& raw) {
  ASSERT_TRUE(checkJsonString(raw));
  EXPECT_EQ(testing::escapedListsDisagreement(raw), "");
}

TEST(EscapedSnapshotListsTest, ListsAndRefusalsAreTheParsers) {
  const std::string deep = std::string(kMaxChannelJsonDepth, '[') + std::string(kMaxChannelJsonDepth, ']');
  const std::string tooDeep = "{\"object\":[\"a\"],\"x\":[" + deep + "]}";
  const std::vector<std::string> texts = {
      R"({"object":["o1","o2"],"resource":["r1"]})",
      R"({"resource":["r1"],"object":["o1"],"other":["x"]})",
      R"({})",
      R"({"object":[]})",
      R"({"object":["a\"b\\c\/d\b\f\n\r\t","\u00e9\u4e2d\ud83d\ude00","\u0000"]})",
      "{\"object\":[\"\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"]}",
      " \t\r\n{ \"object\" : [ \"a\" , \"b\" ] , \"resource\" : [ ] } \n",
      R"({"object":["o1",5,-0.5e-3,{"a":[1,{"b":null}]},null,true,false,[],"o2"]})",
      R"({"object":["first"],"object":["second"]})",
      R"({"obj\u0065ct":["escaped key"]})",
      R"({"object":"not a list","resource":{"a":1}})",
      R"({"x":1e-400,"object":["tiny numbers underflow to zero"]})",
      R"({"x":123456789012345678901234567890,"object":["a long integer"]})",
      "\xef\xbb\xbf{\"object\":[\"after a byte order mark\"]}",
      R"(["a","list"])",
      R"("a string")",
      R"(42)",
      deep,
      // Refused:
      "",
      "   ",
      R"({"object":["o1"])",
      R"({"object":["o1"]}})",
      R"({"object":["o1"],})",
      R"({"object":["o1",]})",
      R"({"object" ["o1"]})",
      R"({object:["o1"]})",
      R"({"object":["o1"] "resource":[]})",
      R"({"object":["unterminated]})",
      "{\"object\":[\"a raw line\nfeed\"]}",
      R"({"object":["\x"]})",
      R"({"object":["\u12g4"]})",
      R"({"object":["\ud800"]})",
      R"({"object":["\ud800\u0041"]})",
      R"({"object":["\udc00"]})",
      R"({"x":1e400})",
      R"({"x":-1e400})",
      R"({"x":01})",
      R"({"x":1.})",
      R"({"x":.5})",
      R"({"x":1e})",
      R"({"x":+1})",
      R"({"x":-})",
      R"({"x":1-2})",
      R"({"x":tru})",
      R"({"x":nul})",
      R"({"x":truex})",
      "\xef\xbb\xbf\xef\xbb\xbf{}",
      "{} \xef\xbb\xbf",
      tooDeep,
      // A NUL (from an escaped \u0000) is no JSON; the parser would stop at it and take the rest.
      R"({"object":["a"]})" + std::string(1, '\0'),
      R"({"object":["a"]})" + std::string(1, '\0') + "{",
      R"({"object":["a"])" + std::string(1, '\0') + "}",
      // No JSON where it is still shallow, too deep further on: either refusal is right.
      R"({"x":[})" + std::string(70, '['),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 200) : text);
    {
      SCOPED_TRACE("escaped plainly");
      expectAgreesWithTheParser(escapedPlainly(text));
    }
    {
      SCOPED_TRACE("escaped fully");
      expectAgreesWithTheParser(escapedFully(text));
    }
  }
}

// A list is read from where check() found it, after any number of other values, and may be read
// again: each read starts from that place.
TEST(EscapedSnapshotListsTest, AListCanBeReadAgainAndChunksKeepTheirOrder) {
  std::vector<std::string> texts;
  nlohmann::json lists = {{"resource", {"r"}}, {"object", nlohmann::json::array()}};
  for (int k = 0; k < 7; ++k) {
    texts.push_back("o" + std::to_string(k));
    lists["object"].push_back(texts.back());
  }
  const std::string raw = escapedPlainly(lists.dump());
  EscapedSnapshotLists reader(raw);
  ASSERT_EQ(reader.check(kMaxChannelJsonDepth), EscapedSnapshotLists::Check::kJson);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<size_t> sizes;
    std::vector<std::string> read;
    size_t skipped = 0;
    ASSERT_TRUE(reader.readStringList(
        *reader.valueAt("object"), 3,
        [&](std::vector<std::string> chunk) {
          sizes.push_back(chunk.size());
          read.insert(read.end(), chunk.begin(), chunk.end());
        },
        skipped));
    EXPECT_EQ(sizes, (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(read, texts);
  }
}

}  // namespace
}  // namespace kelvo
