// Glyph outline records arrive from peers inside glyph packs. Reading, checking and rendering one
// must never crash or leak; an accepted record must give a bitmap whose every byte can be read,
// and a refused one must leave the char without a bitmap.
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
        if (info.rows != 0 && (info.pixels == nullptr || static_cast<uint32_t>(info.pitch) < info.width)) {
            std::abort();
        }
        uint32_t sum = 0;
        for (uint32_t y = 0; y < info.rows; ++y) {
            for (uint32_t x = 0; x < info.width; ++x) {
                sum += info.pixels[static_cast<size_t>(y) * info.pitch + x];
            }
        }
        if (sum > 255u * info.rows * info.width) {
            std::abort();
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
