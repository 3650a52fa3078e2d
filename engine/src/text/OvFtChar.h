#pragma once

#include "text/OrvaneByteBuffer.h"
#include "text/OvFontRecords.h"

#include <cstdint>
#include <mutex>
#include <vector>

// One glyph of a font: a copy of its outline and its 8-bit coverage bitmap.
//
// A char is made either from a font's glyph slot (init/update with a slot) or empty, to be given
// an outline that arrived in a glyph outline record (init without a slot, then setCharOutline).
//
// Glyph outline record (big-endian), 12 + 2 * contours + 5 * points bytes:
//   int32 flags, int16 contours, int16 points, int16 contour end * contours,
//   (int16 x, int16 y, int8 tag) * points   -- 26.6 coordinates kept to their low 16 bits
//   int32 advance in pixels
//
// Every FreeType call is made under the lock of the factory the char belongs to, so chars and
// fonts of one factory may be used from several threads. The bitmap reported by getCharInfo
// belongs to the char and changes with the next update or setCharOutline: callers that use it on
// more than one thread hold the factory's lock (OvFtFontFactory::lock) while they read it.
class OvFtChar {
public:
    explicit OvFtChar(std::recursive_mutex& ftLock);
    ~OvFtChar();

    OvFtChar(const OvFtChar&) = delete;
    OvFtChar& operator=(const OvFtChar&) = delete;

    // An empty char for a glyph that will be given an outline record.
    bool init(FT_Library library, wchar_t codePoint);
    // A char from the glyph loaded in the slot: outline copied, glyph rendered to a bitmap.
    bool init(FT_Library library, FT_GlyphSlot slot, wchar_t codePoint);
    // Replaces the glyph with the one now loaded in the slot.
    bool update(FT_GlyphSlot slot);

    // Rebuilds the glyph from an outline record and renders it. The record is checked (counts,
    // length, contour ends, FreeType's own outline check) before anything is rendered.
    // 0 on success, -3 when no glyph could be made, -2 when the record is refused or rendering
    // fails (the char is then left empty).
    int setCharOutline(const uint8_t* data, uint32_t len);
    // Writes the outline record of the outline copy into out (resized); len := its size. 0.
    int getCharOutline(std::vector<uint8_t>& out, uint32_t& len);

    int getCharBitmap(OvCharBitmapInfo& info);
    int getCharInfo(OvCharBitmapInfo& info);

    wchar_t codePoint() const { return codePoint_; }

private:
    bool convertSlot(FT_GlyphSlot slot);
    bool readOutline(OrvaneByteBuffer& in, int32_t& advance);
    int renderGlyph();
    void releaseGlyph();
    void releaseOutlineCopy();

    std::recursive_mutex& ftLock_;
    FT_Library library_ = nullptr;
    FT_Glyph glyph_ = nullptr;          // outline glyph, or bitmap glyph once rendered
    FT_Outline_* outline_ = nullptr;    // owned copy of the font outline (empty for records)
    OvCharBitmapInfo bitmap_;           // points into glyph_ when it is a bitmap glyph
    wchar_t codePoint_ = 0;
};
