/*
 * Turns a text shape's glyph outlines and kerning pairs into base64 text and back. write lays the
 * body out in an OrvaneByteBuffer, zlib-compresses it behind a 4-byte big-endian length prefix,
 * and base64-encodes the result. unpack undoes those outer layers into a byte body, and read then
 * walks that body, passing each glyph and kerning entry to a callback. A receiver calls unpack
 * first and then read on the body unpack filled. Both directions use the same kMaxUnpackedBytes
 * cap, and an empty string or false marks failure.
 */
#include "text/OvGlyphPack.h"

#include "foundation/Base64.h"
#include "foundation/LogMessage.h"
#include "text/OrvaneByteBuffer.h"

#include <zlib.h>

namespace {
constexpr size_t kLengthField = 4;
}  // namespace

bool OvGlyphPack::unpack(const std::string& text, std::vector<uint8_t>& body) {
    body.clear();
    std::vector<unsigned char> packed;
    orvane::base64Decode(text, text.size(), packed);
    // At least one byte past the length prefix is needed, because four bytes or fewer hold no zlib
    // stream.
    if (packed.size() <= kLengthField) {
        return false;
    }
    // The length prefix is big-endian, so bytes 00 00 01 2C give 300.
    const uint32_t length = (uint32_t{packed[0]} << 24) | (uint32_t{packed[1]} << 16) |
                            (uint32_t{packed[2]} << 8) | uint32_t{packed[3]};
    const uint64_t compressed = packed.size() - kLengthField;
    // compressed is 64-bit, so the ratio product cannot wrap. For example, 10 zlib bytes allow at
    // most 10320 unpacked bytes, and no length may pass 4194304, so the resize below is bounded
    // before zlib runs.
    if (length == 0 || length > kMaxUnpackedBytes || length > compressed * kMaxInflateRatio) {
        ORVANE_LOG(LS_WARNING) << "COvShapeDrawText::setTextInfo glyph pack length refused " << length;
        return false;
    }
    body.resize(length);
    // produced is in and out: zlib takes it as the room in body and returns the count it wrote. A
    // stream needing more room fails with an error instead of growing the output.
    uLongf produced = length;
    const int rc = uncompress(body.data(), &produced, packed.data() + kLengthField, static_cast<uLong>(compressed));
    if (rc != Z_OK || produced != length) {
        ORVANE_LOG(LS_WARNING) << "COvShapeDrawText::setTextInfo glyph pack inflate failed " << rc;
        body.clear();
        return false;
    }
    return true;
}

bool OvGlyphPack::read(std::vector<uint8_t>& body, uint32_t& lineHeight16,
                       const std::function<void(const OvGlyphPackGlyph&)>& onGlyph,
                       const std::function<void(const OvGlyphPackKerning&)>& onKerning) {
    OrvaneByteBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    uint32_t glyphCount = 0;
    uint32_t kerningCount = 0;
    if (!in.decode(lineHeight16) || !in.decode(glyphCount) || !in.decode(kerningCount)) {
        return false;
    }
    // One scratch buffer serves every outline, so glyph.outline is valid only during its own
    // onGlyph call. The next resize may move the buffer, and it is freed when read returns.
    std::vector<uint8_t> outline;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        OvGlyphPackGlyph glyph;
        if (!in.decode(glyph.codePoint) || !in.decode(glyph.outlineLength)) {
            return false;
        }
        // The stated length is checked against what is left before any room is made for it.
        if (glyph.outlineLength > in.remaining()) {
            ORVANE_LOG(LS_WARNING) << "OrvaneByteBuffer::read buffer full";
            return false;
        }
        outline.resize(glyph.outlineLength);
        if ((glyph.outlineLength > 0 && !in.read(outline.data(), glyph.outlineLength)) ||
            !in.decode(glyph.glyphIndex)) {
            return false;
        }
        glyph.outline = outline.data();
        // Entries already handed to the callbacks stay delivered if a later read fails; false only
        // tells the caller the set is incomplete.
        onGlyph(glyph);
    }
    for (uint32_t i = 0; i < kerningCount; ++i) {
        OvGlyphPackKerning entry;
        if (!in.decode(entry.previous) || !in.decode(entry.current) || !in.decode(entry.kerning)) {
            return false;
        }
        onKerning(entry);
    }
    return true;
}

std::string OvGlyphPack::write(uint32_t lineHeight16, const std::vector<OvGlyphPackGlyph>& glyphs,
                               const std::vector<OvGlyphPackKerning>& kernings) {
    // The header is three 32-bit fields, each kerning entry three, and each glyph three plus its
    // outline. One glyph with a 100-byte outline and two kernings gives 12 + 24 + 112 = 148 bytes.
    uint64_t size = 12 + 12 * static_cast<uint64_t>(kernings.size());
    for (const auto& g : glyphs) {
        size += 12 + static_cast<uint64_t>(g.outlineLength);
    }
    // This is the cap unpack enforces, and the 64-bit sum cannot wrap before the check.
    if (size > kMaxUnpackedBytes) {
        return std::string();
    }
    OrvaneByteBuffer out(static_cast<uint32_t>(size));
    out.encode(lineHeight16);
    out.encode(static_cast<uint32_t>(glyphs.size()));
    out.encode(static_cast<uint32_t>(kernings.size()));
    for (const auto& g : glyphs) {
        out.encode(g.codePoint);
        out.encode(g.outlineLength);
        if (g.outlineLength > 0) {
            out.write(g.outline, g.outlineLength);
        }
        out.encode(g.glyphIndex);
    }
    for (const auto& k : kernings) {
        out.encode(k.previous);
        out.encode(k.current);
        out.encode(k.kerning);
    }
    // compressBound gives zlib's worst-case output size, and compress returns the bytes it
    // actually used in packedSize, which trims the vector below.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<unsigned char> packed(kLengthField + packedSize);
    const uint32_t length = static_cast<uint32_t>(size);
    packed[0] = static_cast<unsigned char>(length >> 24);
    packed[1] = static_cast<unsigned char>(length >> 16);
    packed[2] = static_cast<unsigned char>(length >> 8);
    packed[3] = static_cast<unsigned char>(length);
    if (compress(packed.data() + kLengthField, &packedSize, out.data(), static_cast<uLong>(size)) != Z_OK) {
        return std::string();
    }
    packed.resize(kLengthField + packedSize);
    std::string text;
    orvane::base64Encode(packed.data(), packed.size(), text);
    return text;
}
