/*
 * Lays out and draws a text shape as textured quads, one per character, sampling a glyph texture
 * owned by the graphics backend. Glyph bitmaps, metrics and kerning come either from the factory's
 * local sans font (updateCharInfo) or from a packed glyph stream (readGlyphPack); writeGlyphPack
 * packs the locally loaded outlines back into that stream. Any change of text, format or box runs
 * relayout, which breaks the text into rows by the box width and reports the text's region to the
 * notifier. At draw time placeGlyphs first finds each glyph a box in the shared texture, then
 * prepareDraw rebuilds the quads if needed and uploads them. A recursive mutex guards the shape's
 * state, and the factory's lock is held wherever the shared fonts are sized or read.
 */
#include "text/COvShapeDrawText.h"

#include "foundation/LogMessage.h"
#include "foundation/WideString.h"
#include "shapes/COvShapeDrawNotifier.h"
#include "text/OvCharClass.h"
#include "text/OvFtChar.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontFactory.h"
#include "text/OvFtFontManager.h"
#include "text/OvGlyphPack.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

namespace {

// Pixels per em of a face set to `size` points at the system dpi, rounded as FreeType rounds the
// nominal size. Glyphs from packs carry no metrics of their own.
uint32_t ppemForSize(uint32_t size) {
    // Computes the size in 26.6 fixed point with round-to-nearest, then rounds to whole pixels;
    // e.g. at 96 dpi, size 12 gives 73764 / 72 = 1024, and (1024 + 32) >> 6 = 16 ppem.
    const uint64_t scaled = (uint64_t{size} * 64 * OvFtFontManager::kDpi + 36) / 72;
    return static_cast<uint32_t>((scaled + 32) >> 6);
}

}  // namespace

COvShapeDrawText::COvShapeDrawText() = default;

COvShapeDrawText::~COvShapeDrawText() = default;

uint32_t COvShapeDrawText::tessScale() const {
    // Never returns zero, so layout can divide by it; without a context the scale is 2.
    const uint32_t scale = context_ != nullptr ? context_->tessScale : 2;
    return scale == 0 ? 1 : scale;
}

uint32_t COvShapeDrawText::rasterSize() const {
    // Glyphs are rasterised at size / textScale_ times the tess scale; e.g. size 60 with scale 2
    // rasterises at 120, and size 144 (textScale_ 2) at 72 * 2 = 144.
    return static_cast<uint32_t>(static_cast<float>(format_.size) / textScale_ * static_cast<float>(tessScale()));
}

void COvShapeDrawText::computeTextScale() {
    // Sizes up to 72 keep scale 1; above that the raster size is held at 72 points and layout
    // stretches by the ratio.
    textScale_ = format_.size < 73 ? 1.0f : static_cast<float>(format_.size) / 72.0f;
}

bool COvShapeDrawText::ensureFontFactory() {
    // The factory is taken from the context once and kept afterwards, even if the context later
    // changes.
    if (fontFactory_ == nullptr && context_ != nullptr) {
        fontFactory_ = context_->fontFactory;
    }
    return fontFactory_ != nullptr;
}

void COvShapeDrawText::resetGlyphs() {
    glyphs_.clear();
    glyphBytes_ = 0;
    // Zero makes placeGlyphs see a serial mismatch, so the emptied glyph set gets boxes afresh.
    placedSerial_ = 0;
}

void COvShapeDrawText::relayout() {
    rows_.clear();
    breakTextLines();
    // Forces prepareDraw to rebuild the quads on the next draw.
    verticesValid_ = false;
}

// ---- text, format, pack ----

void COvShapeDrawText::setTextData(const char* text, size_t length) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // A null pointer is taken as empty text; the new characters' glyphs are loaded and the text
    // laid out again.
    text_ = orvane::s2ws(text != nullptr ? std::string(text, length) : std::string());
    updateCharInfo();
}

