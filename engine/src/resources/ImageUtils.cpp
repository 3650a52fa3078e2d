/*
 * Loads images from files or memory into upright RGBA, and writes, resizes, crops, flips and
 * alpha-blends them. Every load funnels through decodeUpright, which picks a decoder by signature
 * and passes it the budget held in gDecodeBudget. It then applies the EXIF orientation with
 * rotateWithExifOrientation and flipRowsInPlace. Writers normalise stride, flip and channel count
 * through packRows before handing rows to stbcodec, and alphablendImage chains loads, crop,
 * resize, premultiplication, blend and a PNG write.
 */
#include "resources/ImageUtils.h"

#include <libyuv/planar_functions.h>
#include <libyuv/rotate_argb.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "resources/EXIFInfo.h"
#include "resources/ImageDecoders.h"
#include "resources/StbCodec.h"

namespace orvane {
namespace {

// Read with relaxed ordering once per decode, so a change applies to decodes that start after it;
// no other state depends on this value.
std::atomic<uint64_t> gDecodeBudget{kDefaultImageDecodeBudget};

// Lets unique_ptr own malloc'ed decoder output, so every early return in alphablendImage frees its
// buffers.
struct FreeDeleter {
  void operator()(unsigned char* p) const { std::free(p); }
};
using PixelBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

// Bytes of a 4-byte-per-pixel image, or 0 when the size is not usable.
size_t rgbaBytes(int64_t width, int64_t height) {
  if (width < 1 || height < 1) return 0;
  // Computed in 64 bits; the division check below catches a product that wrapped. E.g. 1000 × 500
  // gives 2,000,000.
  if (width * 4 > INT_MAX) return 0;  // strides are ints throughout
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
  if (bytes / 4u / static_cast<uint64_t>(width) != static_cast<uint64_t>(height) || bytes > SIZE_MAX) return 0;
  return static_cast<size_t>(bytes);
}

// Reads until the end of the file, so pipes and other unseekable files work too.
bool readWholeFile(const char* path, std::vector<unsigned char>& out) {
  if (path == nullptr) return false;
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  out.clear();
  unsigned char chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof(chunk), f);
    // The total is capped at INT_MAX because decodeUpright and the EXIF parser take an int length;
    // a larger file fails.
    if (n > static_cast<size_t>(INT_MAX) - out.size()) {
      ok = false;  // lengths are ints throughout
      break;
    }
    out.insert(out.end(), chunk, chunk + n);
    // A short read ends the loop, and ferror tells a read error from a normal end of file.
    if (n < sizeof(chunk)) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  return ok;
}

// Swaps rows top to bottom in place.
void flipRowsInPlace(unsigned char* pixels, int width, int height) {
  // Assumes 4 bytes per pixel; with an odd height the middle row stays where it is.
  const size_t rowBytes = static_cast<size_t>(width) * 4u;
  std::vector<unsigned char> tmp(rowBytes);
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    unsigned char* a = pixels + rowBytes * static_cast<size_t>(top);
    unsigned char* b = pixels + rowBytes * static_cast<size_t>(bottom);
    std::memcpy(tmp.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, tmp.data(), rowBytes);
  }
}

