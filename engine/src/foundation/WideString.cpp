/*
 * Converts UTF-8 to wide strings and back, putting U+FFFD in place of anything that is not well
 * formed. s2ws sizes each sequence with sequenceLength, narrows its first continuation byte with
 * secondByteRange, and shifts in six payload bits per continuation. ws2s screens each wide value
 * and encodes it with appendUtf8.
 */
#include "foundation/WideString.h"

#include <cstdint>

namespace orvane {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Allowed range of the second byte for each lead byte (Unicode Table 3-7); this excludes overlong
// forms, surrogates and code points above U+10FFFF.
void secondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    // E0 with a second byte below A0 would only give overlong forms. ED capped at 9F stops below
    // the surrogates at D800. F0 starting at 90 begins at U+10000. F4 capped at 8F ends at
    // U+10FFFF.
    if (lead == 0xE0) {
        low = 0xA0;
    } else if (lead == 0xED) {
        high = 0x9F;
    } else if (lead == 0xF0) {
        low = 0x90;
    } else if (lead == 0xF4) {
        high = 0x8F;
    }
}

// Length of the sequence a lead byte starts, 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong two-byte forms, and F5 to FF lie above U+10FFFF, so they
    // fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The lead carries the marker bits plus the top payload bits, so U+00E9 gives C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        // U+1F600 gives F0 9F 98 80.
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::wstring s2ws(const std::string& text) {
    std::wstring out;
    // Each byte yields at most one wide character, so this reservation is enough.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = sequenceLength(lead);
        if (length == 1) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        if (length == 0) {
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        // Masks off the length marker: for a three-byte lead, 0xFF >> 4 = 0x0F keeps four payload
        // bits, so E2 contributes 2.
        char32_t cp = lead & (0xFF >> (length + 1));
        size_t consumed = 1;
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            // Input that ends mid-sequence is invalid, and the bytes read so far become a single
            // U+FFFD.
            if (i + consumed >= n) {
                valid = false;
                break;
            }
            const unsigned char byte = static_cast<unsigned char>(text[i + consumed]);
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            // Only the first continuation byte has a range that depends on the lead; later ones
            // are always 80 to BF.
            if (k == 1) {
                secondByteRange(lead, low, high);
            }
            if (byte < low || byte > high) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (byte & 0x3F);
            ++consumed;
        }
        // An invalid sequence is replaced once; the byte that broke it starts the next attempt.
        out.push_back(static_cast<wchar_t>(valid ? cp : kReplacement));
        // On failure, consumed excludes the offending byte: for E2 41, E2 becomes U+FFFD and 41 is
        // then decoded as 'A'.
        i += consumed;
    }
    return out;
}

std::string ws2s(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        // Going through uint32_t turns a negative wchar_t into a large value, which the range
        // check then replaces.
        char32_t cp = static_cast<char32_t>(static_cast<uint32_t>(wc));
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            cp = kReplacement;
        }
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace orvane
