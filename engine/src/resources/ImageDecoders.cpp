/*
 * Turns PNG, JPEG and BMP bytes into malloc'ed 8-bit RGBA, checking each header against a caller's
 * byte budget before any pixel buffer exists. PNG and JPEG run their library inside a helper
 * (pngRun, jpegRun) that the library's error handler longjmps back into. The outer pngDecode and
 * jpegDecode then free the library state and scratch row, and drop the pixels on failure. A
 * header-only mode of the same helpers gives decodeCost its figure, while BMP headers are parsed
 * here and their pixels left to stbcodec.
 */
#include "resources/ImageDecoders.h"

#include <climits>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "resources/StbCodec.h"

namespace orvane::decoders {
namespace {

// More scans than any real progressive JPEG has; each scan costs a pass over every coefficient.
constexpr int kMaxJpegScans = 1000;

// Bytes of the RGBA output, 0 when the size is not usable (strides are ints throughout).
uint64_t rgbaBytes(uint64_t width, uint64_t height) {
  // Width is capped at INT_MAX / 4 so a row's byte stride fits an int; e.g. 1000 × 500 gives
  // 2,000,000 bytes, while a zero side or a width of 600,000,000 gives 0.
  if (width < 1 || height < 1 || width > INT_MAX / 4 || height > INT_MAX) return 0;
  return width * height * 4u;
}

// ---------------------------------------------------------------------------------------------
// PNG (libpng)

struct PngState {
  // Input cursor used by pngRead: data and length are the caller's buffer, pos the next unread
  // byte.
  const unsigned char* data = nullptr;
  size_t length = 0;
  size_t pos = 0;
  // Created and destroyed by pngDecode; pngRun only uses them.
  png_structp png = nullptr;
  png_infop info = nullptr;
  // firstRow is scratch that pngDecode frees whatever the outcome; pixels becomes the caller's
  // result on success and is freed on failure.
  unsigned char* firstRow = nullptr;
  unsigned char* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  // channels is the source's own count, set from the colour type; cost is the header-derived
  // figure compared with the budget.
  int channels = 0;
  uint64_t cost = 0;
};

// libpng's read callback: a request past the end raises png_error, which reaches pngError and
// longjmps out of pngRun, so a truncated file fails rather than reading past the buffer.
void pngRead(png_structp png, png_bytep out, size_t count) {
  auto* s = static_cast<PngState*>(png_get_io_ptr(png));
  if (count > s->length - s->pos) png_error(png, "data ends early");
  std::memcpy(out, s->data + s->pos, count);
  s->pos += count;
}

// The message is dropped, since every libpng error simply unwinds to the setjmp in pngRun, which
// then returns false; warnings never stop a decode.
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

// Reads the header and, unless `headerOnly`, the pixels. No object with a destructor lives in
// this frame, so libpng's longjmp back to it skips nothing.
bool pngRun(PngState& s, bool headerOnly, uint64_t budget) {
  // Every png_error from here on, including one raised by pngRead, resumes at this point with a
  // nonzero value; firstRow or pixels may already be allocated, and pngDecode frees them.
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, pngRead);
  png_read_info(s.png, s.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(s.png, s.info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  // A tRNS chunk adds an alpha channel to grey, RGB and palette images, so it raises the reported
  // channel count by one.
  const bool trns = png_get_valid(s.png, s.info, PNG_INFO_tRNS) != 0;
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: s.channels = trns ? 2 : 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: s.channels = 2; break;
    case PNG_COLOR_TYPE_RGB: s.channels = trns ? 4 : 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: s.channels = 4; break;
    case PNG_COLOR_TYPE_PALETTE: s.channels = trns ? 4 : 3; break;
    default: return false;
  }
  const uint64_t output = rgbaBytes(w, h);
  if (output == 0) return false;
  // 16-bit samples double the figure: a 100 × 100 16-bit PNG costs 80,000 bytes against 40,000 at
  // 8 bits. Header-only calls return before the budget test, so decodeCost gets the figure
  // whatever its size.
  s.cost = output * (depth == 16 ? 2u : 1u);
  s.width = w;
  s.height = h;
  if (headerOnly) return true;
  if (s.cost > budget) return false;

  // 8-bit RGBA: palettes, low-depth grey and transparency chunks expanded, 16-bit samples cut to
  // their high byte, grey widened to colour, opaque alpha added where the source has none.
  png_set_expand(s.png);
  png_set_strip_16(s.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(s.png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !trns) png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  // Adam7 interlaced files give seven passes here, others one; each pass must visit every row.
  const int passes = png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  const size_t rowBytes = static_cast<size_t>(w) * 4u;
  // Checks that the transforms above really yield 4 bytes per pixel, the stride every write below
  // assumes.
  if (png_get_rowbytes(s.png, s.info) != rowBytes) return false;

  // The first scanline is read before the image is allocated: a file that declares a large
  // picture and ends early costs one row.
  s.firstRow = static_cast<unsigned char*>(std::calloc(1, rowBytes));
  if (s.firstRow == nullptr) return false;
  png_read_row(s.png, s.firstRow, nullptr);
  s.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(output)));
  if (s.pixels == nullptr) return false;
  std::memcpy(s.pixels, s.firstRow, rowBytes);
  // Pass 0 skips row 0, already read into firstRow and copied; later passes visit every row again,
  // row 0 included, since an interlaced row is filled in over several passes.
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = pass == 0 ? 1 : 0; y < h; ++y) png_read_row(s.png, s.pixels + rowBytes * y, nullptr);
  }
  return true;
}

