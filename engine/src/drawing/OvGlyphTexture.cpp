/*
 * Packs glyph bitmaps on shelves into one RGBA texture through IOvGraphicsDraw. place() returns a
 * box already recorded for an equal glyph. Otherwise reserve() tries the current shelf, then a new
 * one below it; when that fails, makeRoom() grows the texture through allocate() or empties it
 * with forget(), and reserve() runs again. upload() writes the glyph inside a clear border, and
 * entries_ maps each glyph's hash to its bitmap and box. release() must run before destruction, or
 * the destructor logs the texture left behind.
 */
#include "drawing/OvGlyphTexture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "drawing/IOvGraphicsDraw.h"
#include "foundation/LogMessage.h"

namespace {

// Atomic and starting at 1, so textures made on different render threads get distinct serials.
std::atomic<uint64_t> gNextSerial{1};

// Glyphs lie this far apart, so the clear borders uploaded with two neighbours never overlap.
constexpr int32_t kGap = 2 * OvGlyphTexture::kBorder;

// The largest power of two not above the GPU's texture limit, within the ceiling.
uint32_t gpuMaxHeight() {
  GLint limit = 0;
  // Needs the context current, which is why place() reads it lazily.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  // Starts at 256 and doubles while the double is within both the ceiling and the GPU limit. A
  // limit of 4096 gives 4096; a limit below 256 still gives 256.
  uint32_t height = OvGlyphTexture::kFirstHeight;
  while (height * 2 <= OvGlyphTexture::kHeightCeiling && static_cast<GLint>(height * 2) <= limit) height *= 2;
  return height;
}

}  // namespace

OvGlyphTexture::OvGlyphTexture() : serial_(gNextSerial.fetch_add(1)) {}

OvGlyphTexture::~OvGlyphTexture() {
  if (texture_ != 0) {
    ORVANE_LOG(LS_WARNING) << "OvGlyphTexture destroyed without release: texture " << texture_ << " left";
  }
}

void OvGlyphTexture::setMaxHeight(uint32_t height) {
  // Rounds down to a power of two no lower than 256: 600 gives 512, and 0 gives 256. maxHeight_ is
  // then never 0, so the GPU limit is not read.
  uint32_t h = kFirstHeight;
  while (h * 2 <= std::min(height, kHeightCeiling)) h *= 2;
  maxHeight_ = h;
}

const OvGlyphTexture::Entry* OvGlyphTexture::find(const OvGlyphBitmap& glyph) const {
  const auto range = entries_.equal_range(glyph.hash);
  for (auto it = range.first; it != range.second; ++it) {
    // The pointer test spares the byte comparison for the very bitmap placed before. Hash
    // collisions are settled by comparing width, rows and bytes.
    if (it->second.glyph.get() == &glyph || *it->second.glyph == glyph) return &it->second;
  }
  return nullptr;
}

bool OvGlyphTexture::place(IOvGraphicsDraw& g, const std::shared_ptr<const OvGlyphBitmap>& glyph,
                           bool mayStartAfresh, OvGlyphBox& box) {
  box = OvGlyphBox{};
  if (!glyph || glyph->empty()) return false;
  if (maxHeight_ == 0) maxHeight_ = gpuMaxHeight();
  // The glyph and its 2-pixel border on both sides must fit: at most 2044 columns, and 4 rows less
  // than the tallest texture.
  if (uint64_t{glyph->width} + 2 * kBorder > kWidth || uint64_t{glyph->rows} + 2 * kBorder > maxHeight_) {
    return false;
  }
  if (const Entry* found = find(*glyph)) {
    box = found->box;
    return true;
  }
  // Each failed reserve grows the texture or, when allowed, empties it. A glyph that passed the
  // size check fits an empty texture of the tallest height.
  while (!reserve(glyph->width, glyph->rows, box)) {
    if (!makeRoom(g, glyph->rows, mayStartAfresh)) {
      box = OvGlyphBox{};
      return false;
    }
  }
  upload(g, *glyph, box);
  // The entry holds the bitmap, so later equality checks against it stay valid.
  entries_.emplace(glyph->hash, Entry{glyph, box});
  return true;
}

