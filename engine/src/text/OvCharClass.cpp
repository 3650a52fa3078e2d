/*
 * Classifies code points for line breaking. isCharType picks one base class, testing CJK first,
 * then line end, then space, and otherwise normal. It then ORs in the non-start flag.
 */
#include "text/OvCharClass.h"

#include "text/OvFtFont.h"

bool isLineendChar(uint32_t c) { return c == 0x000A || c == 0x000D || c == 0x2028; }

bool isSpaceChar(uint32_t c) { return c == 0x0020 || c == 0x0009; }

bool isCJKChar(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool isNonStartChar(uint32_t c) {
    switch (c) {
        case 0x0021: case 0x002C: case 0x002E: case 0x003A: case 0x003B: case 0x003F:
        case 0x3001: case 0x3002:
        case 0xFF01: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
        case 0xFF61: case 0xFF64:
            return true;
        default:
            return false;
    }
}

// Tests only whether the font has a glyph for c; the code point itself is not examined.
bool isEmojiChar(OvFtFont* font, wchar_t c) { return font != nullptr && font->findChar(c) != 0; }

uint32_t isCharType(uint32_t c) {
    uint32_t flags = kOvCharNormal;
    if (isCJKChar(c)) {
        flags = kOvCharCJK;
    } else if (isLineendChar(c)) {
        flags = kOvCharLineEnd;
    } else if (c == 0x0009 || c == 0x0020) {
        flags = kOvCharSpace;
    }
    // Marks marks such as U+3002, which is in the CJK range 0x3000-0x30FF. It gets kOvCharCJK |
    // kOvCharNonStart, which is 0x102.
    if (isNonStartChar(c)) {
        flags |= kOvCharNonStart;
    }
    return flags;
}