// The read and info structs are destroyed on every path and the scratch row is always freed, so
// the caller receives either a whole image or null.
bool pngDecode(PngState& s, const unsigned char* data, size_t length, bool headerOnly, uint64_t budget) {
  s.data = data;
  s.length = length;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
  if (s.png == nullptr) return false;
  s.info = png_create_info_struct(s.png);
  const bool ok = s.info != nullptr && pngRun(s, headerOnly, budget);
  png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
  std::free(s.firstRow);
  s.firstRow = nullptr;
  if (!ok) {
    std::free(s.pixels);
    s.pixels = nullptr;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------------
// JPEG (libjpeg-turbo)

struct JpegError {
  // mgr must stay the first member: the handlers below cast cinfo->err, which points at it, back
  // to the whole JpegError to reach jump and endOfData.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  // The data ran out (libjpeg goes on with an inserted end marker) or a scan met a marker before
  // its blocks were complete: both leave the rest of the picture grey.
  bool endOfData = false;
};

struct JpegState {
  // These live in the state rather than in jpegRun's frame so jpegDecode can still destroy cinfo
  // after jpegRun has returned or longjmped.
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  jpeg_progress_mgr progress{};
  // Set only once jpeg_create_decompress has run; a longjmp can arrive earlier, and jpegDecode
  // then has nothing to destroy.
  bool created = false;
  unsigned char* firstRow = nullptr;
  unsigned char* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int channels = 0;
  // cmyk marks output that still needs cmykToRgba; output is the RGBA byte count, and cost adds
  // any coefficient buffers to it.
  bool cmyk = false;
  uint64_t output = 0;
  uint64_t cost = 0;
};

// Replaces libjpeg's default exit with a longjmp to jpegRun's setjmp, turning fatal errors into a
// false return.
void jpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

void jpegMessage(j_common_ptr cinfo, int level) {
  // Negative levels are warnings; only running out of data and a premature marker are recorded,
  // and every other message is silenced.
  if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)) {
    reinterpret_cast<JpegError*>(cinfo->err)->endOfData = true;
  }
}

void jpegProgress(j_common_ptr cinfo) {
  // A file with more than kMaxJpegScans scans is aborted as a fatal error while its input is
  // consumed.
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
    jpegErrorExit(cinfo);
  }
}

