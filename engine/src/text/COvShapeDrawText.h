// The drawer of a text shape: the text and its format, the coverage bitmap of each distinct glyph
// of the text, the laid-out rows and one textured quad per glyph. The bitmaps are drawn from the
// glyph texture of the backend that draws the text (shared by every text of its context), placed
// there on the first draw and again whenever that texture forgot them.
//
// Glyphs come from the system sans font, or from a glyph pack received with the text (honoured
// only until glyphs were built from local fonts once). Layout is in pixels of the raster size
// (board size x tessScale, at most 72 x tessScale; larger text is drawn enlarged by textScale)
// and converted back to board units for the box and the quads.
//
// Locks: the drawer's recursive mutex guards text, rows, glyphs and quads; while it is held the
// drawer takes the font factory's lock around every glyph build (size, load, bitmap copy). The
// shared glyph texture has no lock: it is used on the render thread only.
#pragma once

#include "drawing/COvShapeDrawBase.h"
#include "drawing/OvGlyphBitmap.h"
#include "drawing/OvGlyphTexture.h"
#include "text/OvFontRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class OvFtFont;
class OvFtFontFactory;

// One glyph of the text: its coverage bitmap, metrics in pixels, its box in the glyph texture the
// text was last drawn from, and its glyph index (the kerning key).
struct OvCharGlyphInfo {
    // Null when the text's glyph budget was spent before this glyph: it is laid out, not drawn.
    std::shared_ptr<const OvGlyphBitmap> bitmap;
    int32_t width = 0;  // of the bitmap, pixels
    int32_t rows = 0;
    OvGlyphBox box;     // empty while not placed
    int32_t advance = 0;
    int32_t bearing = 0;
    int32_t vertOffset = 0;  // y pixels per em minus the bitmap top
    uint32_t glyphIndex = 0;
    // Loaded from a local font (not from a received pack): its outline can be written into a pack.
    // The outline itself is not kept per text; the font gives it again when a pack is written.
    bool localOutline = false;
};

// One laid-out line: its code points and its offset in pixels from the first line.
struct OvTextRowInfo {
    std::wstring text;
    float x = 0;
    float y = 0;
};

class COvShapeDrawText : public COvShapeDrawBase {
public:
    // Coverage bytes one text keeps at most: what the tallest glyph texture holds. Glyphs beyond
    // it are laid out but not drawn.
    static constexpr uint64_t kMaxGlyphBytes = uint64_t{OvGlyphTexture::kWidth} * OvGlyphTexture::kHeightCeiling;

    COvShapeDrawText();
    ~COvShapeDrawText() override;

    void draw(void* frame) override;
    void clear(void* frame) override;
    void updatePoints(OvPoint start, OvPoint end) override;
    using COvShapeDrawBase::updatePoints;
    void setTextData(const char* text, size_t length) override;
    void setTextFormat(const OvTextFormat& format) override;
    void getTextFormat(OvTextFormat& format) override;
    void setTextInfo(const OvTextInfo& info) override;
    void getTextInfo(OvTextInfo& info) override;

    void breakTextLines();
    void updateCharInfo();
    void textRgnUpdate();
    bool setupDraw();
    bool setupVertex();
    // Quads in board units with texture coordinates in the glyph texture of the backend drawing
    // the text (none: positions only, as tests and the fuzz harness use them).
    void drawTextRow(const OvTextRowInfo& row, const OvGlyphTexture* texture);
    bool prepareDraw(bool force);

    // Builds the glyph pack of the text's local glyphs (what a sender would attach); empty when
    // there are none.
    std::string writeGlyphPack();
    // The outline record of a glyph of the text's local font at the text's size and style; empty
    // when the text has no such glyph.
    std::vector<uint8_t> localOutline(uint32_t codePoint);

    // Read access for tests, the fuzz harness and the demo (callers hold no lock of the drawer).
    const std::vector<OvTextRowInfo>& rows() const { return rows_; }
    const std::map<uint32_t, OvCharGlyphInfo>& glyphs() const { return glyphs_; }
    const std::map<std::pair<uint32_t, uint32_t>, int32_t>& kerning() const { return kerning_; }
    // Coverage bytes of the glyphs the text keeps.
    uint64_t glyphBytes() const { return glyphBytes_; }
    float lineHeight() const { return lineHeight_; }
    float textWidth() const { return textWidth_; }
    float textHeight() const { return textHeight_; }
    float textScale() const { return textScale_; }
    bool glyphsReady() const { return glyphsReady_; }
    const std::wstring& text() const { return text_; }

private:
    uint32_t tessScale() const;
    uint32_t rasterSize() const;
    void computeTextScale();
    bool ensureFontFactory();
    void resetGlyphs();
    void updateCharBitmapInfo(const OvCharBitmapInfo& bitmap, OvCharGlyphInfo& entry);
    // Places every glyph in the backend's glyph texture (again, when it forgot them); false when
    // the boxes could not be made current.
    bool placeGlyphs(IOvGraphicsDraw& g);
    void readGlyphPack(std::vector<uint8_t>& body, OvFtFont* font);
    // The local font set to the text's raster size and style; the caller holds the factory's lock.
    OvFtFont* sizedLocalFont();
    void relayout();
    const OvCharGlyphInfo& glyphOf(uint32_t c);

    std::map<std::pair<uint32_t, uint32_t>, int32_t> kerning_;
    std::map<uint32_t, OvCharGlyphInfo> glyphs_;
    std::wstring text_;
    OvTextFormat format_{};
    float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    uint64_t glyphBytes_ = 0;
    // The glyph texture (serial, generation) the boxes of glyphs_ belong to; 0: none.
    uint64_t placedSerial_ = 0;
    uint64_t placedGeneration_ = 0;
    std::vector<OvTextRowInfo> rows_;
    bool glyphsReady_ = false;
    OvFtFontFactory* fontFactory_ = nullptr;
    OvFontMetric metric_{};
    float lineHeight_ = 0;
    float textWidth_ = 0;
    float textHeight_ = 0;
    float textScale_ = 1.0f;
};
