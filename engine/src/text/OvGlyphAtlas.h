// The CPU side of a text shape's glyph texture: pages of 2048 x 1024 RGBA pixels stacked
// vertically (y counts over all pages) into which glyph bitmaps are packed line by line.
#pragma once

#include "text/OvFontRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

// Frees page pixels taken with calloc (fresh zeroed pages cost no clearing).
struct OvPagePixelsFree {
    void operator()(uint8_t* p) const;
};

// One atlas page. Cursor and start are in atlas coordinates (y over all pages).
struct OvTextureData {
    std::unique_ptr<uint8_t[], OvPagePixelsFree> pixels;  // width * height * 4 bytes
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
    int32_t startX = 0;
    int32_t startY = 0;
};

// Where a packed glyph lies in the atlas: [left, right) x [top, bottom).
struct OvAtlasBox {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

class OvGlyphAtlas {
public:
    static constexpr uint32_t kPageWidth = 2048;
    static constexpr uint32_t kPageHeight = 1024;
    static constexpr uint32_t kPageBytes = kPageWidth * kPageHeight * 4;
    static constexpr int32_t kMargin = 2;  // free pixels around the glyphs of a page

    // One zeroed page, cursor at (2, 2).
    OvGlyphAtlas();

    // Packs a coverage bitmap at the cursor and moves the cursor on. lineHeight (pixels) is the
    // height of an atlas line. A glyph that cannot be placed -- taller or wider than a page, or
    // needing a page beyond the largest texture the GPU takes -- is refused: box is left empty
    // (it samples the always-clear corner of page 0) and the result is false.
    bool place(const OvCharBitmapInfo& bitmap, float lineHeight, OvAtlasBox& box);
    // Zeroes every page and rewinds to page 0; pages are kept for reuse.
    void reset();

    const std::vector<OvTextureData>& pages() const { return pages_; }
    uint32_t pageIndex() const { return pageIndex_; }
    uint32_t texWidth() const { return kPageWidth; }
    uint32_t texHeight() const { return static_cast<uint32_t>(pages_.size()) * kPageHeight; }
    // Set when a page was added since the last clearDirty: the texture must be re-created.
    bool textureDirty() const { return textureDirty_; }
    void clearDirty() { textureDirty_ = false; }

    // Tallest texture the atlas may grow to (whole pages); process-wide. The render thread lowers
    // or raises it to the GPU's maximum texture size once it knows it.
    static void setMaxTextureHeight(uint32_t height);
    static uint32_t maxTextureHeight();
    // The largest texture height any atlas uses, whatever the GPU allows (bounds memory).
    static constexpr uint32_t kTextureHeightCeiling = 16384;

private:
    bool nextPage();
    void createOvTextureData(int32_t x, int32_t y);
    void copyBitmap(const OvCharBitmapInfo& bitmap, OvTextureData& page);

    std::vector<OvTextureData> pages_;
    uint32_t pageIndex_ = 0;
    int32_t lineTallest_ = 0;  // tallest glyph on the current atlas line
    bool full_ = false;        // no page left: every further glyph is refused until reset
    bool textureDirty_ = false;
};