bool jpegRun(JpegState& s, const unsigned char* data, size_t length, bool headerOnly, uint64_t budget) {
  jpeg_decompress_struct& c = s.cinfo;
  c.err = jpeg_std_error(&s.error.mgr);
  s.error.mgr.error_exit = jpegErrorExit;
  s.error.mgr.emit_message = jpegMessage;
  if (setjmp(s.error.jump)) return false;
  jpeg_create_decompress(&c);
  s.created = true;
  s.progress.progress_monitor = jpegProgress;
  c.progress = &s.progress;
  jpeg_mem_src(&c, data, static_cast<unsigned long>(length));
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) return false;
  s.width = c.image_width;
  s.height = c.image_height;
  s.output = rgbaBytes(c.image_width, c.image_height);
  if (s.output == 0 || c.num_components < 1) return false;
  // Greyscale reports 1 and anything with three or more components reports 3, CMYK included.
  s.channels = c.num_components >= 3 ? 3 : 1;
  s.cost = s.output;
  if (jpeg_has_multiple_scans(&c)) {
    // Progressive and multi-scan files keep every coefficient (16 bits) of every component until
    // the last scan; blocks are padded to the largest sampling factor (at most 4).
    const uint64_t paddedW = (static_cast<uint64_t>(c.image_width) + 31u) & ~uint64_t{31};
    const uint64_t paddedH = (static_cast<uint64_t>(c.image_height) + 31u) & ~uint64_t{31};
    s.cost += paddedW * paddedH * static_cast<uint64_t>(c.num_components) * 2u;
  }
  if (headerOnly) return true;
  if (s.cost > budget) return false;
  // libjpeg's own large buffers stay within what is left of the budget (plus room for its tables).
  c.mem->max_memory_to_use = static_cast<long>(budget - s.output + (uint64_t{4} << 20));

  // CMYK and YCCK sources are decoded as four-channel CMYK and converted by cmykToRgba in
  // decodeJpeg; every other colour space uses libjpeg-turbo's RGBA output directly.
  s.cmyk = c.jpeg_color_space == JCS_CMYK || c.jpeg_color_space == JCS_YCCK;
  c.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  if (!jpeg_start_decompress(&c)) return false;
  // Both output spaces must give 4 bytes per pixel at the header's size, since the buffers are
  // sized from the header.
  if (c.output_width != s.width || c.output_height != s.height || c.output_components != 4) return false;
  const size_t rowBytes = static_cast<size_t>(s.width) * 4u;
  s.firstRow = static_cast<unsigned char*>(std::malloc(rowBytes));
  if (s.firstRow == nullptr) return false;
  JSAMPROW row = s.firstRow;
  // A file that runs out within its first scanline is refused before the full image is allocated;
  // later truncation is not checked, so such a file still decodes.
  if (jpeg_read_scanlines(&c, &row, 1) != 1 || s.error.endOfData) return false;
  s.pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(s.output)));
  if (s.pixels == nullptr) return false;
  std::memcpy(s.pixels, s.firstRow, rowBytes);
  // Rows go straight to their place; output_scanline advances with each read.
  while (c.output_scanline < c.output_height) {
    row = s.pixels + rowBytes * c.output_scanline;
    if (jpeg_read_scanlines(&c, &row, 1) != 1) return false;
  }
  return true;
}

// Destroys the decompressor only if it was created, always frees the scratch row, and keeps pixels
// only on success.
bool jpegDecode(JpegState& s, const unsigned char* data, size_t length, bool headerOnly, uint64_t budget) {
  const bool ok = jpegRun(s, data, length, headerOnly, budget);
  if (s.created) jpeg_destroy_decompress(&s.cinfo);
  std::free(s.firstRow);
  s.firstRow = nullptr;
  if (!ok) {
    std::free(s.pixels);
    s.pixels = nullptr;
  }
  return ok;
}

// Adobe CMYK is stored inverted: each colour is its ink value scaled by the black value.
void cmykToRgba(unsigned char* pixels, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    unsigned char* p = pixels + i * 4u;
    const unsigned k = p[3];
    for (int ch = 0; ch < 3; ++ch) {
      // (t + (t >> 8)) >> 8 divides by 255 with rounding: 255 with black 255 gives 255, 128 with
      // black 255 gives 128, and black 0 gives 0.
      const unsigned t = p[ch] * k + 128u;
      p[ch] = static_cast<unsigned char>((t + (t >> 8)) >> 8);
    }
    // The black byte has been used, so the fourth byte becomes opaque alpha.
    p[3] = 255;
  }
}

// ---------------------------------------------------------------------------------------------
// BMP header (the pixels are decoded by stb_image once the header has passed)

struct BmpHeader {
  // Sizes from the header, used for the budget before stb_image runs and to check its result
  // afterwards.
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t pixelBytes = 0;  // offset of the pixels plus the pixel rows (the last one unpadded)
};