// Decodes PNG, JPEG or BMP within the memory budget, then turns the picture upright (rotation,
// then the mirror of the mirrored orientations).
unsigned char* decodeUpright(const unsigned char* data, int length, int& width, int& height, int& channels) {
  if (data == nullptr || length <= 0) return nullptr;
  const size_t size = static_cast<size_t>(length);
  // Loaded once so whichever decoder runs sees one consistent budget.
  const uint64_t budget = gDecodeBudget.load(std::memory_order_relaxed);
  int w = 0, h = 0, dcomp = 0;
  unsigned char* pixels = nullptr;
  switch (decoders::sniff(data, size)) {
    case decoders::ImageKind::kPng: pixels = decoders::decodePng(data, size, budget, w, h, dcomp); break;
    case decoders::ImageKind::kJpeg: pixels = decoders::decodeJpeg(data, size, budget, w, h, dcomp); break;
    case decoders::ImageKind::kBmp: pixels = decoders::decodeBmp(data, size, budget, w, h, dcomp); break;
    case decoders::ImageKind::kUnknown: break;
  }
  if (pixels == nullptr) return nullptr;
  bool mirror = false;
  // The orientation is read from the raw bytes whatever the format; any value outside 2 to 8 gives
  // angle 0 and no mirror.
  const int angle = fromOrvaneOrientation(getExifOrientationFromMemory(data, length), mirror);
  // Kept to detect a failed rotation, since rotateWithExifOrientation replaces the pointer only on
  // success.
  const unsigned char* before = pixels;
  rotateWithExifOrientation(pixels, w, h, static_cast<unsigned>(angle));
  if (angle != 0 && pixels == before) {
    // The rotation could not allocate its buffer: the picture would come out turned.
    std::free(pixels);
    return nullptr;
  }
  // Mirroring follows the rotation: orientation 4 only flips rows, orientation 5 rotates by 90 and
  // then flips.
  if (mirror) flipRowsInPlace(pixels, w, h);
  width = w;
  height = h;
  channels = dcomp;
  return pixels;
}

// True when the whole file was written.
bool writePng4(const char* path, const unsigned char* pixels, int width, int height) {
  // Rows are packed RGBA and not flipped; writeImage passes on stbcodec's result, nonzero on
  // success.
  return writeImage(path, width, height, 4, pixels, width * 4, kOrvaneImagePng, false) != 0;
}

// Copies rows into a packed buffer, optionally bottom row first, optionally dropping alpha.
std::vector<unsigned char> packRows(const unsigned char* src, int width, int height, int channels, int stride,
                                    bool flip, int outChannels) {
  const size_t outRow = static_cast<size_t>(width) * static_cast<size_t>(outChannels);
  std::vector<unsigned char> out(outRow * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // With flip, output row y comes from source row height − 1 − y; the source is read at its own
    // stride and the output is packed.
    const unsigned char* in = src + static_cast<size_t>(stride) * static_cast<size_t>(flip ? height - 1 - y : y);
    unsigned char* o = out.data() + outRow * static_cast<size_t>(y);
    if (outChannels == channels) {
      std::memcpy(o, in, outRow);
    } else {
      // Keeps the first outChannels bytes of each pixel, so RGBA to RGB drops the fourth byte.
      for (int x = 0; x < width; ++x) {
        std::memcpy(o + static_cast<size_t>(x) * outChannels, in + static_cast<size_t>(x) * channels,
                    static_cast<size_t>(outChannels));
      }
    }
  }
  return out;
}

}  // namespace

// Decodes refuse any image whose header-derived cost exceeds this value.
void setImageDecodeBudget(uint64_t bytes) { gDecodeBudget.store(bytes, std::memory_order_relaxed); }
uint64_t imageDecodeBudget() { return gDecodeBudget.load(std::memory_order_relaxed); }

unsigned char* OrvaneLoadImage(const char* path, OvImgFormat& format) {
  int w = 0, h = 0, c = 0;
  unsigned char* pixels = loadImageFromFile(path, w, h, c);
  // Decoders always deliver RGBA, so the format records 4 channels and a packed stride whatever
  // the source count in c.
  if (pixels != nullptr) format = OvImgFormat{4, w, h, w * 4};
  return pixels;
}

unsigned char* loadImageFromFile(const char* path, int& width, int& height, int& channels) {
  std::vector<unsigned char> bytes;
  if (!readWholeFile(path, bytes)) return nullptr;
  // bytes is freed on return, while the decoded pixels are a separate malloc'ed buffer owned by
  // the caller.
  return decodeUpright(bytes.data(), static_cast<int>(bytes.size()), width, height, channels);
}

unsigned char* loadImageFromMemory(const unsigned char* data, int length, int& width, int& height, int& channels) {
  return decodeUpright(data, length, width, height, channels);
}

void OrvaneFreeImage(unsigned char*& pixels) { std::free(pixels); }
void freeImage(unsigned char*& pixels) { std::free(pixels); }

