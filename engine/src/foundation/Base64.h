// Standard base64 (RFC 4648 alphabet, '=' padding, no line breaks).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

// Replaces out with the text of the bytes; returns its length, 4 * ceil(len / 3).
size_t base64Encode(const unsigned char* data, size_t len, std::string& out);
// Decodes the first len characters of text (at most its whole length) into out, which is emptied
// first; returns the number of bytes produced. Trailing '=' are dropped; characters outside the
// alphabet are not rejected (they decode as the value 255, cut to the byte).
size_t base64Decode(const std::string& text, size_t len, std::vector<unsigned char>& out);

}  // namespace orvane