bool OvGlyphTexture::reserve(uint32_t width, uint32_t rows, OvGlyphBox& box) {
  // With no texture yet, reserve fails so that makeRoom allocates the first one.
  if (texture_ == 0) return false;
  const auto w = static_cast<int32_t>(width);
  const auto h = static_cast<int32_t>(rows);
  int32_t x = cursorX_;
  int32_t top = shelfTop_;
  // Wraps to a new shelf below the tallest glyph of the current one. For example, cursor 2040 with
  // width 10 gives 2040 + 10 + 2 > 2048, so x becomes 2.
  if (x + w + kBorder > static_cast<int32_t>(kWidth)) {
    x = kBorder;
    top = shelfTop_ + shelfHeight_ + kGap;
  }
  // Compared in 64 bits so a large top plus rows cannot overflow.
  if (static_cast<int64_t>(top) + h + kBorder > static_cast<int64_t>(height_)) return false;
  // The shelf is committed only once room is certain, so a failed reserve changes nothing.
  if (top != shelfTop_) {
    shelfTop_ = top;
    shelfHeight_ = 0;
  }
  box = OvGlyphBox{x, x + w, top, top + h};
  // The next glyph starts 4 pixels after this one's right edge, so the two 2-pixel borders meet
  // but do not overlap.
  cursorX_ = x + w + kGap;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

bool OvGlyphTexture::makeRoom(IOvGraphicsDraw& g, uint32_t rows, bool mayStartAfresh) {
  if (texture_ == 0 || height_ < maxHeight_) {
    // The first allocation is 256 rows; later ones double. The loop below doubles further for a
    // tall glyph: 600 rows with no texture goes 256, 512, 1024, capped at maxHeight_.
    uint32_t height = texture_ == 0 ? kFirstHeight : height_ * 2;
    while (height < maxHeight_ && height < rows + 2 * kBorder) height *= 2;
    allocate(g, std::min(height, maxHeight_));
    return true;
  }
  // At the tallest height without permission to start afresh, place() fails.
  if (!mayStartAfresh) return false;
  forget();
  return true;
}

void OvGlyphTexture::allocate(IOvGraphicsDraw& g, uint32_t height) {
  OvVertexBuffer vb;
  vb.texture = texture_;
  g.createTexture(vb, static_cast<int>(kWidth), static_cast<int>(height));
  g.setTextureData(vb, static_cast<int>(kWidth), static_cast<int>(height), nullptr);
  texture_ = vb.texture;
  height_ = height;
  // Every earlier box is dropped and the generation bumped, so texts place their glyphs again into
  // the new storage.
  forget();
  ORVANE_LOG(LS_INFO) << "OvGlyphTexture " << serial_ << " now " << kWidth << "x" << height;
}

void OvGlyphTexture::upload(IOvGraphicsDraw& g, const OvGlyphBitmap& glyph, const OvGlyphBox& box) {
  // The rectangle is the box widened by the border and clamped to the texture.
  const int32_t left = std::max(box.left - kBorder, 0);
  const int32_t top = std::max(box.top - kBorder, 0);
  const int32_t right = std::min(box.right + kBorder, static_cast<int32_t>(kWidth));
  const int32_t bottom = std::min(box.bottom + kBorder, static_cast<int32_t>(height_));
  const int32_t w = right - left;
  const int32_t h = bottom - top;
  // Zero-filled, so the border around the glyph is uploaded clear.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u, 0);
  for (uint32_t y = 0; y < glyph.rows; ++y) {
    const uint8_t* src = &glyph.coverage[static_cast<size_t>(y) * glyph.width];
    // The glyph's top-left corner inside the uploaded rectangle lies at (box.left - left, box.top
    // - top), normally (2, 2).
    uint8_t* dst = &rgba[(static_cast<size_t>(box.top - top + static_cast<int32_t>(y)) * static_cast<size_t>(w) +
                          static_cast<size_t>(box.left - left)) *
                         4u];
    // The coverage byte goes into R, G, B and A alike.
    for (uint32_t x = 0; x < glyph.width; ++x, dst += 4) dst[0] = dst[1] = dst[2] = dst[3] = src[x];
  }
  OvVertexBuffer vb;
  vb.texture = texture_;
  g.setTextureSubData(vb, left, top, w, h, rgba.data());
}

void OvGlyphTexture::forget() {
  entries_.clear();
  // Starting 2 pixels in from the edges keeps the first glyph's border inside the texture.
  cursorX_ = kBorder;
  shelfTop_ = kBorder;
  shelfHeight_ = 0;
  ++generation_;
}

void OvGlyphTexture::release(IOvGraphicsDraw& g) {
  if (texture_ != 0) {
    OvVertexBuffer vb;
    vb.texture = texture_;
    g.destroyTexture(vb);
  }
  // The object stays usable: the next place() allocates afresh, and maxHeight_ is kept.
  texture_ = 0;
  height_ = 0;
  forget();
}
