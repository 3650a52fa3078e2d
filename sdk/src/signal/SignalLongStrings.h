// Parsing a channel text that holds very long string values: a join or refresh response carries
// its snapshot's messages as one string of tens of megabytes. The JSON parser builds every string
// in a buffer that doubles as it grows and keeps a second, raw copy while it reads, so one such
// string makes it touch several times its size in fresh pages, which is most of the cost of a
// large join. Here each string value of at least kLongStringBytes is lifted out first: the parser
// reads the text with an empty string in its place, and the value is decoded in one pass into a
// buffer of its final size and put into the parsed tree in place of the empty one.
//
// The tree is the one the plain parse gives, and a text the plain parse refuses is refused: a
// lifted string is checked against the same rules (no control characters, known escapes, paired
// surrogates, UTF-8 as RFC 3629 has it). Nothing here throws.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr size_t kLongStringBytes = size_t{256} << 10;

// The parsed text, or a discarded value when it is not JSON. Size and depth are the caller's to
// check first.
nlohmann::json parseWithLongStrings(std::string_view text);

// The value of a JSON string from the raw bytes between its quotes; false for bytes a JSON parser
// refuses.
bool decodeJsonString(std::string_view raw, std::string& out);

}  // namespace kelvo