void COvShapeDrawText::setTextFormat(const OvTextFormat& format) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Glyphs depend only on style and size, so with both unchanged and glyphs already loaded the
    // cache is kept and only the rest of the format, such as colour, is copied.
    if (format.style == format_.style && format.size == format_.size && glyphsReady_) {
        format_ = format;  // a colour change costs nothing
        return;
    }
    resetGlyphs();
    format_ = format;
    computeTextScale();
    updateCharInfo();
}

void COvShapeDrawText::getTextFormat(OvTextFormat& format) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    format = format_;
}

void COvShapeDrawText::getTextInfo(OvTextInfo& info) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    info.format = format_;
    info.text = orvane::ws2s(text_);
    // The returned info never carries a glyph pack; writeGlyphPack builds one separately.
    info.glyphs.clear();
}

void COvShapeDrawText::setTextInfo(const OvTextInfo& info) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (info.format.style != format_.style || info.format.size != format_.size) {
        resetGlyphs();
    }
    format_ = info.format;
    computeTextScale();
    text_ = orvane::s2ws(info.text);
    // Once local glyphs have been loaded, or when no pack is given, glyphs come from the local
    // fonts and any pack is not read.
    if (glyphsReady_ || info.glyphs.empty()) {
        updateCharInfo();
        return;
    }
    std::vector<uint8_t> body;
    if (!OvGlyphPack::unpack(info.glyphs, body)) {
        // A pack that does not unpack is ignored: the text is drawn as if it had none.
        updateCharInfo();
        return;
    }
    OvFtFont* font = ensureFontFactory() ? fontFactory_->getFont(kOvFontFamilyExternal) : nullptr;
    if (font == nullptr) {
        // Returns without relayout, so the rows from before stay in place.
        ORVANE_LOG_THIS(LS_ERROR) << "COvShapeDrawText::setTextInfo get font failed";
        return;
    }
    readGlyphPack(body, font);
    relayout();
}

void COvShapeDrawText::readGlyphPack(std::vector<uint8_t>& body, OvFtFont* font) {
    // Only glyphs of the text's own code points are kept, each once: a pack cannot make the
    // atlas or the shared glyph cache grow beyond what the text needs.
    const std::set<uint32_t> wanted(text_.begin(), text_.end());
    std::set<uint32_t> seen;
    std::set<uint32_t> indices;
    uint32_t lineHeight16 = 0;
    // Pack glyphs carry no metrics, so the ppem that updateCharBitmapInfo needs for vertical
    // offsets is derived from the raster size.
    metric_.xPpem = metric_.yPpem = ppemForSize(rasterSize());
    auto ftLock = fontFactory_->lock();
    // read() fills lineHeight16 from the header before it reports the first entry.
    OvGlyphPack::read(
        body, lineHeight16,
        [&](const OvGlyphPackGlyph& g) {
            // The header's line height is 16.16 fixed point; e.g. 0x00140000 becomes 20.0.
            lineHeight_ = static_cast<float>(lineHeight16) / 65536.0f;
            // Skips code points the text does not use and any repeat of one already taken from
            // this pack.
            if (wanted.count(g.codePoint) == 0 || !seen.insert(g.codePoint).second) {
                return;
            }
            OvFtChar* ch = font->getFtChar(static_cast<wchar_t>(g.codePoint));
            if (ch == nullptr) {
                return;
            }
            if (g.outlineLength > 0) {
                ch->setCharOutline(g.outline, g.outlineLength);
            }
            // A glyph already cached, e.g. from the local fonts, has its bytes taken off the
            // budget before its entry is overwritten, so glyphBytes_ counts only live bitmaps.
            const auto earlier = glyphs_.find(g.codePoint);
            if (earlier != glyphs_.end() && earlier->second.bitmap) {
                glyphBytes_ -= earlier->second.bitmap->coverage.size();  // replaced below
            }
            OvCharBitmapInfo bitmap;
            ch->getCharInfo(bitmap);
            OvCharGlyphInfo entry;
            updateCharBitmapInfo(bitmap, entry);
            entry.glyphIndex = g.glyphIndex;
            glyphs_[g.codePoint] = std::move(entry);
            // Records the indices of accepted glyphs so the kerning callback can keep only pairs
            // between them.
            indices.insert(g.glyphIndex);
        },
        [&](const OvGlyphPackKerning& k) {
            // A pair is kept only when both glyph indices were accepted earlier in this stream.
            if (indices.count(k.previous) != 0 && indices.count(k.current) != 0) {
                kerning_[{k.previous, k.current}] = k.kerning;
            }
        });
    lineHeight_ = static_cast<float>(lineHeight16) / 65536.0f;
}