int OrvaneWriteImage(const char* path, OvImgFormat format, const void* data, OrvaneImageType type, bool flip) {
  // Type 3 means three channels, type 1 one, anything else four.
  const int channels = format.type == 3 ? 3 : format.type == 1 ? 1 : 4;
  const int r = writeImage(path, format.width, format.height, channels, data, format.stride, type, flip);
  // Maps the writer's nonzero success to kImageOk and its 0 to kImageFailed.
  return r == 0 ? kImageFailed : kImageOk;
}

int writeImage(const char* path, int width, int height, int channels, const void* data, int stride,
               OrvaneImageType type, bool flip) {
  // Every invalid argument returns 0, the same value stbcodec returns on failure.
  if (path == nullptr || data == nullptr || width < 1 || height < 1 || channels < 1 || channels > 4) return 0;
  if (type != kOrvaneImagePng && type != kOrvaneImageJpeg && type != kOrvaneImageBmp) return 0;
  const int64_t packed = static_cast<int64_t>(width) * channels;
  if (packed > INT_MAX) return 0;
  // Stride 0 means packed rows; a stride shorter than a packed row is refused.
  if (stride == 0) stride = static_cast<int>(packed);
  if (stride < packed) return 0;
  const auto* src = static_cast<const unsigned char*>(data);

  if (type == kOrvaneImagePng) {
    // The PNG writer accepts a stride, so only a flip needs a repacked copy.
    if (!flip) return stbcodec::writePng(path, width, height, channels, src, stride);
    const auto rows = packRows(src, width, height, channels, stride, true, channels);
    return stbcodec::writePng(path, width, height, channels, rows.data(), static_cast<int>(packed));
  }
  // JPEG and BMP read packed rows; a BMP of four channels is written as 24-bit RGB.
  const int outChannels = (type == kOrvaneImageBmp && channels == 4) ? 3 : channels;
  const unsigned char* rowsPtr = src;
  std::vector<unsigned char> rows;
  // The copy is skipped only when rows are already packed, unflipped and keep their channel count.
  if (flip || stride != packed || outChannels != channels) {
    rows = packRows(src, width, height, channels, stride, flip, outChannels);
    rowsPtr = rows.data();
  }
  // JPEG quality is fixed at 80.
  if (type == kOrvaneImageJpeg) return stbcodec::writeJpg(path, width, height, outChannels, rowsPtr, 80);
  return stbcodec::writeBmp(path, width, height, outChannels, rowsPtr);
}

int OrvaneResizeImage(const unsigned char* src, OvImgFormat srcFormat, unsigned char*& dst, OvImgFormat dstFormat,
                      int channels) {
  const int r = resizeImage(src, srcFormat.width, srcFormat.height, srcFormat.stride, dst, dstFormat.width,
                            dstFormat.height, dstFormat.stride, channels);
  return r == 0 ? kImageFailed : kImageOk;
}

int resizeImage(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char*& dst,
                int dstWidth, int dstHeight, int dstStride, int channels) {
  // A null dst is refused, so the destination buffer must exist before the call; channel counts
  // above 64 are refused too.
  if (src == nullptr || dst == nullptr || channels < 1 || channels > 64) return 0;
  if (srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1) return 0;
  const int64_t srcPacked = static_cast<int64_t>(srcWidth) * channels;
  const int64_t dstPacked = static_cast<int64_t>(dstWidth) * channels;
  if (srcPacked > INT_MAX || dstPacked > INT_MAX) return 0;
  // Zero strides become packed strides, as in writeImage.
  if (srcStride == 0) srcStride = static_cast<int>(srcPacked);
  if (dstStride == 0) dstStride = static_cast<int>(dstPacked);
  if (srcStride < srcPacked || dstStride < dstPacked) return 0;
  return stbcodec::resize(src, srcWidth, srcHeight, srcStride, dst, dstWidth, dstHeight, dstStride, channels);
}

int getExifOrientationFromFile(const char* path) {
  std::vector<unsigned char> bytes;
  if (!readWholeFile(path, bytes)) return 0;
  return getExifOrientationFromMemory(bytes.data(), static_cast<int>(bytes.size()));
}

