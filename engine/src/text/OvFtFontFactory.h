#pragma once

#include "text/OvFontRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class OvFtFont;

// One FreeType library instance and the fonts made from it, by font key (family in bits 0-11,
// style in bits 12-15; see OvFontRecords.h).
//
// FreeType objects of one library must not be used from two threads at once, yet a factory is
// shared by every canvas of a controller, and canvases are edited on the work thread and drawn on
// render threads. So every FreeType call of the factory, its fonts and their chars is made under
// one factory-wide lock. A caller that needs several calls to see the same state (set a size,
// load a glyph, copy its bitmap) holds lock() across them.
class OvFtFontFactory {
public:
    OvFtFontFactory();
    ~OvFtFontFactory();

    OvFtFontFactory(const OvFtFontFactory&) = delete;
    OvFtFontFactory& operator=(const OvFtFontFactory&) = delete;

    // The cached font of key, else a newly created one; null when it cannot be made.
    OvFtFont* getFont(uint32_t key);
    // Makes and caches the font of key; null for a family without a font file or when the file
    // does not open (nothing is cached then, so a later call tries again).
    OvFtFont* createFont(uint32_t key);

    // The factory-wide lock of all FreeType calls (recursive).
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }

private:
    std::recursive_mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<uint32_t, std::unique_ptr<OvFtFont>> fonts_;
};
