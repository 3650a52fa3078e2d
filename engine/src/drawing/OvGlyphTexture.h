#pragma once
// The glyph texture one GL context shares among all its texts: glyph bitmaps packed on shelves
// into one RGBA texture 2048 pixels wide (coverage in all four channels), each glyph once however
// many texts use it. Owned by the backend of the context and used on its render thread only, so
// it has no lock.
//
// The texture starts 256 rows tall and doubles (up to the GPU's largest texture, 8192 rows at
// most) when a glyph finds no room. Growing, or starting afresh when the tallest texture is full,
// forgets every glyph placed so far and bumps generation(): a text that placed glyphs under an
// older generation (or another texture, see serial()) places them again before it draws.
// Every glyph is uploaded together with a 2-pixel clear border and glyphs lie 4 pixels apart, so
// what a glyph's quad samples (its box and one pixel around it, filtered) is its own upload: a
// glyph draws the same pixels wherever it lies and whatever lay there before.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "drawing/OvGlyphBitmap.h"

class IOvGraphicsDraw;

// Where a placed glyph lies in the texture: [left, right) x [top, bottom), in texture pixels.
struct OvGlyphBox {
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};

class OvGlyphTexture {
 public:
  static constexpr uint32_t kWidth = 2048;
  static constexpr uint32_t kFirstHeight = 256;
  static constexpr uint32_t kHeightCeiling = 8192;  // 64 MiB, whatever the GPU takes
  static constexpr int32_t kBorder = 2;             // clear pixels uploaded around each glyph

  OvGlyphTexture();
  ~OvGlyphTexture();
  OvGlyphTexture(const OvGlyphTexture&) = delete;
  OvGlyphTexture& operator=(const OvGlyphTexture&) = delete;

  // The box of this glyph, placing and uploading it when it is not in the texture yet. When no
  // room is left the texture grows, or when `mayStartAfresh` starts afresh at its tallest; both
  // forget every earlier box (generation() changes). False, box empty, for an empty glyph, one
  // larger than the tallest texture, or one that finds no room otherwise.
  bool place(IOvGraphicsDraw& g, const std::shared_ptr<const OvGlyphBitmap>& glyph, bool mayStartAfresh,
             OvGlyphBox& box);
  // Deletes the texture (on the render thread, its context current) and forgets every glyph.
  void release(IOvGraphicsDraw& g);

  // Tallest texture this one may grow to; the GPU's limit is read on first use unless a smaller
  // one was set (tests fill the texture quickly with a small one).
  void setMaxHeight(uint32_t height);
  uint32_t maxHeight() const { return maxHeight_; }

  uint32_t texture() const { return texture_; }
  uint32_t width() const { return kWidth; }
  uint32_t height() const { return height_; }
  // Unique among all glyph textures of the process (a context made later at the same address
  // has another); never 0.
  uint64_t serial() const { return serial_; }
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return entries_.size(); }
  // GPU memory the texture holds.
  uint64_t bytes() const { return texture_ != 0 ? uint64_t{kWidth} * height_ * 4u : 0u; }

 private:
  struct Entry {
    std::shared_ptr<const OvGlyphBitmap> glyph;
    OvGlyphBox box;
  };

  const Entry* find(const OvGlyphBitmap& glyph) const;
  bool reserve(uint32_t width, uint32_t rows, OvGlyphBox& box);
  bool makeRoom(IOvGraphicsDraw& g, uint32_t rows, bool mayStartAfresh);
  void allocate(IOvGraphicsDraw& g, uint32_t height);
  void upload(IOvGraphicsDraw& g, const OvGlyphBitmap& glyph, const OvGlyphBox& box);
  void forget();

  uint64_t serial_;
  uint64_t generation_ = 1;
  uint32_t texture_ = 0;
  uint32_t height_ = 0;
  uint32_t maxHeight_ = 0;  // 0: not known yet
  int32_t cursorX_ = kBorder;
  int32_t shelfTop_ = kBorder;
  int32_t shelfHeight_ = 0;
  std::unordered_multimap<uint64_t, Entry> entries_;  // by the glyph's hash
};