int getExifOrientationFromMemory(const unsigned char* data, int length) {
  if (data == nullptr || length <= 0) return 0;
  exif::EXIFInfo info;
  info.parseFrom(data, static_cast<unsigned>(length));
  return info.orientation;
}

// Turns an EXIF orientation into the angle decodeUpright hands to rotateWithExifOrientation plus
// whether rows are flipped afterwards: 6 gives 270 without a mirror, 7 gives 270 with one, and 1
// or unknown values give 0.
int fromOrvaneOrientation(int orientation, bool& mirror) {
  switch (orientation) {
    case 2: mirror = true; return 180;
    case 3: mirror = false; return 180;
    case 4: mirror = true; return 0;
    case 5: mirror = true; return 90;
    case 6: mirror = false; return 270;
    case 7: mirror = true; return 270;
    case 8: mirror = false; return 90;
    default: mirror = false; return 0;
  }
}

// Angles here run opposite to libyuv's modes, so orientation 6, which gives angle 270, is rotated
// with kRotate90.
int toYuvRotationMode(unsigned angle) {
  switch (angle) {
    case 90: return libyuv::kRotate270;
    case 180: return libyuv::kRotate180;
    case 270: return libyuv::kRotate90;
    default: return libyuv::kRotate0;
  }
}

void rotateWithExifOrientation(unsigned char*& pixels, int& width, int& height, unsigned angle) {
  // On a zero angle, null pixels, an unusable size or a failed allocation, the buffer and sizes
  // are left as they were.
  if (angle == 0 || pixels == nullptr) return;
  const size_t bytes = rgbaBytes(width, height);
  if (bytes == 0) return;
  auto* rotated = static_cast<unsigned char*>(std::malloc(bytes));
  if (rotated == nullptr) return;
  if (angle == 90 || angle == 270) {
    // A quarter turn swaps the sides: the destination stride is height × 4, and width and height
    // are exchanged afterwards.
    libyuv::ARGBRotate(pixels, width * 4, rotated, height * 4, width, height,
                       static_cast<libyuv::RotationMode>(toYuvRotationMode(angle)));
    std::swap(width, height);
  } else {
    // Any nonzero angle other than 90, 180 or 270 is copied unrotated through kRotate0.
    libyuv::ARGBRotate(pixels, width * 4, rotated, width * 4, width, height,
                       angle == 180 ? libyuv::kRotate180 : libyuv::kRotate0);
  }
  // The old buffer is freed, so the caller's pointer changes on success.
  std::free(pixels);
  pixels = rotated;
}

int cropImage(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char* dst, int x, int y,
              int w, int h) {
  if (src == nullptr || dst == nullptr || srcWidth < 1 || srcHeight < 1 || w < 1 || h < 1) return kImageFailed;
  // Bytes per pixel come from the stride: stride 4000 for width 1000 gives 4.
  const int bpp = srcStride / srcWidth;
  // The rectangle must lie wholly inside the source; the sums are taken in 64 bits.
  if (bpp < 1 || x < 0 || y < 0 || static_cast<int64_t>(x) + w > srcWidth || static_cast<int64_t>(y) + h > srcHeight) {
    return kImageFailed;
  }
  // dst receives packed rows of w × bpp bytes.
  const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bpp);
  for (int row = 0; row < h; ++row) {
    const unsigned char* in = src + static_cast<size_t>(srcStride) * static_cast<size_t>(y + row) +
                              static_cast<size_t>(x) * static_cast<size_t>(bpp);
    std::memcpy(dst + rowBytes * static_cast<size_t>(row), in, rowBytes);
  }
  return kImageOk;
}

int flipImage(const unsigned char* src, int width, int height, int stride, unsigned char* dst, int dstStride) {
  // A negative height makes libyuv read the source bottom row first, mirroring the 4-byte pixels
  // top to bottom while copying.
  return libyuv::ARGBRotate(src, stride, dst, dstStride, width, -height, libyuv::kRotate0);
}

