#pragma once

#include "foundation/OvEnums.h"
#include "text/OvFontRecords.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

class OvFtChar;

// One FreeType face at a pixel size, with the glyphs made from it by code point. The external
// font has no face: it only caches glyphs built from received outline records.
//
// Every FreeType call is made under ftLock, the lock of the factory whose library the font uses.
class OvFtFont {
public:
    // Path of the external font, which opens no face.
    static constexpr const char* kExternalPath = "ov-font-external";

    explicit OvFtFont(std::recursive_mutex& ftLock);
    ~OvFtFont();

    OvFtFont(const OvFtFont&) = delete;
    OvFtFont& operator=(const OvFtFont&) = delete;

    // Opens face 0 of the file at path, or makes the external font for kExternalPath.
    bool init(FT_Library library, const char* path);
    // Keeps the library only (a font without a face).
    bool init(FT_Library library);

    // Font size in points, rasterised at the system dpi.
    void setFontSize(uint32_t size);
    // Records the style; rasterisation does not depend on it.
    void setFontStyle(OvFontStyle style);
    // Metrics of the current size; metric is left untouched without a face.
    void getFontMetrics(OvFontMetric& metric);
    // Kerning between two glyph indices in 26.6 fixed point; 0 without a face.
    int getKerning(uint32_t left, uint32_t right);

    // Chars kept per font. Every char holds its glyph's bitmap; a text of many distinct code points
    // (a peer's CJK text holds up to about 87,000) would otherwise keep one per code point for
    // as long as the font lives. Beyond this the char made first goes.
    static constexpr size_t kMaxCachedChars = 256;

    // Loads the glyph of code point c from the face (the .notdef glyph when the face lacks it),
    // refreshes or creates its cached char and returns it; null when loading fails. A returned
    // char is the caller's to use until its next call of loadFtChar or getFtChar on this font.
    OvFtChar* loadFtChar(wchar_t c, uint32_t& glyphIndex);
    // The cached char of c, or a new empty one meant to be given an outline record (valid as
    // loadFtChar's).
    OvFtChar* getFtChar(wchar_t c);
    // Glyph index of c in the face (0: none).
    uint32_t findChar(wchar_t c);

    bool hasFace() const { return face_ != nullptr; }
    size_t cachedCharCount() const { return chars_.size(); }

private:
    std::recursive_mutex& ftLock_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    OvFontStyle style_ = kOvFontNormal;
    // Stores a new char of c, dropping the oldest ones beyond kMaxCachedChars.
    OvFtChar* keepChar(wchar_t c, std::unique_ptr<OvFtChar> ch);

    std::map<wchar_t, std::unique_ptr<OvFtChar>> chars_;
    std::deque<wchar_t> charOrder_;  // code points of chars_, oldest first
};