std::string COvShapeDrawText::writeGlyphPack() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!ensureFontFactory()) {
        return std::string();
    }
    std::vector<std::vector<uint8_t>> outlines;
    std::vector<OvGlyphPackGlyph> glyphs;
    {
        auto ftLock = fontFactory_->lock();
        OvFtFont* font = sizedLocalFont();
        for (const auto& [codePoint, entry] : glyphs_) {
            // Only glyphs loaded from the local font are packed; glyphs that came from a pack are
            // left out.
            if (!entry.localOutline || font == nullptr) {
                continue;
            }
            uint32_t glyphIndex = 0;
            OvFtChar* ch = font->loadFtChar(static_cast<wchar_t>(codePoint), glyphIndex);
            if (ch == nullptr) {
                continue;
            }
            std::vector<uint8_t> outline;
            uint32_t length = 0;
            ch->getCharOutline(outline, length);
            outlines.push_back(std::move(outline));
            glyphs.push_back({codePoint, nullptr, 0, entry.glyphIndex});
        }
    }
    if (glyphs.empty()) {
        return std::string();
    }
    // Outline pointers are filled in only after the outlines vector stops growing, and those
    // buffers stay alive until write returns.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        glyphs[i].outline = outlines[i].data();
        glyphs[i].outlineLength = static_cast<uint32_t>(outlines[i].size());
    }
    std::vector<OvGlyphPackKerning> kernings;
    for (const auto& [pair, value] : kerning_) {
        kernings.push_back({pair.first, pair.second, value});
    }
    // The line height goes back to 16.16 fixed point, the reverse of readGlyphPack; every stored
    // kerning pair is written.
    return OvGlyphPack::write(static_cast<uint32_t>(lineHeight_ * 65536.0f), glyphs, kernings);
}

std::vector<uint8_t> COvShapeDrawText::localOutline(uint32_t codePoint) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::vector<uint8_t> outline;
    const auto it = glyphs_.find(codePoint);
    // Yields an empty outline when the glyph is unknown, came from a pack, or no factory, font or
    // glyph can be loaded.
    if (it == glyphs_.end() || !it->second.localOutline || !ensureFontFactory()) {
        return outline;
    }
    auto ftLock = fontFactory_->lock();
    OvFtFont* font = sizedLocalFont();
    uint32_t glyphIndex = 0;
    OvFtChar* ch = font != nullptr ? font->loadFtChar(static_cast<wchar_t>(codePoint), glyphIndex) : nullptr;
    if (ch != nullptr) {
        uint32_t length = 0;
        ch->getCharOutline(outline, length);
    }
    return outline;
}

OvFtFont* COvShapeDrawText::sizedLocalFont() {
    OvFtFont* font = fontFactory_->getFont(kOvFontFamilySans);
    if (font != nullptr) {
        // The font is shared by the factory's texts, so callers hold the factory lock while it is
        // sized and used.
        font->setFontSize(rasterSize());
        font->setFontStyle(format_.style);
    }
    return font;
}

// ---- glyphs from local fonts ----

