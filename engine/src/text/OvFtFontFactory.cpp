/*
 * Owns one FreeType library and the fonts opened with it, keyed by font key. getFont returns a
 * cached font or falls through to createFont, which asks OvFtFontManager for the file path and
 * caches a font only when its init succeeds. Every font is given mutex_, so all FreeType work of
 * the factory runs one call at a time.
 */
#include "text/OvFtFontFactory.h"

#include "foundation/LogMessage.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

OvFtFontFactory::OvFtFontFactory() {
    FT_Error err = FT_Init_FreeType(&library_);
    if (err != 0) {
        library_ = nullptr;
        ORVANE_LOG_THIS(LS_ERROR) << "OvFtFontFactory::OvFtFontFactory FT_Init_FreeType error " << err;
    }
}

OvFtFontFactory::~OvFtFontFactory() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Fonts are destroyed before FT_Done_FreeType because their faces belong to this library.
    fonts_.clear();
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

OvFtFont* OvFtFontFactory::getFont(uint32_t key) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) {
        return it->second.get();
    }
    return createFont(key);
}

OvFtFont* OvFtFontFactory::createFont(uint32_t key) {
    std::string path;
    if (!OvFtFontManager::fontPathForKey(key, path)) {
        return nullptr;
    }
    ORVANE_LOG_THIS(LS_INFO) << "OvFtFontFactory::createFont " << path;
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto font = std::make_unique<OvFtFont>(mutex_);
    if (!font->init(library_, path.c_str())) {
        return nullptr;
    }
    OvFtFont* result = font.get();
    fonts_[key] = std::move(font);
    return result;
}
