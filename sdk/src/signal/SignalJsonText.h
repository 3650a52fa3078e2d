// Reading and writing the JSON texts that cross the host's signalling channel. Texts from the
// channel are untrusted: one above 64 MiB is refused before it is parsed, and one nested deeper
// than 64 levels is refused before the parser (and later the writer) would recurse through it.
// Nothing here throws.
#pragma once

#include "signal/SignalLongStrings.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

inline constexpr size_t kMaxChannelTextBytes = size_t{64} << 20;
inline constexpr int kMaxChannelJsonDepth = 64;

// The text up to its NUL, at most maxBytes of it (a NUL-free buffer is never read past maxBytes).
std::string_view boundedText(const char* text, size_t maxBytes);

// True when no array or object in text opens more than maxDepth levels deep (strings skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth);

// Parses a text that came from the channel. A null text, one above kMaxChannelTextBytes, one
// nested too deep or one that is not JSON gives a discarded value; the first two of those write
// one error line "[SIGNAL] <entry> ..." (an invalid text is the caller's to report).
nlohmann::json parseChannelJson(const char* text, const char* entry);
nlohmann::json parseChannelJson(std::string_view text, const char* entry);
// The same, with a long string value at keptPath checked but left undecoded: keptRaw views its raw
// bytes in text (see parseWithLongStrings).
nlohmann::json parseChannelJson(const char* text, const char* entry, JsonKeyPath keptPath, std::string_view& keptRaw);
nlohmann::json parseChannelJson(std::string_view text, const char* entry, JsonKeyPath keptPath,
                                std::string_view& keptRaw);

// The value when it is a JSON integer that fits the type (floats and out-of-range numbers are
// refused, so no conversion is undefined).
bool readJsonInt32(const nlohmann::json& value, int32_t& out);
bool readJsonInt64(const nlohmann::json& value, int64_t& out);

// The string elements of an array, in order, moved out of it (the array is left with empty
// strings); skipped counts the elements of other types.
std::vector<std::string> jsonStringElements(nlohmann::json&& array, size_t& skipped);

// Compact text of a value (invalid UTF-8 replaced, so it never throws).
std::string compactJson(const nlohmann::json& value);

}  // namespace kelvo
