#include "text/OvFtChar.h"

#include "foundation/LogMessage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

namespace {

// Size of an outline record with the given counts.
uint32_t outlineRecordSize(uint32_t contours, uint32_t points) {
    return 12 + 2 * contours + 5 * points;
}

FT_Outline& glyphOutline(FT_Glyph glyph) {
    return reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
}

}  // namespace

OvFtChar::OvFtChar(std::recursive_mutex& ftLock) : ftLock_(ftLock), outline_(new FT_Outline{}) {}

OvFtChar::~OvFtChar() {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    releaseGlyph();
    releaseOutlineCopy();
    delete outline_;
}

void OvFtChar::releaseGlyph() {
    if (glyph_ != nullptr) {
        FT_Done_Glyph(glyph_);
        glyph_ = nullptr;
    }
    // The bitmap lived in the glyph: forget it so no pointer into freed memory is handed out.
    bitmap_ = OvCharBitmapInfo{};
}

void OvFtChar::releaseOutlineCopy() {
    if (library_ != nullptr) {
        FT_Outline_Done(library_, outline_);
    }
    *outline_ = FT_Outline{};
}

bool OvFtChar::init(FT_Library library, wchar_t codePoint) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    releaseGlyph();
    releaseOutlineCopy();
    library_ = library;
    codePoint_ = codePoint;
    FT_Error err = FT_New_Glyph(library, FT_GLYPH_FORMAT_OUTLINE, &glyph_);
    if (err != 0) {
        glyph_ = nullptr;
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(library) error " << err;
        return false;
    }
    err = FT_Outline_New(library, 0, 0, outline_);
    if (err != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(library) FT_Outline_New error " << err;
        return false;
    }
    return true;
}

bool OvFtChar::init(FT_Library library, FT_GlyphSlot slot, wchar_t codePoint) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    releaseGlyph();
    releaseOutlineCopy();
    library_ = library;
    codePoint_ = codePoint;
    return convertSlot(slot);
}

bool OvFtChar::update(FT_GlyphSlot slot) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    releaseGlyph();
    releaseOutlineCopy();
    return convertSlot(slot);
}

bool OvFtChar::convertSlot(FT_GlyphSlot slot) {
    const FT_Outline& src = slot->outline;
    FT_Error err = FT_Outline_New(library_, src.n_points, src.n_contours, outline_);
    if (err != 0) {
        *outline_ = FT_Outline{};
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(slot) FT_Outline_New error " << err;
        return false;
    }
    err = FT_Outline_Copy(&src, outline_);
    if (err != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(slot) FT_Outline_Copy error " << err;
        return false;
    }
    err = FT_Get_Glyph(slot, &glyph_);
    if (err != 0) {
        glyph_ = nullptr;
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(slot) error " << err;
        return false;
    }
    if (renderGlyph() != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::init(slot) convert to bitmap failed";
        return false;
    }
    bitmap_.advance = static_cast<int32_t>(slot->advance.x >> 6);
    return true;
}

// Turns the outline glyph into an 8-bit coverage bitmap glyph and takes its fields; 0 or an error
// code, the char left empty on error. Only 8-bit grey bitmaps are accepted: users of the bitmap
// read width bytes per row.
int OvFtChar::renderGlyph() {
    FT_Error err = FT_Glyph_To_Bitmap(&glyph_, FT_RENDER_MODE_NORMAL, nullptr, 1);
    if (err == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph_);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.rows == 0 || bitmap.width == 0) {
            bitmap_.pixels = bitmap.buffer;
            bitmap_.width = bitmap.width;
            bitmap_.rows = bitmap.rows;
            bitmap_.pitch = bitmap.pitch;
            bitmap_.left = bitmapGlyph->left;
            bitmap_.top = bitmapGlyph->top;
            bitmap_.reserved = 0;
            return 0;
        }
        err = FT_Err_Invalid_Pixel_Size;
    }
    releaseGlyph();
    return err;
}

