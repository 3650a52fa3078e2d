// Helpers of the text shape tests: a text shape on a canvas context whose system sans font is a
// chosen font file.
#pragma once

#include "FontTestSupport.h"
#include "text/COvShapeDrawText.h"
#include "text/COvShapeText.h"
#include "text/OvFtFontFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace texttest {

// A canvas whose system sans font is `font` (stored under the first system font name).
struct TextCanvas {
    explicit TextCanvas(const std::string& font = fonttest::kNotoPath) {
        dir.add("NotoSansCJK-Regular.ttc", font);
        OvFtFontManager::initSans();
        factory = std::make_unique<OvFtFontFactory>();
        ctx.fontFactory = factory.get();
        ctx.boardWidth = 1000;
        ctx.boardHeight = 1000;
    }
    // A text shape with box (x0, y0) - (x1, y1) on this canvas.
    std::unique_ptr<COvShapeText> shape(float x0, float y0, float x1, float y1) {
        auto s = std::make_unique<COvShapeText>(OvShapeID{{"u1", "app"}, "9001"}, "doc0-1", orvane::UserID{"u1", "app"});
        s->setContext(&ctx);
        s->setPointData({x0, y0, x1, y1});
        return s;
    }
    fonttest::TempFontDir dir;
    std::unique_ptr<OvFtFontFactory> factory;
    OvRenderContext ctx;
};

inline OvTextFormat format(uint32_t size, OvColor color = {1, 1, 1, 1}) {
    OvTextFormat f;
    f.size = size;
    f.color = color;
    return f;
}

inline std::vector<std::wstring> rowTexts(const COvShapeDrawText& d) {
    std::vector<std::wstring> out;
    for (const auto& r : d.rows()) out.push_back(r.text);
    return out;
}

}  // namespace texttest
