// Glyph packs arrive from peers with the text they belong to. Reading one -- unpacking, walking its
// entries, rebuilding each outline and keeping each glyph's coverage bitmap -- must never crash or
// leak, and what the text keeps must match its glyphs and stay within its budget.
//
// Input: [mode][n][n bytes of UTF-8 text][rest]. Mode even: rest is the pack body, packed here
// with a correct length field (reaches the reader); mode odd: rest is the base64 pack text itself.
#include "SystemFonts.h"
#include "text/COvShapeDrawText.h"
#include "text/COvShapeText.h"
#include "text/OvFtFontFactory.h"
#include "text/OvFtFontManager.h"

#include <zlib.h>

#include "foundation/Base64.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string packBody(const uint8_t* data, size_t size) {
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<unsigned char> packed(4 + packedSize);
    packed[0] = static_cast<unsigned char>(size >> 24);
    packed[1] = static_cast<unsigned char>(size >> 16);
    packed[2] = static_cast<unsigned char>(size >> 8);
    packed[3] = static_cast<unsigned char>(size);
    if (compress(packed.data() + 4, &packedSize, data, static_cast<uLong>(size)) != Z_OK) std::abort();
    packed.resize(4 + packedSize);
    std::string text;
    orvane::base64Encode(packed.data(), packed.size(), text);
    return text;
}

void check(const COvShapeDrawText& d) {
    uint64_t kept = 0;
    for (const auto& [c, g] : d.glyphs()) {
        if (g.box.right != g.box.left) std::abort();  // nothing is placed before a draw
        if (!g.bitmap) continue;
        if (g.bitmap->coverage.size() != uint64_t{g.bitmap->width} * g.bitmap->rows) std::abort();
        if (g.width != static_cast<int32_t>(g.bitmap->width) || g.rows != static_cast<int32_t>(g.bitmap->rows)) std::abort();
        kept += g.bitmap->coverage.size();
    }
    if (kept != d.glyphBytes() || kept > COvShapeDrawText::kMaxGlyphBytes) std::abort();
    size_t chars = 0;
    for (const auto& row : d.rows()) chars += row.text.size();
    if (chars > d.text().size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        zv::platform::setSystemFontDir("/nonexistent-font-dir/");  // no local fallback fonts
        OvFtFontManager::initSans();
        return true;
    }();
    (void)once;
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    const size_t n = std::min<size_t>(data[1], size - 2);
    OvTextInfo info;
    info.format.size = 24 + (mode >> 1) % 64 * 3;
    info.format.color = {1, 1, 1, 1};
    info.text.assign(reinterpret_cast<const char*>(data + 2), n);
    const uint8_t* rest = data + 2 + n;
    const size_t restSize = size - 2 - n;
    info.glyphs = (mode & 1) == 0 ? packBody(rest, restSize) : std::string(reinterpret_cast<const char*>(rest), restSize);

    OvFtFontFactory factory;  // a fresh glyph cache per input
    OvRenderContext ctx;
    ctx.fontFactory = &factory;
    COvShapeText shape(OvShapeID{{"u", "a"}, "1"}, "p", orvane::UserID{"u", "a"});
    shape.setContext(&ctx);
    shape.setPointData({10, 10, 10 + static_cast<float>(mode), 10});
    shape.setTextInfo(info);
    check(*shape.textDrawer());
    shape.textDrawer()->setupVertex();
    return 0;
}
