/*
 * Packs glyph coverage bitmaps into a growing stack of RGBA pages for a text texture. place()
 * moves a cursor along atlas lines, wraps to a new line when a glyph would pass the right edge,
 * and calls nextPage when the line would pass the page bottom. nextPage adds pages only while the
 * whole stack stays within the process-wide maximum texture height. copyBitmap writes each
 * coverage value into all four channels at the cursor, and reset rewinds without freeing pages.
 */
#include "text/OvGlyphAtlas.h"

#include "foundation/LogMessage.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Tallest texture every OpenGL ES 3 device can take is 2048; the engine's devices take 8192 and
// the render thread corrects the value from the GPU on its first text draw.
std::atomic<uint32_t> gMaxTextureHeight{8192};
}  // namespace

void OvPagePixelsFree::operator()(uint8_t* p) const { std::free(p); }

void OvGlyphAtlas::setMaxTextureHeight(uint32_t height) {
    // Heights above 16384 are cut to it, so a GPU that reports a larger limit still gets at most
    // 16 pages.
    gMaxTextureHeight.store(std::min(height, kTextureHeightCeiling));
}

uint32_t OvGlyphAtlas::maxTextureHeight() { return gMaxTextureHeight.load(); }

OvGlyphAtlas::OvGlyphAtlas() { createOvTextureData(kMargin, kMargin); }

void OvGlyphAtlas::createOvTextureData(int32_t x, int32_t y) {
    OvTextureData page;
    // calloc gives zeroed pixels; a failed allocation throws rather than leave a page without
    // pixels.
    page.pixels.reset(static_cast<uint8_t*>(std::calloc(kPageBytes, 1)));
    if (!page.pixels) {
        throw std::bad_alloc();
    }
    page.width = kPageWidth;
    page.height = kPageHeight;
    page.cursorX = page.startX = x;
    page.cursorY = page.startY = y;
    pages_.push_back(std::move(page));
    textureDirty_ = true;
    ORVANE_LOG(LS_INFO) << "COvShapeDrawText::createOvTextureData " << pages_.size();
}

void OvGlyphAtlas::reset() {
    for (auto& page : pages_) {
        // textureDirty_ stays as it was, since no page is added or removed here.
        std::memset(page.pixels.get(), 0, kPageBytes);
        page.cursorX = page.startX;
        page.cursorY = page.startY;
    }
    pageIndex_ = 0;
    lineTallest_ = 0;
    full_ = false;
}

bool OvGlyphAtlas::nextPage() {
    const uint32_t next = pageIndex_ + 1;
    if (next == pages_.size()) {
        // Pages are only added while the new one fits: at 8192 the check (next + 1) * 1024 allows
        // 8 pages and refuses a ninth by setting full_. A page that already exists after reset is
        // reused without the check.
        if ((static_cast<uint64_t>(next) + 1) * kPageHeight > maxTextureHeight()) {
            full_ = true;
            return false;
        }
        createOvTextureData(kMargin, static_cast<int32_t>(next * kPageHeight) + kMargin);
    }
    pageIndex_ = next;
    lineTallest_ = 0;
    return true;
}

bool OvGlyphAtlas::place(const OvCharBitmapInfo& bitmap, float lineHeight, OvAtlasBox& box) {
    box = OvAtlasBox{};
    const int32_t width = static_cast<int32_t>(std::min<uint32_t>(bitmap.width, kPageWidth));
    const int32_t rows = static_cast<int32_t>(std::min<uint32_t>(bitmap.rows, kPageHeight));
    // Example: a bitmap 2045 pixels wide needs 2049 with its margins and is refused; once full_ is
    // set, every glyph is refused.
    if (full_ || bitmap.width + 2 * kMargin > kPageWidth || bitmap.rows + 2 * kMargin > kPageHeight) {
        return false;
    }
    OvTextureData* page = &pages_[pageIndex_];
    // An atlas line is as tall as the text's line height, but never shorter than the glyphs on
    // it (received packs may state any line height).
    const int32_t lineStep = std::max(static_cast<int32_t>(std::clamp(lineHeight, 0.0f, 1024.0f)), lineTallest_);
    // Wrapping moves down by lineStep: line height 30 with 20-row glyphs steps 30, while line
    // height 10 with a 25-row glyph steps 25.
    if (page->cursorX + width + kMargin > static_cast<int32_t>(kPageWidth)) {
        page->cursorX = kMargin;
        page->cursorY += lineStep;
        lineTallest_ = 0;
    }
    // need is the larger of the line height (capped at 1020 so it fits a page) and the glyph rows.
    // Example: cursorY 1000 on page 0 with need 30 reaches 1030 > 1024, so the glyph goes to page
    // 1 at its start (2, 1026).
    const int32_t need = std::max(std::min(static_cast<int32_t>(std::max(lineHeight, 0.0f)),
                                           static_cast<int32_t>(kPageHeight) - 2 * kMargin),
                                  rows);
    const int64_t pageEnd = static_cast<int64_t>(pageIndex_ + 1) * kPageHeight;
    if (static_cast<int64_t>(page->cursorY) + need > pageEnd) {
        if (!nextPage()) {
            return false;
        }
        page = &pages_[pageIndex_];
    }
    box.left = page->cursorX;
    box.right = page->cursorX + width;
    box.top = page->cursorY;
    box.bottom = page->cursorY + rows;
    copyBitmap(bitmap, *page);
    lineTallest_ = std::max(lineTallest_, rows);
    // Two margins separate neighbouring glyphs; box was filled before this, so it covers the glyph
    // alone.
    page->cursorX += width + 2 * kMargin;
    return true;
}

void OvGlyphAtlas::copyBitmap(const OvCharBitmapInfo& bitmap, OvTextureData& page) {
    if (bitmap.pixels == nullptr || bitmap.pitch == 0) {
        return;
    }
    const int64_t pitch = bitmap.pitch;
    // FreeType's rows run upwards in memory when the pitch is negative.
    const uint8_t* firstRow = pitch > 0 ? bitmap.pixels : bitmap.pixels - pitch * (int64_t{bitmap.rows} - 1);
    const int64_t pageTop = static_cast<int64_t>(pageIndex_) * kPageHeight;
    for (int64_t i = 0; i < bitmap.rows; ++i) {
        // Rows are written relative to the page top; rows that fall outside the page are skipped.
        const int64_t y = page.cursorY + i - pageTop;
        if (y < 0 || y >= kPageHeight) {
            continue;
        }
        const uint8_t* src = firstRow + i * pitch;
        for (int64_t j = 0; j < bitmap.width; ++j) {
            const int64_t x = page.cursorX + j;
            const uint8_t v = src[j];
            // Zero coverage is skipped, so the zeroed page stays as it is there; any other value
            // goes to all four channels.
            if (v == 0 || x < 0 || x >= kPageWidth) {
                continue;
            }
            uint8_t* dst = page.pixels.get() + (y * kPageWidth + x) * 4;
            dst[0] = dst[1] = dst[2] = dst[3] = v;
        }
    }
}
