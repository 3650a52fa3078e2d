#pragma once
// One glyph's 8-bit coverage, rows top-down and tightly packed, as a text keeps it once it has
// been rasterised. Immutable once made, so texts and the shared glyph texture hold it by shared
// pointer; two glyphs with the same pixels compare equal whatever font or text they came from.
#include <cstdint>
#include <memory>
#include <vector>

struct OvGlyphBitmap {
  uint32_t width = 0;
  uint32_t rows = 0;
  std::vector<uint8_t> coverage;  // width * rows bytes
  uint64_t hash = 0;              // of width, rows and coverage

  // A tight copy of `rows` rows of `width` coverage bytes, `pitch` bytes apart (negative: the
  // rows run upwards in memory from `pixels`, as FreeType stores some bitmaps). Null pixels or a
  // zero size give an empty bitmap.
  static std::shared_ptr<const OvGlyphBitmap> copy(const uint8_t* pixels, uint32_t width, uint32_t rows,
                                                   int32_t pitch);

  bool empty() const { return width == 0 || rows == 0; }
  uint64_t bytes() const { return sizeof(OvGlyphBitmap) + coverage.capacity(); }
  bool operator==(const OvGlyphBitmap& other) const {
    return width == other.width && rows == other.rows && coverage == other.coverage;
  }
};
