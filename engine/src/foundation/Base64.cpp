/*
 * Converts between bytes and base64 text. Encoding turns each three bytes into four alphabet
 * characters and pads a final one or two bytes with '=' to a full group of four. Decoding looks
 * each character up in a 256-entry table built at compile time, strips trailing '=', decodes whole
 * groups of four and then a partial group of two or three characters.
 */
#include "foundation/Base64.h"

#include <array>
#include <cstdint>

namespace orvane {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Unknown characters map to 255, so decoding never fails; their low bits simply land in the output
// bytes.
constexpr std::array<uint8_t, 256> makeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& value : table) {
        value = 255;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    }
    // Trailing '=' are stripped before decoding, so this only matters for '=' inside the text,
    // which decodes as zero bits.
    table['='] = 0;
    return table;
}

constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

}  // namespace

size_t base64Encode(const unsigned char* data, size_t len, std::string& out) {
    out.clear();
    // Rounds up to whole groups: len 4 gives 4 * 2 = 8 characters.
    out.resize(4 * ((len + 2) / 3));
    size_t o = 0;
    size_t i = 0;
    // Written as i + 2 < len so that len 0 or 1 cannot underflow. Afterwards len - i is 0, 1 or 2;
    // for len 4 the loop runs once and one byte is left.
    for (; i + 2 < len; i += 3) {
        const uint32_t group = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out[o++] = kAlphabet[(group >> 18) & 63];
        out[o++] = kAlphabet[(group >> 12) & 63];
        out[o++] = kAlphabet[(group >> 6) & 63];
        out[o++] = kAlphabet[group & 63];
    }
    if (len - i == 1) {
        out[o++] = kAlphabet[data[i] >> 2];
        out[o++] = kAlphabet[(data[i] & 3) << 4];
        out[o++] = '=';
        out[o++] = '=';
    } else if (len - i == 2) {
        out[o++] = kAlphabet[data[i] >> 2];
        out[o++] = kAlphabet[((data[i] & 3) << 4) | (data[i + 1] >> 4)];
        out[o++] = kAlphabet[(data[i + 1] & 15) << 2];
        out[o++] = '=';
    }
    return out.size();
}

size_t base64Decode(const std::string& text, size_t len, std::vector<unsigned char>& out) {
    out.clear();
    // Never read past the text, whatever length the caller passes, and size the buffer from
    // what is read: a huge length must not reserve memory for bytes that are not there.
    len = len < text.size() ? len : text.size();
    // One byte of slack per full group; len 8 gives 9.
    const size_t wanted = len / 4 * 3 + 3;
    if (out.capacity() < wanted) {
        // Swapping with an empty vector frees the old buffer before the new one is reserved, so
        // both are never held at once.
        std::vector<unsigned char>().swap(out);
        out.reserve(wanted);
    }
    size_t n = len;
    while (n > 0 && text[n - 1] == '=') {
        --n;
    }
    auto value = [&text](size_t i) { return kDecode[static_cast<unsigned char>(text[i])]; };
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint8_t a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
        out.push_back(static_cast<unsigned char>(a << 2 | b >> 4));
        out.push_back(static_cast<unsigned char>(b << 4 | c >> 2));
        out.push_back(static_cast<unsigned char>(c << 6 | d));
    }
    // A single leftover character carries only six bits, not a whole byte, so rest 1 adds nothing.
    // Rest 2 gives one byte and rest 3 gives two; for example n = 3 makes no full group and two
    // bytes.
    const size_t rest = n - i;
    if (rest >= 2) {
        const uint8_t a = value(i), b = value(i + 1);
        out.push_back(static_cast<unsigned char>(a << 2 | b >> 4));
        if (rest == 3) {
            const uint8_t c = value(i + 2);
            out.push_back(static_cast<unsigned char>(b << 4 | c >> 2));
        }
    }
    return out.size();
}

}  // namespace orvane
