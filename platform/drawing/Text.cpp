// Fonts and text blobs, laid out and measured by Cairo's FreeType font backend with the system sans
// typeface.
#include "native_drawing/drawing_font.h"
#include "native_drawing/drawing_rect.h"
#include "native_drawing/drawing_text_blob.h"

#include "DrawingObjects.h"
#include "SystemFonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace zv::platform::drawing {
namespace {

// The system sans typeface of the device, as the engine's text also picks it.
constexpr const char* kSystemSansFile = "NotoSansCJK-Regular.ttc";

cairo_font_face_t* loadSystemSans() {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const std::string path = zv::platform::systemFontDir() + kSystemSansFile;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        // The face and its library live as long as the process: the font face is shared by every
        // canvas and text blob.
        return cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    // No system font file: let fontconfig pick a sans face for the same backend.
    return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

cairo_font_face_t* systemSansFace() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    std::call_once(once, [] { face = loadSystemSans(); });
    return face;
}

void useSystemSans(cairo_t* cr, float size) {
    cairo_set_font_face(cr, systemSansFace());
    cairo_set_font_size(cr, size);
}

}  // namespace zv::platform::drawing

OH_Drawing_Font* OH_Drawing_FontCreate(void) { return new OH_Drawing_Font; }

void OH_Drawing_FontDestroy(OH_Drawing_Font* font) { delete font; }

void OH_Drawing_FontSetTextSize(OH_Drawing_Font* font, float textSize) {
    if (font != nullptr) {
        font->textSize = textSize;
    }
}

OH_Drawing_TextBlob* OH_Drawing_TextBlobCreateFromString(const char* str, const OH_Drawing_Font* font,
                                                         OH_Drawing_TextEncoding encoding) {
    if (str == nullptr || font == nullptr || encoding != TEXT_ENCODING_UTF8) {
        return nullptr;
    }
    return new OH_Drawing_TextBlob{str, font->textSize};
}

void OH_Drawing_TextBlobDestroy(OH_Drawing_TextBlob* blob) { delete blob; }

void OH_Drawing_TextBlobGetBounds(OH_Drawing_TextBlob* blob, OH_Drawing_Rect* rect) {
    if (blob == nullptr || rect == nullptr) {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    zv::platform::drawing::useSystemSans(cr, blob->textSize);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr, blob->text.c_str(), &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    rect->edges = {static_cast<float>(extents.x_bearing), static_cast<float>(extents.y_bearing),
                   static_cast<float>(extents.x_bearing + extents.width),
                   static_cast<float>(extents.y_bearing + extents.height)};
}