void COvShapeDrawText::updateCharInfo() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Set even when no factory exists, so setTextInfo and setTextFormat treat glyphs as loaded
    // from then on.
    glyphsReady_ = true;
    if (!ensureFontFactory()) {
        return;
    }
    {
        // Sizes are set on fonts shared by every text of the factory: the size, the glyph loads
        // and the bitmap copies must see no other text's calls in between.
        auto ftLock = fontFactory_->lock();
        // The line height is rebuilt as the tallest metric height among the fonts used for this
        // text.
        lineHeight_ = 0;
        uint32_t previousIndex = 0;
        OvFtFont* previousFont = nullptr;
        for (wchar_t wc : text_) {
            const uint32_t c = static_cast<uint32_t>(wc);
            if (isLineendChar(c)) {
                continue;
            }
            OvFtFont* font = fontFactory_->getFont(kOvFontFamilySans);
            // If the factory yields no font for a character, the previous character's font is
            // reused.
            if (font == nullptr) {
                font = previousFont;
            }
            if (font == nullptr) {
                return;  // no font at all: rows stay as they are
            }
            // Sizing and metrics are redone only when the font changes between characters, which
            // also fills metric_.yPpem for updateCharBitmapInfo.
            if (font != previousFont) {
                font->setFontSize(rasterSize());
                font->setFontStyle(format_.style);
                font->getFontMetrics(metric_);
                // Metric heights are 26.6 fixed point; e.g. 1280 becomes 20 pixels.
                lineHeight_ = std::max(lineHeight_, static_cast<float>(metric_.height) / 64.0f);
            }
            uint32_t glyphIndex = 0;
            OvFtChar* ch = font->loadFtChar(wc, glyphIndex);
            // A code point already cached keeps its entry; only resetGlyphs drops glyphs of an
            // older size or style.
            if (ch != nullptr && glyphs_.find(c) == glyphs_.end()) {
                OvCharGlyphInfo entry;
                entry.localOutline = true;
                OvCharBitmapInfo bitmap;
                ch->getCharInfo(bitmap);
                updateCharBitmapInfo(bitmap, entry);
                entry.glyphIndex = glyphIndex;
                glyphs_[c] = std::move(entry);
            }
            // Nonzero kerning is stored per glyph-index pair, including the first character
            // against index 0.
            const int kern = font->getKerning(previousIndex, glyphIndex);
            if (kern != 0) {
                kerning_[{previousIndex, glyphIndex}] = kern;
            }
            previousIndex = glyphIndex;
            previousFont = font;
        }
    }
    relayout();
}

void COvShapeDrawText::updateCharBitmapInfo(const OvCharBitmapInfo& bitmap, OvCharGlyphInfo& entry) {
    const uint64_t bytes = uint64_t{bitmap.width} * bitmap.rows;
    // Bitmaps beyond kMaxGlyphBytes are not copied; the entry still gets advance and offsets
    // below, so the character takes its space but has no bitmap.
    if (glyphBytes_ + bytes <= kMaxGlyphBytes) {
        entry.bitmap = OvGlyphBitmap::copy(bitmap.pixels, bitmap.width, bitmap.rows, bitmap.pitch);
        entry.width = static_cast<int32_t>(entry.bitmap->width);
        entry.rows = static_cast<int32_t>(entry.bitmap->rows);
        glyphBytes_ += entry.bitmap->coverage.size();
    }
    entry.advance = bitmap.advance;
    entry.bearing = bitmap.left;
    // Distance from the em box's top to the bitmap's top; e.g. yPpem 32 and top 24 place the
    // bitmap 8 pixels down.
    entry.vertOffset = static_cast<int32_t>(metric_.yPpem) - bitmap.top;
    placedSerial_ = 0;  // the new glyph has no box yet
}

const OvCharGlyphInfo& COvShapeDrawText::glyphOf(uint32_t c) {
    static const OvCharGlyphInfo kNone;
    const auto it = glyphs_.find(c);
    // Unknown code points get one shared default entry, so callers always receive a reference.
    return it != glyphs_.end() ? it->second : kNone;
}

// ---- layout ----

void COvShapeDrawText::updatePoints(OvPoint start, OvPoint end) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    x0_ = start.x;
    // Only y is put in order; x keeps its direction, and x0_ > x1_ makes drawTextRow and
    // setupVertex lay text leftwards from x0_.
    y0_ = std::min(start.y, end.y);
    x1_ = end.x;
    y1_ = std::max(start.y, end.y);
    relayout();
}

