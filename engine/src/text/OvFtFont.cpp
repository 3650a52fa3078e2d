/*
 * Wraps one FreeType face for a font. init opens the face (or none for the external font),
 * setFontSize picks its pixel size, and loadFtChar loads glyphs from the face into OvFtChar
 * objects, while getFtChar makes empty chars for outline records. Both kinds are kept in chars_, a
 * first-in first-out cache that keepChar bounds with charOrder_. Every method takes the factory
 * lock shared by the font and its chars, so one thread at a time touches the face and the cache.
 */
#include "text/OvFtFont.h"

#include "foundation/LogMessage.h"
#include "text/OvFtChar.h"
#include "text/OvFtFontManager.h"

#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

OvFtFont::OvFtFont(std::recursive_mutex& ftLock) : ftLock_(ftLock) {}

OvFtFont::~OvFtFont() {
    // Chars are destroyed under the lock and before FT_Done_Face, so no char of this font outlives
    // its face.
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    chars_.clear();
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
}

bool OvFtFont::init(FT_Library library, const char* path) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    library_ = library;
    // The external font succeeds with face_ left null, so later calls that need a face do nothing:
    // size and metrics are skipped, kerning and findChar give 0, loadFtChar gives null.
    if (std::strcmp(path, kExternalPath) == 0) {
        return true;
    }
    FT_Error err = FT_New_Face(library, path, 0, &face_);
    if (err != 0) {
        face_ = nullptr;
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtFont::getFont FT_New_Face error " << err;
        return false;
    }
    return face_ != nullptr;
}

bool OvFtFont::init(FT_Library library) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    library_ = library;
    return true;
}

void OvFtFont::setFontSize(uint32_t size) {
    // dpi() takes the manager's lock, so it is read before this font's lock is taken. Size is in
    // 26.6 points: size 12 gives 768, which FreeType turns into 12 * 160 / 72 ≈ 26.7 pixels per em
    // at 160 dpi.
    FT_UInt dpi = OvFtFontManager::dpi();
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    if (face_ != nullptr) {
        FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size) * 64;
        FT_Set_Char_Size(face_, charSize, charSize, dpi, dpi);
    }
}

void OvFtFont::setFontStyle(OvFontStyle style) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    style_ = style;
}

void OvFtFont::getFontMetrics(OvFontMetric& metric) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    if (face_ != nullptr && face_->size != nullptr) {
        const FT_Size_Metrics& m = face_->size->metrics;
        metric.xPpem = m.x_ppem;
        metric.yPpem = m.y_ppem;
        metric.height = static_cast<int32_t>(m.height);
    }
}

int OvFtFont::getKerning(uint32_t left, uint32_t right) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    if (face_ == nullptr) {
        return 0;
    }
    FT_Vector kerning{};
    // A face without kerning data and a failed lookup both give 0, the same as no kerning.
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &kerning) != 0) {
        return 0;
    }
    return static_cast<int>(kerning.x);
}

OvFtChar* OvFtFont::loadFtChar(wchar_t c, uint32_t& glyphIndex) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    if (face_ == nullptr) {
        return nullptr;
    }
    glyphIndex = FT_Get_Char_Index(face_, static_cast<FT_ULong>(c));
    // Index 0 is only logged, not refused; glyph 0 is then loaded in its place.
    if (glyphIndex == 0) {
        ORVANE_LOG_THIS(LS_WARNING) << "OvFtFont::loadFtChar index = 0, ch = "
                                    << static_cast<uint32_t>(c);
    }
    if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT) != 0) {
        return nullptr;
    }
    // An existing char is refreshed in place and keeps its pointer and its place in charOrder_, so
    // eviction follows creation order, not last use.
    auto it = chars_.find(c);
    if (it != chars_.end()) {
        it->second->update(face_->glyph);
        return it->second.get();
    }
    auto ch = std::make_unique<OvFtChar>(ftLock_);
    if (!ch->init(library_, face_->glyph, c)) {
        return nullptr;
    }
    return keepChar(c, std::move(ch));
}

OvFtChar* OvFtFont::getFtChar(wchar_t c) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    auto it = chars_.find(c);
    if (it != chars_.end()) {
        return it->second.get();
    }
    auto ch = std::make_unique<OvFtChar>(ftLock_);
    if (!ch->init(library_, c)) {
        return nullptr;
    }
    return keepChar(c, std::move(ch));
}

OvFtChar* OvFtFont::keepChar(wchar_t c, std::unique_ptr<OvFtChar> ch) {
    // Callers already hold ftLock_. With 256 chars cached, a new one first erases the oldest, so
    // the count stays at 256.
    while (chars_.size() >= kMaxCachedChars && !charOrder_.empty()) {
        chars_.erase(charOrder_.front());
        charOrder_.pop_front();
    }
    OvFtChar* result = ch.get();
    chars_[c] = std::move(ch);
    charOrder_.push_back(c);
    return result;
}

uint32_t OvFtFont::findChar(wchar_t c) {
    std::lock_guard<std::recursive_mutex> lock(ftLock_);
    if (face_ == nullptr) {
        return 0;
    }
    // The same lookup as loadFtChar without loading anything; 0 means the face has no glyph for c.
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(c));
}
