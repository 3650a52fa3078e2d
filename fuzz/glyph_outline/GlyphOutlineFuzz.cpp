// Glyph outline records arrive from peers inside glyph packs. Reading, checking and rendering one
// must never crash or leak; an accepted record must give a bitmap whose every byte can be read (a
// glyph of no width is an empty bitmap of at most one row, which the text drawing skips), and a
// refused one must leave the char without a bitmap.
#include "text/OvFtChar.h"
#include "text/OvFtFont.h"
#include "text/OvFtFontFactory.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static OvFtFontFactory factory;
    OvFtFont* external = factory.getFont(kOvFontFamilyExternal);
    OvFtChar* ch = external ? external->getFtChar(L'x') : nullptr;
    if (ch == nullptr) {
        std::abort();
    }

    const int result = ch->setCharOutline(data, static_cast<uint32_t>(size));
    OvCharBitmapInfo info;
    ch->getCharInfo(info);
    if (result == 0) {
        // A glyph of no width (or no rows) is an empty bitmap: its pixels may be null and nothing
        // of it is read. Any other must hold rows of at least width bytes, pitch apart, which may
        // run upwards in memory (negative pitch), read as a text copies them.
        if (info.width != 0 && info.rows != 0) {
            const int64_t pitch = info.pitch;
            if (info.pixels == nullptr || (pitch < 0 ? -pitch : pitch) < int64_t{info.width}) {
                std::abort();
            }
            const uint8_t* firstRow = pitch > 0 ? info.pixels : info.pixels - pitch * (int64_t{info.rows} - 1);
            // Every byte is read (the sanitizer reports a row beyond the bitmap).
            uint32_t sum = 0;
            for (int64_t y = 0; y < info.rows; ++y) {
                for (uint32_t x = 0; x < info.width; ++x) {
                    sum += firstRow[y * pitch + x];
                }
            }
            volatile uint32_t sink = sum;
            (void)sink;
        }
    } else if (result != -2 || info.pixels != nullptr || info.width != 0 || info.rows != 0) {
        std::abort();
    }

    // A char fed with a record has no outline copy of its own: it writes a bare record.
    std::vector<uint8_t> record;
    uint32_t len = 0;
    ch->getCharOutline(record, len);
    if (len != 12 || record.size() != 12) {
        std::abort();
    }
    return 0;
}