void COvShapeDrawText::breakTextLines() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const float tess = static_cast<float>(tessScale());
    // A box narrower than the font size still wraps at the font size; the budget is in raster
    // units because advances are.
    const float limit = std::max(std::fabs(x1_ - x0_), static_cast<float>(format_.size));
    const float budget = limit * tess;
    const float step = lineHeight_ * textScale_;
    const size_t length = text_.size();
    textWidth_ = 0;

    size_t rowStart = 0, previousRowStart = 0, breakPos = 0;
    uint32_t previousFlags = kOvCharSpace;
    uint32_t previousChar = 0;
    float rowWidth = 0, y = 0;
    bool brokeByWidth = false;
    auto endRow = [&](size_t end, size_t nextStart) {
        rows_.push_back({text_.substr(rowStart, end - rowStart), 0.0f, y});
        y += step;
        rowWidth = 0;
        previousRowStart = rowStart;
        rowStart = nextStart;
    };

    for (size_t i = 0; i < length; ++i) {
        // Stops the scan, with a log entry, if a row would start no further on than the one before
        // it, which would otherwise repeat rows without end.
        if (rowStart <= previousRowStart && !rows_.empty()) {
            ORVANE_LOG_THIS(LS_ERROR) << "COvShapeDrawText::breakTextLines breakline error " << orvane::ws2s(text_);
            break;
        }
        const uint32_t c = static_cast<uint32_t>(text_[i]);
        const uint32_t flags = isCharType(c);
        if (flags & kOvCharLineEnd) {
            // A CR right after LF, or LF right after CR, ends no row; it is only skipped when the
            // row has just been ended by its partner.
            if ((c == 0x0A && previousChar == 0x0D) || (c == 0x0D && previousChar == 0x0A)) {
                // The second half of a CR LF (or LF CR) pair: not a line of its own.
                if (rowStart == i) {
                    rowStart = i + 1;
                }
            } else {
                textWidth_ = std::max(textWidth_, rowWidth);
                endRow(i, i + 1);
            }
            previousChar = c;
            previousFlags = kOvCharSpace;
            continue;
        }
        // A break may come before a space, before a CJK character allowed to start a line, or
        // before a normal character that follows CJK or a space.
        if ((flags & kOvCharSpace) || ((flags & kOvCharCJK) && !(flags & kOvCharNonStart)) ||
            ((flags & kOvCharNormal) && (previousFlags & (kOvCharCJK | kOvCharSpace)))) {
            breakPos = i;
        }
        rowWidth += static_cast<float>(glyphOf(c).advance) * textScale_;
        // E.g. budget 100, advances 30, text "ab cd": at 'c' the width reaches 120, breakPos is 3,
        // so row "ab " ends and 'c' is measured again as the first of "cd".
        if (rowWidth > budget && i >= breakPos) {
            // Break after the last break opportunity of this row; with none, before i; a single
            // character wider than the budget keeps a row of its own.
            size_t newEnd;
            if (i == rowStart) {
                newEnd = i + 1;
            } else if (breakPos <= rowStart) {
                newEnd = i;
            } else {
                newEnd = breakPos;
            }
            endRow(newEnd, newEnd);
            brokeByWidth = true;
            i = newEnd - 1;  // the loop continues at newEnd
        }
        previousChar = static_cast<uint32_t>(text_[i]);
        previousFlags = flags;
    }
    // Always adds a last row, so even empty text has one row.
    rows_.push_back({rowStart <= length ? text_.substr(rowStart) : std::wstring(), 0.0f, y});

    float width;
    if (brokeByWidth) {
        // A row broken by width means the text fills the box, so the box width is the text width;
        // otherwise the widest row plus 2 units of padding.
        width = limit;
    } else {
        textWidth_ = std::max(textWidth_, rowWidth);
        width = textWidth_ / tess + 2;
    }
    // Rounds to the nearest whole unit; e.g. widest row 201 at tess 2 gives 100.5 + 2 = 102.5,
    // stored as 103.
    textWidth_ = static_cast<float>(static_cast<uint32_t>(width + 0.5f));
    // Each row takes one step of height, the last included, scaled back from raster units.
    textHeight_ = (y + step) / tess;
    textRgnUpdate();
}

