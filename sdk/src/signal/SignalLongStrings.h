// Parsing a channel text that holds very long string values: a join or refresh response carries
// its snapshot's messages as one string of tens of megabytes. The JSON parser builds every string
// in a buffer that doubles as it grows and keeps a second, raw copy while it reads, so one such
// string makes it touch several times its size in fresh pages, which is most of the cost of a
// large join. The parser also reads every string byte by byte at about forty instructions a byte,
// which makes it most of the cost of a drawing push of a few kilobytes. Here each string value of
// at least kLiftedStringBytes is lifted out first: the parser reads the text with an empty string
// in its place, and the value is decoded in one pass into a buffer of its final size and put into
// the parsed tree in place of the empty one.
//
// The tree is the one the plain parse gives, and a text the plain parse refuses is refused: a
// lifted string is checked against the same rules (no control characters, known escapes, paired
// surrogates, UTF-8 as RFC 3629 has it). Nothing here throws.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

// From this length on a string value is decoded outside the parser. Below it the lift's own work
// (a scan for the string's end, a second parse pass over the skeleton) is no cheaper than the
// parser's byte loop, and texts with only short strings take the plain parse untouched.
inline constexpr size_t kLiftedStringBytes = 256;

// From this length on a lifted string at the kept path is left raw for the caller to read and
// hand on in chunks (a join snapshot's messages). Shorter ones are decoded like any other lifted
// string, so a snapshot of a few dozen kilobytes still reaches its reader as one list in one call.
inline constexpr size_t kLongStringBytes = size_t{256} << 10;

// Where a value sits in a parsed text: the keys from the root down, through objects only.
using JsonKeyPath = std::span<const std::string_view>;

// The parsed text, or a discarded value when it is not JSON. Size and depth are the caller's to
// check first.
nlohmann::json parseWithLongStrings(std::string_view text);

// The same, except that a string value of at least kLongStringBytes at keptPath is checked but not
// decoded: the tree holds "" there and keptRaw its raw bytes between the quotes (a view into text),
// for a caller that reads them itself. keptRaw is empty when no such string stands there.
nlohmann::json parseWithLongStrings(std::string_view text, JsonKeyPath keptPath, std::string_view& keptRaw);

// The value of a JSON string from the raw bytes between its quotes; false for bytes a JSON parser
// refuses.
bool decodeJsonString(std::string_view raw, std::string& out);

// True when decodeJsonString would take the bytes; nothing is written.
bool checkJsonString(std::string_view raw);

// The index of the quote closing the JSON string whose opening quote is at text[open], or npos.
// Found with memchr: escaped quotes are told by the backslashes before them.
size_t jsonStringEnd(std::string_view text, size_t open);

// The most bytes one escape decodes to (a surrogate pair's code point in UTF-8).
inline constexpr size_t kMaxEscapeBytes = 4;

// Decodes the escape at raw[i] (a backslash; the two escapes of a surrogate pair are taken as one)
// into out and moves i past it; the number of bytes written, 0 for an escape a JSON parser refuses.
size_t decodeJsonEscape(std::string_view raw, size_t& i, char (&out)[kMaxEscapeBytes]);

}  // namespace kelvo
