/*
 * Trims a repeated character from either end of a string in place, hashes bytes with SHA-1 into
 * lower-case hex, and cuts a URL down to what a log line may show. The functions share no state;
 * sha1 drives the Init, Update, Final sequence from Sha1.h in that order.
 */
#include "foundation/StringUtils.h"

#include "foundation/Sha1.h"

#include <algorithm>

namespace orvane {

std::string& trim_left(std::string& text, char c) {
    // When every character is c, find_first_not_of gives npos and erase(0, npos) empties the text;
    // "xxab" with 'x' loses two characters.
    text.erase(0, text.find_first_not_of(c));
    return text;
}

std::string& trim_right(std::string& text, char c) {
    const size_t last = text.find_last_not_of(c);
    // For empty or all-c text, last is npos and erase(0) empties it; otherwise everything after
    // last goes, so "abxx" keeps "ab".
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

std::string sha1(const std::string& data) {
    SHA1_CTX context;
    SHA1Init(&context);
    // SHA1Update takes a 32-bit length; feed long inputs in slices.
    constexpr size_t kSlice = 1u << 30;
    for (size_t offset = 0; offset < data.size(); offset += kSlice) {
        // The last slice is the remainder: 2^30 + 5 bytes are fed as 2^30 and then 5. Empty input
        // runs no update at all.
        const size_t length = std::min(kSlice, data.size() - offset);
        SHA1Update(&context, reinterpret_cast<const unsigned char*>(data.data()) + offset, static_cast<uint32_t>(length));
    }
    unsigned char digest[20];
    SHA1Final(digest, &context);
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(40);
    for (unsigned char byte : digest) {
        // High nibble first, so byte 0xA5 becomes "a5".
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0F]);
    }
    return text;
}

std::string urlForLog(const std::string& url) {
    // Query and fragment go first; with neither '?' nor '#', find_first_of gives npos and the
    // whole URL is kept.
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = out.find("://");
    const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t authorityEnd = std::min(out.find('/', authority), out.size());
    const size_t at = out.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authority && at < authorityEnd) out.erase(authority, at + 1 - authority);
    return out;
}

}  // namespace orvane
