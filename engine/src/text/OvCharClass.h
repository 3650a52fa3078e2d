// Character classes that drive line breaking of text shapes. Arguments are Unicode code points.
#pragma once

#include <cstdint>

class OvFtFont;

// Class flags returned by isCharType.
inline constexpr uint32_t kOvCharNormal = 0x1;
inline constexpr uint32_t kOvCharCJK = 0x2;
inline constexpr uint32_t kOvCharSpace = 0x4;
inline constexpr uint32_t kOvCharLineEnd = 0x8;
inline constexpr uint32_t kOvCharNonStart = 0x100;  // may not start a line

bool isLineendChar(uint32_t c);   // LF, CR, LINE SEPARATOR
bool isSpaceChar(uint32_t c);     // space, tab
bool isCJKChar(uint32_t c);       // Hangul, kana and CJK punctuation, ideographs, full-width forms
bool isNonStartChar(uint32_t c);  // punctuation that must not begin a line
// True when the font exists and has a glyph for c.
bool isEmojiChar(OvFtFont* font, wchar_t c);
// One of CJK, line end, space or normal, with kOvCharNonStart ORed in where it applies.
uint32_t isCharType(uint32_t c);
