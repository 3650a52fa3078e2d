/*
 * Converts the engine's enumerations to and from the words used in whiteboard messages, through
 * static tables of value-word pairs that two shared templates scan in order. Readers return a
 * per-type fallback for any word missing from a table; writers return a fallback word for values
 * missing from it, and a few values are redirected before the table is consulted. Colours convert
 * between a packed 32-bit value and float components, and share-annotation ids are split from
 * their prefix.
 */
#include "foundation/MessageVocabulary.h"

namespace orvane {

namespace {

template <typename E>
struct Word {
    E value;
    const char* word;
};

// Scans in table order with an exact, case-sensitive comparison; the first matching entry wins, so
// an empty or unknown word gives fallback.
template <typename E, size_t N>
E readWord(const Word<E> (&table)[N], const std::string& word, E fallback) {
    for (const Word<E>& entry : table) {
        if (word == entry.word) {
            return entry.value;
        }
    }
    return fallback;
}

// Returns the word of the first entry holding value; a value missing from the table gives
// fallback.
template <typename E, size_t N>
std::string writeWord(const Word<E> (&table)[N], E value, const char* fallback) {
    for (const Word<E>& entry : table) {
        if (value == entry.value) {
            return entry.word;
        }
    }
    return fallback;
}

// Kinds read back from their own word.
const Word<OvWbDrawType> kShapeWords[] = {
    {kOvDrawPen, "pen"},         {kOvDrawLine, "line"},       {kOvDrawRect, "rect"},
    {kOvDrawEllipse, "ellipse"}, {kOvDrawImage, "image"},     {kOvDrawText, "text"},
    {kOvDrawEraser, "eraser"},   {kOvDrawArrow, "arrow"},     {kOvDrawPolyline, "polyline"},
    {kOvDrawPolygon, "polygon"}, {kOvDrawArc, "arc"},         {kOvDrawCurve, "curve"},
    {kOvDrawVideo, "video"},     {kOvDrawAudio, "audio"},     {kOvDrawStamp, "stamp"},
};

const Word<OrvaneWbCtrlType> kCtrlWords[] = {
    {kOrvaneWbCtrlStart, "start"},     {kOrvaneWbCtrlStop, "stop"},       {kOrvaneWbCtrlAddPage, "addpage"},
    {kOrvaneWbCtrlDelPage, "delpage"}, {kOrvaneWbCtrlSelPage, "selpage"},
};

const Word<OvFillType> kFillWords[] = {
    {kOvFillNone, "none"}, {kOvFillColor, "color"}, {kOvFillColorBorder, "color_border"},
};

const Word<OvOrderType> kOrderWords[] = {
    {kOvOrderBg, "bg"}, {kOvOrderBack, "back"}, {kOvOrderNormal, "normal"}, {kOvOrderFront, "front"},
};

const Word<OvFontStyle> kFontWords[] = {
    {kOvFontNormal, "normal"}, {kOvFontItalic, "italic"}, {kOvFontBold, "bold"}, {kOvFontBoldItalic, "bold_italic"},
};

const Word<OvLineCap> kLineCapWords[] = {
    {kOvCapButt, "butt"}, {kOvCapRound, "round"}, {kOvCapSquare, "square"},
};

const Word<OrvaneCursorType> kCursorWords[] = {
    {kOrvaneCursorNone, "none"}, {kOrvaneCursorDraw, "draw"}, {kOrvaneCursorSelect, "select"},
    {kOrvaneCursorErase, "erase"}, {kOrvaneCursorText, "text"}, {kOrvaneCursorPolygon, "polygon"},
};

const Word<OrvaneAlign> kAlignWords[] = {
    {kOrvaneAlignLeft, "left"}, {kOrvaneAlignCenter, "center"}, {kOrvaneAlignRight, "right"},
};

const Word<OrvaneClearReqType> kClearWords[] = {
    {kOrvaneClearAll, "all"}, {kOrvaneClearOthers, "others"}, {kOrvaneClearSelf, "self"},
};

constexpr char kShareAnnotationPrefix[] = "lumo-annotation-share-";

// Clamps, then scales and truncates: 1.0 gives 255, 0.5 gives 127 (127.5 cut down), and -0.2 gives
// 0.
uint32_t colorByte(float component) {
    // NaN fails both comparisons and becomes 0.
    const float clamped = component > 1.0f ? 1.0f : (component >= 0.0f ? component : 0.0f);
    return static_cast<uint32_t>(clamped * 255.0f);
}

}  // namespace

OvWbDrawType toShapeType(std::string word) {
    // Any unlisted word, "unknown" and "eraser2" among them, reads as kOvDrawUnknown.
    return readWord(kShapeWords, word, kOvDrawUnknown);
}

// Values missing from the table, such as kOvDrawEraserTool or kOvDrawLaserImage, are written as
// "unknown".
std::string fromShapeType(OvWbDrawType type) {
    switch (type) {
        case kOvDrawVanishingPen:
        case kOvDrawHighlighter:
            return "pen";
        case kOvDrawEraser2:
            return "eraser2";
        default:
            return writeWord(kShapeWords, type, "unknown");
    }
}

OrvaneWbCtrlType toWbCtrlType(std::string word) {
    return readWord(kCtrlWords, word, kOrvaneWbCtrlNone);
}

// Next and previous page have no words of their own, so a reader receives them as select-page;
// kOrvaneWbCtrlNone is written as an empty string.
std::string fromWbCtrlType(OrvaneWbCtrlType type) {
    if (type == kOrvaneWbCtrlNextPage || type == kOrvaneWbCtrlPrevPage) {
        return "selpage";
    }
    return writeWord(kCtrlWords, type, "");
}

OvFillType toFillType(std::string word) {
    return readWord(kFillWords, word, kOvFillNone);
}

std::string fromFillType(OvFillType type) {
    return writeWord(kFillWords, type, "");
}

OvOrderType toOrderType(std::string word) {
    // An unknown order word falls back to normal, not to the lowest class.
    return readWord(kOrderWords, word, kOvOrderNormal);
}

std::string fromOrderType(OvOrderType type) {
    return writeWord(kOrderWords, type, "");
}

OvFontStyle toFontStyle(std::string word) {
    return readWord(kFontWords, word, kOvFontNormal);
}

std::string fromFontStyle(OvFontStyle style) {
    return writeWord(kFontWords, style, "");
}

OvLineCap toLineCap(std::string word) {
    return readWord(kLineCapWords, word, kOvCapButt);
}

std::string fromLineCap(OvLineCap cap) {
    return writeWord(kLineCapWords, cap, "");
}

OrvaneCursorType toCursorType(std::string word) {
    // "none" is written but never read back as none: a cursor always shows some kind.
    const OrvaneCursorType type = readWord(kCursorWords, word, kOrvaneCursorSelect);
    return type == kOrvaneCursorNone ? kOrvaneCursorSelect : type;
}

std::string fromCursorType(OrvaneCursorType type) {
    return writeWord(kCursorWords, type, "");
}

// All line and outline shapes, stamps included, get the polygon cursor; the three eraser kinds get
// erase.
OrvaneCursorType toCursorType(OvWbDrawType tool) {
    switch (tool) {
        case kOvDrawPen:
        case kOvDrawVanishingPen:
        case kOvDrawHighlighter:
            return kOrvaneCursorDraw;
        case kOvDrawLine:
        case kOvDrawRect:
        case kOvDrawEllipse:
        case kOvDrawArrow:
        case kOvDrawPolyline:
        case kOvDrawPolygon:
        case kOvDrawArc:
        case kOvDrawCurve:
        case kOvDrawStamp:
            return kOrvaneCursorPolygon;
        case kOvDrawText:
            return kOrvaneCursorText;
        case kOvDrawEraserTool:
        case kOvDrawEraser2:
        case kOvDrawEraser:
            return kOrvaneCursorErase;
        default:  // images, media and anything out of range
            return kOrvaneCursorSelect;
    }
}

OrvaneAlign toAlign(std::string word) {
    return readWord(kAlignWords, word, kOrvaneAlignLeft);
}

std::string fromAlign(OrvaneAlign align) {
    return writeWord(kAlignWords, align, "");
}

// Clear requests have no writer here; an unknown word maps to kOrvaneClearUnknown rather than to
// one of the three real choices.
OrvaneClearReqType toClearReqType(std::string word) {
    return readWord(kClearWords, word, kOrvaneClearUnknown);
}

// Red is the top byte: 0xFF800000 gives r 1, g 128/255 (about 0.502), b 0 and a 0.
OvColor toColor(uint32_t packed) {
    return OvColor{static_cast<float>(packed >> 24) / 255.0f, static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 8) & 0xFF) / 255.0f, static_cast<float>(packed & 0xFF) / 255.0f};
}

// Example: r 0.5, g 1, b 0, a 1 packs to 0x7FFF00FF, since 0.5 truncates to 0x7F.
uint32_t fromColor(const OvColor& color) {
    return colorByte(color.r) << 24 | colorByte(color.g) << 16 | colorByte(color.b) << 8 | colorByte(color.a);
}

// Returns false without touching rest when id is shorter than the prefix or differs within it; an
// id equal to the prefix gives true and an empty rest.
bool isShareAnnotationId(const std::string& id, std::string& rest) {
    const std::string prefix = kShareAnnotationPrefix;
    if (id.size() < prefix.size() || id.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    rest = id.substr(prefix.size());
    return true;
}

}  // namespace orvane