void COvShapeDrawText::textRgnUpdate() {
    OvRectRgn rgn;
    // In a mirrored view the region extends leftwards from x0_.
    if (context_ != nullptr && context_->hflip) {
        rgn.left = x0_ - textWidth_;
        rgn.right = x0_;
    } else {
        rgn.left = x0_;
        rgn.right = x0_ + textWidth_;
    }
    rgn.top = y0_;
    rgn.bottom = y0_ + textHeight_;
    if (notifier_ != nullptr) {
        notifier_->onTextRgnUpdated(rgn);
    }
}

// ---- quads ----

// A glyph without a place in the texture (empty, or beyond the text's budget or the texture's
// room) has an empty box at the texture's corner, which only ever holds the clear border of the
// glyph next to it: its quad draws nothing.
void COvShapeDrawText::drawTextRow(const OvTextRowInfo& row, const OvGlyphTexture* texture) {
    const float t = textScale_;
    const float p = static_cast<float>(tessScale());
    const float texW = static_cast<float>(OvGlyphTexture::kWidth);
    const float texH = static_cast<float>(texture != nullptr && texture->height() > 0 ? texture->height()
                                                                                      : OvGlyphTexture::kFirstHeight);
    // Positions run in raster units and are divided by p only when a quad is made; the pen starts
    // 2 view units in.
    float pen = row.x + 2 * p;
    uint32_t previous = 0;
    ORVANE_LOG_THIS(LS_VERBOSE) << "COvShapeDrawText::drawTextRow textStr len = " << row.text.size();
    for (wchar_t wc : row.text) {
        const OvCharGlyphInfo& g = glyphOf(static_cast<uint32_t>(wc));
        const auto kern = kerning_.find({previous, g.glyphIndex});
        // Kerning is 26.6 fixed point cut to whole pixels by integer division toward zero; e.g.
        // -100 becomes -1.
        const float k = kern != kerning_.end() ? static_cast<float>(kern->second / 64) : 0.0f;
        const float penK = pen + k * t;
        pen = penK + static_cast<float>(g.advance) * t;
        previous = g.glyphIndex;
        // The quad is widened by one raster pixel on each side, matching the texture coordinates
        // below that reach one texel beyond the glyph's box.
        const float gx = (static_cast<float>(g.bearing) * t + penK - 1) / p;
        const float w = (static_cast<float>(g.width) * t + 2) / p;
        float X0, X1;
        // With x0_ > x1_ each quad is laid leftwards from x0_, with its left texture edge at X0.
        if (x0_ > x1_) {
            X0 = x0_ - gx;
            X1 = X0 - w;
        } else {
            X0 = x0_ + gx;
            X1 = X0 + w;
        }
        const float Y0 = y0_ + (static_cast<float>(g.vertOffset) * t + row.y - 1) / p;
        const float Y1 = Y0 + (static_cast<float>(g.rows) * t + 2) / p;
        const float uA = static_cast<float>(g.box.left - 1) / texW;
        const float uB = static_cast<float>(g.box.right + 1) / texW;
        const float vA = static_cast<float>(g.box.top - 1) / texH;
        const float vB = static_cast<float>(g.box.bottom + 1) / texH;
        // Two triangles per glyph, six vertices, sharing the X0,Y1 and X1,Y0 corners.
        addPointWithCoord(X0, Y0, uA, vA);
        addPointWithCoord(X1, Y0, uB, vA);
        addPointWithCoord(X0, Y1, uA, vB);
        addPointWithCoord(X0, Y1, uA, vB);
        addPointWithCoord(X1, Y0, uB, vA);
        addPointWithCoord(X1, Y1, uB, vB);
    }
}