int OrvaneImageAlphaBlend(const char* first, const char* second, const char* out, bool keepAspect) {
  return alphablendImage(first, second, out, keepAspect);
}

int alphablendImage(const char* first, const char* second, const char* out, bool keepAspect) {
  if (first == nullptr || second == nullptr || out == nullptr) return kImageNullPath;
  int w1 = 0, h1 = 0, c1 = 0, w2 = 0, h2 = 0, c2 = 0;
  // Both loads go through decodeUpright, so both images are upright RGBA.
  PixelBuffer bottom(loadImageFromFile(first, w1, h1, c1));
  PixelBuffer top(loadImageFromFile(second, w2, h2, c2));
  if (!bottom && !top) return kImageFailed;  // nothing to write
  // When only one file loads, it is still written to out as PNG, yet the call reports
  // kImageFailed.
  if (!top) {
    writePng4(out, bottom.get(), w1, h1);
    return kImageFailed;
  }
  if (!bottom) {
    writePng4(out, top.get(), w2, h2);
    return kImageFailed;
  }

  if (w1 != w2 || h1 != h2) {
    const int64_t a = static_cast<int64_t>(w1) * h2;  // first width × second height
    const int64_t b = static_cast<int64_t>(w2) * h1;  // second width × first height
    // Comparing cross products compares aspect ratios without division; with keepAspect no cut is
    // made and the first image is just stretched to the second's size.
    if (!keepAspect && a != b) {
      // Cut the second image to the first's aspect ratio around its centre.
      int cutW = w2, cutH = h2, x = 0, y = 0;
      // E.g. first 400 × 200 and second 300 × 300: a = 120,000 > b = 60,000, so the second is cut
      // to 300 × 150 starting at y = 75.
      if (a > b) {
        cutH = static_cast<int>(static_cast<int64_t>(w2) * h1 / w1);
        y = (h2 - cutH) / 2;
      } else {
        cutW = static_cast<int>(static_cast<int64_t>(h2) * w1 / h1);
        x = (w2 - cutW) / 2;
      }
      // Clamped so an extreme ratio still leaves at least one pixel each way.
      cutW = cutW < 1 ? 1 : cutW;
      cutH = cutH < 1 ? 1 : cutH;
      PixelBuffer cut(static_cast<unsigned char*>(std::malloc(rgbaBytes(cutW, cutH))));
      if (!cut) return kImageNoMemory;
      // Stride w2 * 4 makes cropImage work with 4 bytes per pixel.
      cropImage(top.get(), w2, h2, w2 * 4, cut.get(), x, y, cutW, cutH);
      top = std::move(cut);
      w2 = cutW;
      h2 = cutH;
    }
    // The first image is resized to the second's possibly cut size, so the blend runs at the
    // second image's resolution.
    PixelBuffer scaled(static_cast<unsigned char*>(std::malloc(rgbaBytes(w2, h2))));
    if (!scaled) return kImageNoMemory;
    unsigned char* dst = scaled.get();
    if (resizeImage(bottom.get(), w1, h1, w1 * 4, dst, w2, h2, w2 * 4, 4) == 0) return kImageFailed;
    bottom = std::move(scaled);
  }

  PixelBuffer blended(static_cast<unsigned char*>(std::malloc(rgbaBytes(w2, h2))));
  if (!blended) return kImageNoMemory;
  // Decoded pixels carry straight alpha, while the blend expects the upper layer premultiplied:
  // scale its colours by their alpha first. (Only the alpha byte's place matters here, and it is
  // the fourth byte in both RGBA and libyuv's ARGB.)
  libyuv::ARGBAttenuate(top.get(), w2 * 4, top.get(), w2 * 4, w2, h2);
  // top is the upper layer and bottom lies under it; all three buffers share the packed stride w2
  // * 4.
  libyuv::ARGBBlend(top.get(), w2 * 4, bottom.get(), w2 * 4, blended.get(), w2 * 4, w2, h2);
  // The file is written whole: on failure nothing part-written stays under its name.
  return writePng4(out, blended.get(), w2, h2) ? kImageOk : kImageFailed;
}

}  // namespace orvane