int OvFtChar::setCharOutline(const uint8_t* data, uint32_t len) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    releaseGlyph();
    FT_Error err = FT_New_Glyph(library_, FT_GLYPH_FORMAT_OUTLINE, &glyph_);
    if (err != 0) {
        glyph_ = nullptr;
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::setCharOutline error " << err;
        return -3;
    }
    releaseOutlineCopy();
    // The record is only read; the wrapper never writes through the pointer.
    OrvaneByteBuffer in(const_cast<uint8_t*>(data), len);
    int32_t advance = 0;
    if (!readOutline(in, advance)) {
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::setCharOutline invalid outline record, len " << len;
        releaseGlyph();
        return -2;
    }
    err = renderGlyph();
    if (err != 0) {
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::setCharOutline error " << err;
        return -2;
    }
    bitmap_.advance = advance;
    return 0;
}

// Reads an outline record into the (empty) outline glyph. The counts are checked against the
// record length before the outline is allocated, and every contour end against the point count;
// FreeType's own check has the last word before the outline may be rendered.
bool OvFtChar::readOutline(OrvaneByteBuffer& in, int32_t& advance) {
    int32_t flags = 0;
    int16_t contours = 0;
    int16_t points = 0;
    if (!in.decode(flags) || !in.decode(contours) || !in.decode(points)) {
        return false;
    }
    if (contours < 0 || points < 0 || in.capacity() < outlineRecordSize(contours, points)) {
        return false;
    }
    FT_Outline& outline = glyphOutline(glyph_);
    FT_Error err = FT_Outline_New(library_, points, contours, &outline);
    if (err != 0) {
        outline = FT_Outline{};
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtChar::setCharOutline FT_Outline_New error " << err;
        return false;
    }
    // The owner flag tells FreeType who frees the arrays: it stays as allocated, whatever the
    // record says.
    outline.flags = (flags & ~FT_OUTLINE_OWNER) | (outline.flags & FT_OUTLINE_OWNER);

    int16_t previousEnd = -1;
    for (int16_t i = 0; i < contours; ++i) {
        int16_t end = 0;
        if (!in.decode(end) || end <= previousEnd || end >= points) {
            return false;
        }
        outline.contours[i] = end;
        previousEnd = end;
    }
    for (int16_t i = 0; i < points; ++i) {
        int16_t x = 0;
        int16_t y = 0;
        int8_t tag = 0;
        if (!in.decode(x) || !in.decode(y) || !in.decode(tag)) {
            return false;
        }
        outline.points[i].x = x;
        outline.points[i].y = y;
        outline.tags[i] = static_cast<char>(tag);
    }
    if (!in.decode(advance)) {
        return false;
    }
    return FT_Outline_Check(&outline) == 0;
}

int OvFtChar::getCharOutline(std::vector<uint8_t>& out, uint32_t& len) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    const FT_Outline& outline = *outline_;
    auto contours = static_cast<int16_t>(outline.n_contours > 0 ? outline.n_contours : 0);
    auto points = static_cast<int16_t>(outline.n_points > 0 ? outline.n_points : 0);
    len = outlineRecordSize(contours, points);
    out.resize(len);
    OrvaneByteBuffer w(out.data(), len);
    w.encode(static_cast<int32_t>(outline.flags));
    w.encode(contours);
    w.encode(points);
    for (int16_t i = 0; i < contours; ++i) {
        w.encode(static_cast<int16_t>(outline.contours[i]));
    }
    for (int16_t i = 0; i < points; ++i) {
        // Coordinates are 26.6 values kept to their low 16 bits.
        w.encode(static_cast<int16_t>(static_cast<uint16_t>(outline.points[i].x)));
        w.encode(static_cast<int16_t>(static_cast<uint16_t>(outline.points[i].y)));
        w.encode(static_cast<int8_t>(outline.tags[i]));
    }
    w.encode(static_cast<int32_t>(bitmap_.advance));
    return 0;
}

int OvFtChar::getCharBitmap(OvCharBitmapInfo& info) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    info = bitmap_;
    return 0;
}

int OvFtChar::getCharInfo(OvCharBitmapInfo& info) { return getCharBitmap(info); }
