// The server's compact texts must be the dump's, byte for byte: peers and recorded traffic compare
// them, and the SDK reads them back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "CompactJsonText.h"

namespace kelvo::fakeserver::testing {
namespace {

using nlohmann::json;

// Uses the same dump arguments as toJsonLine (compact, ASCII not forced, invalid UTF-8 replaced);
// it gives the expected text each case compares against.
std::string dumpOf(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Every byte below 0x20, then DEL, quote, backslash and slash among plain letters.
std::string controlBytes() {
  std::string text = "a";
  for (int c = 0; c < 0x20; ++c) text.push_back(static_cast<char>(c));
  return text + "\x7f\"\\/z";
}

// One named value to compare; the name appears in failures through SCOPED_TRACE.
struct ValueCase {
  const char* name;
  json value;
};

TEST(CompactJsonTextTest, TextsAreTheDumpsByteForByte) {
  const std::string message = R"({"payload":{"data":"1.5 -2 3e-05"},"type":"object","note":"say \"hi\"\\"})";
  // The cases cover escapes, UTF-8 kept and replaced, a JSON text nested as a string two levels
  // deep, escaped keys in sorted order, integer extremes, doubles and NaN, and empty containers.
  const std::vector<ValueCase> cases = {
      {"empty string", json("")},
      {"control bytes, quotes and backslashes", json(controlBytes())},
      {"escapes at both ends", json("\"\n middle \\\t")},
      {"valid UTF-8 among escapes", json("\xc3\xa9\n\xe4\xb8\xad\"\xf0\x9f\x98\x80")},
      {"invalid UTF-8 is replaced", json("ok\xff\xfe then \xc3 cut\n")},
      {"a lone continuation byte at the end", json("tail\x80")},
      {"a message inside a body inside a push",
       json{{"body", dumpOf(json{{"messages", json::array({message})}, {"finalSequences", json::array({7})}})},
            {"channelId", "room1"},
            {"pushType", "1"}}},
      {"keys needing escapes, in sorted order", json{{"z\"q", 1}, {"a\n", json::array()}, {"\xc3\xa9", json::object()}}},
      {"scalars", json::array({nullptr, true, false, 0, -7, std::numeric_limits<int64_t>::min(),
                               std::numeric_limits<uint64_t>::max(), 0.1, -2.5e300,
                               std::numeric_limits<double>::quiet_NaN()})},
      {"nested empties", json{{"a", json::array({json::object(), json::array(), json::array({json::object()})})}}},
  };
  for (const ValueCase& c : cases) {
    // Names the failing case in the output.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compactJsonText(c.value), dumpOf(c.value));
  }
}

TEST(CompactJsonTextTest, AStringIsAppendedAsItsLiteral) {
  // Starting from "[" checks that appendJsonString appends to existing content; two calls with a
  // comma between show that each adds just its literal.
  std::string out = "[";
  appendJsonString(out, controlBytes());
  out.push_back(',');
  // An invalid byte must be replaced the same way dump replaces it.
  appendJsonString(out, "bad \xff");
  EXPECT_EQ(out, "[" + dumpOf(json(controlBytes())) + "," + dumpOf(json("bad \xff")));
}

}  // namespace
}  // namespace kelvo::fakeserver::testing
