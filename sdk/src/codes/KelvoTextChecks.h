// The check a host's text passes at the public boundary. Channel ids, object ids, user ids and
// names and command texts go into the JSON of requests, tags and statistics records, whose writer
// refuses bytes that are not UTF-8; document names and ids, page and image URLs, stamp ids and
// pictures and drawn texts go into whiteboard messages, whose writer replaces such bytes (the
// other participants would see another text than the sender keeps). Such a text is refused where
// it comes in (-3, an empty text, or a null object) instead of failing or diverging later.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace kelvo {

// The length of the well-formed UTF-8 sequence at text[at] (1 for an ASCII byte), 0 when there is
// none (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF). Inline: the channel
// text decoder calls it for every non-ASCII character.
inline size_t utf8SequenceLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u; };
  const auto in = [](unsigned value, unsigned low, unsigned high) { return value >= low && value <= high; };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (in(lead, 0xC2, 0xDF)) return in(byte(1), 0x80, 0xBF) ? 2 : 0;
  if (in(lead, 0xE0, 0xEF)) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong three-byte form
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (in(lead, 0xF0, 0xF4)) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong four-byte form
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    return in(byte(1), low, high) && in(byte(2), 0x80, 0xBF) && in(byte(3), 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// True for well-formed UTF-8, as above.
bool isUtf8Text(std::string_view text);
// The same for a NUL-terminated text; a null text counts as the empty one.
bool isUtf8Text(const char* text);
// True when every one of the texts is (null ones count as empty).
bool allUtf8Texts(std::initializer_list<const char*> texts);

}  // namespace kelvo
