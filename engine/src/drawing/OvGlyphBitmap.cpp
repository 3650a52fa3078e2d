/*
 * Copies a rasterised glyph's coverage into a tightly packed OvGlyphBitmap and stamps it with a
 * hash of its size and bytes. Texts can then find an equal glyph by hash and confirm it with
 * operator==.
 */
#include "drawing/OvGlyphBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace {

// FNV-1a over the bytes, the size mixed in first.
uint64_t hashOf(uint32_t width, uint32_t rows, const std::vector<uint8_t>& coverage) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  // Width and rows are each mixed in as four bytes, low byte first, so a 2x3 and a 3x2 bitmap with
  // the same bytes hash differently.
  for (int shift = 0; shift < 32; shift += 8) mix((width >> shift) & 0xFF);
  for (int shift = 0; shift < 32; shift += 8) mix((rows >> shift) & 0xFF);
  for (uint8_t v : coverage) mix(v);
  return h;
}

}  // namespace

std::shared_ptr<const OvGlyphBitmap> OvGlyphBitmap::copy(const uint8_t* pixels, uint32_t width, uint32_t rows,
                                                         int32_t pitch) {
  auto out = std::make_shared<OvGlyphBitmap>();
  // Widened to 64 bits before abs, so a pitch of INT32_MIN cannot overflow.
  const uint64_t rowBytes = static_cast<uint64_t>(std::abs(static_cast<int64_t>(pitch)));
  // Rows shorter than `width` also give an empty bitmap, width and rows 0. It is still hashed
  // below.
  if (pixels != nullptr && width > 0 && rows > 0 && rowBytes >= width) {
    out->width = width;
    out->rows = rows;
    out->coverage.resize(static_cast<size_t>(width) * rows);
    const int64_t step = pitch;
    // With a negative pitch the first row copied is the one highest in memory. For example, with
    // pitch -10 and 3 rows the copy reads pixels + 20, then + 10, then + 0.
    const uint8_t* row = step > 0 ? pixels : pixels - step * (static_cast<int64_t>(rows) - 1);
    for (uint32_t y = 0; y < rows; ++y, row += step) {
      std::copy(row, row + width, out->coverage.begin() + static_cast<ptrdiff_t>(y) * width);
    }
  }
  out->hash = hashOf(out->width, out->rows, out->coverage);
  return out;
}