// BMP fields are little-endian; callers check the buffer length before reading each field.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool readBmpHeader(const unsigned char* data, size_t length, BmpHeader& out) {
  // 26 bytes cover the file header and the 12-byte core header; the larger headers need 34 bytes
  // to reach the compression field.
  if (length < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const uint64_t offset = le32(data + 10);
  const uint32_t headerSize = le32(data + 14);
  uint64_t width = 0, height = 0;
  unsigned bpp = 0;
  // The 12-byte header holds unsigned 16-bit sizes and no compression field; its planes field must
  // be 1.
  if (headerSize == 12) {
    width = le16(data + 18);
    height = le16(data + 20);
    if (le16(data + 22) != 1) return false;
    bpp = le16(data + 24);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  } else if (headerSize == 40 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (length < 34) return false;
    const int32_t w = static_cast<int32_t>(le32(data + 18));
    const int32_t h = static_cast<int32_t>(le32(data + 22));
    // Width must be positive, and INT32_MIN is refused because its negation does not fit an
    // int32_t.
    if (w < 1 || h == 0 || h == INT32_MIN) return false;
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(h < 0 ? -static_cast<int64_t>(h) : h);  // negative: rows top down
    if (le16(data + 26) != 1) return false;
    bpp = le16(data + 28);
    const uint32_t compression = le32(data + 30);
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Only uncompressed data, or bitfields at 16 and 32 bits, pass.
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32))) return false;
  } else {
    return false;
  }
  if (rgbaBytes(width, height) == 0) return false;
  const uint64_t rowBits = width * bpp;
  // Rows are padded to 4 bytes. E.g. width 10 at 24 bpp: 240 bits, stride 32 bytes, last row 30
  // bytes, so 5 rows at offset 54 need 54 + 32 × 4 + 30 = 212 bytes.
  const uint64_t stride = (rowBits + 31u) / 32u * 4u;
  out.width = width;
  out.height = height;
  out.pixelBytes = offset + stride * (height - 1u) + (rowBits + 7u) / 8u;
  return true;
}

}  // namespace

ImageKind sniff(const unsigned char* data, size_t length) {
  static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Each test checks the length first, so short buffers are never read past their end; BMP's two
  // bytes are only a hint that readBmpHeader then validates.
  if (data == nullptr) return ImageKind::kUnknown;
  if (length >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return ImageKind::kPng;
  if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageKind::kJpeg;
  if (length >= 2 && data[0] == 'B' && data[1] == 'M') return ImageKind::kBmp;
  return ImageKind::kUnknown;
}

// Runs the header-only paths with a zero budget, which return before any budget test; BMP's figure
// is just its RGBA output.
uint64_t decodeCost(const unsigned char* data, size_t length) {
  switch (sniff(data, length)) {
    case ImageKind::kPng: {
      PngState s;
      return pngDecode(s, data, length, true, 0) ? s.cost : 0;
    }
    case ImageKind::kJpeg: {
      JpegState s;
      return jpegDecode(s, data, length, true, 0) ? s.cost : 0;
    }
    case ImageKind::kBmp: {
      BmpHeader h;
      return readBmpHeader(data, length, h) ? rgbaBytes(h.width, h.height) : 0;
    }
    case ImageKind::kUnknown: break;
  }
  return 0;
}

unsigned char* decodePng(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                         int& channels) {
  // Checks the signature itself, so it can be called directly as well as from a sniffing caller.
  if (sniff(data, length) != ImageKind::kPng) return nullptr;
  PngState s;
  if (!pngDecode(s, data, length, false, budgetBytes)) return nullptr;
  width = static_cast<int>(s.width);
  height = static_cast<int>(s.height);
  channels = s.channels;
  return s.pixels;
}

unsigned char* decodeJpeg(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                          int& channels) {
  if (sniff(data, length) != ImageKind::kJpeg) return nullptr;
  JpegState s;
  if (!jpegDecode(s, data, length, false, budgetBytes)) return nullptr;
  // The conversion runs in place over width × height pixels, the size the buffer was allocated
  // for.
  if (s.cmyk) cmykToRgba(s.pixels, static_cast<uint64_t>(s.width) * s.height);
  width = static_cast<int>(s.width);
  height = static_cast<int>(s.height);
  channels = s.channels;
  return s.pixels;
}

unsigned char* decodeBmp(const unsigned char* data, size_t length, uint64_t budgetBytes, int& width, int& height,
                         int& channels) {
  BmpHeader h;
  if (!readBmpHeader(data, length, h)) return nullptr;
  // Budget and declared pixel data are checked before stb_image allocates anything.
  if (rgbaBytes(h.width, h.height) > budgetBytes) return nullptr;
  if (h.pixelBytes > length) return nullptr;  // the file holds less than the rows it declares
  // stb_image takes an int length.
  if (length > INT_MAX) return nullptr;
  int w = 0, ht = 0, comp = 0;
  unsigned char* pixels = stbcodec::decodeBmpRgba(data, static_cast<int>(length), w, ht, comp);
  if (pixels == nullptr) return nullptr;
  // Matching the header's sizes ties the budget checked above to what stb_image actually produced.
  if (static_cast<uint64_t>(w) != h.width || static_cast<uint64_t>(ht) != h.height) {
    stbcodec::release(pixels);
    return nullptr;
  }
  width = w;
  height = ht;
  channels = comp;
  return pixels;
}

}  // namespace orvane::decoders