bool COvShapeDrawText::setupVertex() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    vertices_.clear();
    texCoords_.clear();
    auto* g = static_cast<IOvGraphicsDraw*>(frame_);
    // Without a backend no texture height is known, and drawTextRow falls back to the texture's
    // first height.
    const OvGlyphTexture* texture = g != nullptr ? &g->glyphTexture() : nullptr;
    for (const auto& row : rows_) {
        drawTextRow(row, texture);
    }
    const bool mirrored = context_ != nullptr && context_->hflip;
    // Reflects every vertex within the text's span; e.g. x0_ 10 and width 50 send x 10 to 60, so
    // the text reads correctly in a mirrored view or when laid leftwards.
    if (mirrored && x0_ < x1_) {
        for (auto& v : vertices_) v.x = 2 * x0_ + textWidth_ - v.x;
    } else if (!mirrored && x0_ > x1_) {
        for (auto& v : vertices_) v.x = 2 * x0_ - textWidth_ - v.x;
    }
    return !vertices_.empty();
}

bool COvShapeDrawText::placeGlyphs(IOvGraphicsDraw& g) {
    OvGlyphTexture& texture = g.glyphTexture();
    // Boxes are still valid while the texture has the same serial and generation as when they were
    // placed.
    if (placedSerial_ == texture.serial() && placedGeneration_ == texture.generation()) {
        return true;
    }
    // Growing the texture, or starting it afresh when it is full, forgets the boxes placed
    // before: place them all again. Once the texture is at its tallest and was started afresh
    // for this text, glyphs that still find no room are left out rather than starting again.
    bool mayStartAfresh = true;
    for (int pass = 0; pass < 16; ++pass) {
        const uint64_t generation = texture.generation();
        for (auto& [codePoint, entry] : glyphs_) {
            texture.place(g, entry.bitmap, mayStartAfresh, entry.box);
        }
        // Only a pass that ran without the generation changing leaves every box in one texture
        // state; new boxes change texture coordinates, so the quads are rebuilt.
        if (texture.generation() == generation) {
            placedSerial_ = texture.serial();
            placedGeneration_ = generation;
            verticesValid_ = false;
            return true;
        }
        if (texture.height() >= texture.maxHeight()) {
            // At full height, further passes may not start the texture afresh, so a text too large
            // for it cannot keep evicting its own glyphs.
            mayStartAfresh = false;
        }
    }
    ORVANE_LOG_THIS(LS_ERROR) << "COvShapeDrawText::placeGlyphs the glyph texture keeps changing";
    // After 16 unsettled passes draw skips this frame, and the zero serial makes the next draw try
    // again.
    placedSerial_ = 0;
    return false;
}

bool COvShapeDrawText::setupDraw() {
    COvShapeDrawBase::setupDraw();
    return frame_ != nullptr;
}

bool COvShapeDrawText::prepareDraw(bool force) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Unless forced, cached quads are reused; placeGlyphs and relayout clear verticesValid_ when
    // they change.
    if (!force && verticesValid_) {
        return !vertices_.empty();
    }
    const bool any = setupVertex();
    if (any && setupDraw()) {
        static_cast<IOvGraphicsDraw*>(frame_)->setVertexData(vertexBuffer_, vertices_, texCoords_);
    }
    // Marked valid even with no vertices, so an empty text is not rebuilt on every draw.
    verticesValid_ = true;
    return any;
}

void COvShapeDrawText::draw(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    COvShapeDrawBase::draw(frame);
    auto* g = static_cast<IOvGraphicsDraw*>(frame_);
    // frame_ is read after the base draw; glyphs are placed before the quads are prepared, because
    // placing can change boxes and invalidate the vertices.
    if (g == nullptr || !placeGlyphs(*g) || !prepareDraw(false)) {
        return;
    }
    // The texture is the backend's, shared by every text: this drawer never deletes it.
    vertexBuffer_.texture = g->glyphTexture().texture();
    g->drawTexture(vertexBuffer_, static_cast<int>(vertices_.size()), &format_.color.r, model_.get());
}

void COvShapeDrawText::clear(void* frame) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    vertexBuffer_.texture = 0;
    // Clearing forgets the placement, so the next draw places every glyph again.
    placedSerial_ = 0;
    COvShapeDrawBase::clear(frame);
}
