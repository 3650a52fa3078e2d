// The glyph pack of a text shape: the glyphs of a text as outline records, so that peers without
// the sender's fonts draw the same letters. Carried as base64 text of
//   uint32 BE unpacked length U, then a zlib stream of the U-byte body.
// Body (uint32 BE each): line height (16.16 pixels), glyph count, kerning count,
//   glyph entries: code point, outline length L, L bytes of glyph outline record, glyph index;
//   kerning entries: previous glyph index, glyph index, kerning (26.6).
// Packs come from peers: the unpacked size is capped, zlib must deliver exactly U bytes, and every
// length is checked against the bytes left before it is used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct OvGlyphPackGlyph {
    uint32_t codePoint = 0;
    const uint8_t* outline = nullptr;  // points into the body (or the writer's input)
    uint32_t outlineLength = 0;
    uint32_t glyphIndex = 0;
};

struct OvGlyphPackKerning {
    uint32_t previous = 0;
    uint32_t current = 0;
    int32_t kerning = 0;  // 26.6
};

class OvGlyphPack {
public:
    // Largest unpacked body accepted, and largest unpacked / packed ratio (zlib cannot exceed
    // about 1032 : 1).
    static constexpr uint32_t kMaxUnpackedBytes = 4u << 20;
    static constexpr uint32_t kMaxInflateRatio = 1032;

    // base64 -> body. False (body empty) when the text decodes to less than the length field,
    // the stated length is 0 or above the caps, or zlib does not yield exactly that many bytes.
    static bool unpack(const std::string& text, std::vector<uint8_t>& body);

    // Walks a body: the header, then each glyph entry and each kerning entry in order. Reading
    // stops at the first read that fails (the rest counts as absent); the result tells whether
    // every announced entry was read.
    static bool read(std::vector<uint8_t>& body, uint32_t& lineHeight16,
                     const std::function<void(const OvGlyphPackGlyph&)>& onGlyph,
                     const std::function<void(const OvGlyphPackKerning&)>& onKerning);

    // Builds the base64 pack text of the given entries.
    static std::string write(uint32_t lineHeight16, const std::vector<OvGlyphPackGlyph>& glyphs,
                             const std::vector<OvGlyphPackKerning>& kernings);
};
