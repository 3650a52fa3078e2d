// Records shared by the font classes and the text shape, and the FreeType handle types they pass
// around (declared here so that users of the font classes need not include FreeType's headers).
#pragma once

#include <cstdint>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_GlyphSlotRec_* FT_GlyphSlot;
typedef struct FT_GlyphRec_* FT_Glyph;
struct FT_Outline_;

// Font keys: the family in bits 0-11, the font style (OvFontStyle) in bits 12-15.
inline constexpr uint32_t kOvFontFamilyMask = 0x0FFF;
inline constexpr uint32_t kOvFontStyleMask = 0xF000;
inline constexpr uint32_t kOvFontFamilyExternal = 0;  // glyphs built from received outlines
inline constexpr uint32_t kOvFontFamilySans = 5;      // the system sans font

// Metrics of a face at its current size.
struct OvFontMetric {
    uint32_t xPpem = 0;   // x pixels per em
    uint32_t yPpem = 0;   // y pixels per em
    int32_t height = 0;   // line height, 26.6 fixed point
};

// One glyph's 8-bit coverage bitmap and placement, in pixels.
struct OvCharBitmapInfo {
    uint8_t* pixels = nullptr;  // rows of coverage bytes, pitch bytes apart
    uint32_t width = 0;
    uint32_t rows = 0;
    int32_t pitch = 0;
    int32_t left = 0;     // left bearing of the bitmap
    int32_t top = 0;      // top of the bitmap above the baseline
    int32_t advance = 0;  // horizontal advance
    int32_t reserved = 0;
};
