// UTF-8 <-> UCS-4 (32-bit wide characters) conversion. Text received from peers may be malformed:
// both directions replace what cannot be converted with U+FFFD instead of failing.
#pragma once

#include <string>

namespace orvane {

// Each maximal ill-formed subsequence (bad lead byte, truncated or overlong sequence, surrogate,
// value above U+10FFFF) becomes one U+FFFD. A byte-order mark is kept as the character U+FEFF.
std::wstring s2ws(const std::string& text);
// Surrogates and values above U+10FFFF are written as U+FFFD (EF BF BD).
std::string ws2s(const std::wstring& text);

}  // namespace orvane
