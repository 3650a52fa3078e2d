// The check a host's text passes at the public boundary. Channel ids, object ids, user ids and
// names and command texts go into the JSON of requests, tags and statistics records, whose writer
// refuses bytes that are not UTF-8; such a text is refused where it comes in (-3, or a null object)
// instead of failing deep inside a request or a statistics record.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvo {

// True for well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8Text(std::string_view text);
// The same for a NUL-terminated text; a null text counts as the empty one.
bool isUtf8Text(const char* text);

}  // namespace kelvo
