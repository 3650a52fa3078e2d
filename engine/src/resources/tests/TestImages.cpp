/*
 * Test fixtures that build image files as byte vectors for the resource tests. TIFF/EXIF blocks
 * are assembled by ExifBuilder and spliced into JPEGs with withApp1. PNGs are produced by hand
 * with zlib, through libpng callbacks or by the project's writer via a TempDir file. JPEGs come
 * from libjpeg into memory, BMP headers are written byte by byte, and the with*Size helpers patch
 * sizes into existing files. Rgba holds the source pixels as packed 0xRRGGBBAA values, and near
 * compares decoded pixels against them.
 */
#include "TestImages.h"

#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "resources/ImageUtils.h"

namespace zvtest {

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer that
  // std::string::data() gives.
  std::string tmpl = (std::filesystem::temp_directory_path() / "zv_resources_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Bytes readFile(const std::string& path) {
  // A file that cannot be opened yields an empty vector, not an exception.
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator stop this from parsing as a function
  // declaration.
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes in the byte order chosen at construction; 0x1234 becomes 34 12 for little-endian and 12
// 34 otherwise.
void ExifBuilder::put16(Bytes& out, uint16_t v) const {
  if (little_) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
  } else {
    out.push_back(v >> 8);
    out.push_back(v & 0xFF);
  }
}

// Built from two put16 calls, so 0x12345678 little-endian becomes 78 56 34 12, low half first.
void ExifBuilder::put32(Bytes& out, uint32_t v) const {
  if (little_) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  } else {
    put16(out, v >> 16);
    put16(out, v & 0xFFFF);
  }
}

// TIFF type 3; count is the number of values, and the value bytes are already in block order, so
// segment copies them unchanged.
TiffEntry ExifBuilder::shorts(uint16_t tag, const std::vector<uint16_t>& values) const {
  TiffEntry e{tag, 3, static_cast<uint32_t>(values.size()), {}};
  for (uint16_t v : values) put16(e.value, v);
  return e;
}

TiffEntry ExifBuilder::longs(uint16_t tag, const std::vector<uint32_t>& values) const {
  TiffEntry e{tag, 4, static_cast<uint32_t>(values.size()), {}};
  for (uint32_t v : values) put32(e.value, v);
  return e;
}

TiffEntry ExifBuilder::rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values,
                                 uint16_t format) const {
  TiffEntry e{tag, format, static_cast<uint32_t>(values.size()), {}};
  for (const auto& [num, den] : values) {
    put32(e.value, num);
    put32(e.value, den);
  }
  return e;
}

TiffEntry ExifBuilder::ascii(uint16_t tag, const std::string& text) const {
  // The count includes the terminating zero, so "abc" gives count 4 and a 4-byte value that fits
  // inline.
  TiffEntry e{tag, 2, static_cast<uint32_t>(text.size() + 1), Bytes(text.begin(), text.end())};
  e.value.push_back(0);
  return e;
}

TiffEntry ExifBuilder::byteField(uint16_t tag, uint16_t format, uint8_t first) const {
  // Count is 2 with a zero second byte; segment pads the value to the 4-byte field.
  return TiffEntry{tag, format, 2, Bytes{first, 0}};
}

Bytes ExifBuilder::segment(const std::vector<TiffEntry>& ifd0In, const std::vector<TiffEntry>& exifDir,
                           const std::vector<TiffEntry>& gpsDir) const {
  std::vector<TiffEntry> ifd0 = ifd0In;
  // A directory is a 2-byte entry count, 12 bytes per entry and a 4-byte next-directory offset.
  auto dirSize = [](size_t n) { return 2 + 12 * n + 4; };
  // IFD0 gets one extra pointer entry for each non-empty sub-directory, and its size must be known
  // before those entries are added.
  const size_t extra = (exifDir.empty() ? 0 : 1) + (gpsDir.empty() ? 0 : 1);
  const uint32_t ifd0Offset = 8;
  // Offsets are measured from the start of the TIFF header, not from "Exif\0\0". Example: 2 IFD0
  // entries plus a 1-entry EXIF directory and no GPS gives dirSize(3)=42, exifOffset=50,
  // gpsOffset=50+18=68, dataOffset=68.
  const uint32_t exifOffset = ifd0Offset + static_cast<uint32_t>(dirSize(ifd0.size() + extra));
  const uint32_t gpsOffset = exifOffset + (exifDir.empty() ? 0 : static_cast<uint32_t>(dirSize(exifDir.size())));
  if (!exifDir.empty()) ifd0.push_back(longs(0x8769, {exifOffset}));
  if (!gpsDir.empty()) ifd0.push_back(longs(0x8825, {gpsOffset}));
  // Out-of-line values start right after the last directory, in the order the entries are written.
  uint32_t dataOffset = gpsOffset + (gpsDir.empty() ? 0 : static_cast<uint32_t>(dirSize(gpsDir.size())));

  Bytes tiff;
  // The byte-order mark "II" or "MM" is followed by 42 and the IFD0 offset, both in the same
  // order.
  tiff.push_back(little_ ? 'I' : 'M');
  tiff.push_back(little_ ? 'I' : 'M');
  put16(tiff, 42);
  put32(tiff, ifd0Offset);
  Bytes data;
  auto writeDir = [&](const std::vector<TiffEntry>& dir) {
    put16(tiff, static_cast<uint16_t>(dir.size()));
    for (const auto& e : dir) {
      put16(tiff, e.tag);
      put16(tiff, e.format);
      put32(tiff, e.count);
      // Values of up to 4 bytes sit in the field left-aligned and zero-padded; longer ones get an
      // offset into the data area, which grows as each entry is written.
      if (e.value.size() <= 4) {
        Bytes field = e.value;
        field.resize(4, 0);
        tiff.insert(tiff.end(), field.begin(), field.end());
      } else {
        put32(tiff, dataOffset + static_cast<uint32_t>(data.size()));
        data.insert(data.end(), e.value.begin(), e.value.end());
      }
    }
    // A zero next-directory offset ends each chain, so no directory links to a further IFD.
    put32(tiff, 0);
  };
  writeDir(ifd0);
  if (!exifDir.empty()) writeDir(exifDir);
  if (!gpsDir.empty()) writeDir(gpsDir);
  tiff.insert(tiff.end(), data.begin(), data.end());

  // The TIFF block is prefixed with the APP1 identifier.
  Bytes out = {'E', 'x', 'i', 'f', 0, 0};
  out.insert(out.end(), tiff.begin(), tiff.end());
  return out;
}

Bytes withApp1(const Bytes& jpeg, const Bytes& payload) {
  // Keeps the 2-byte start-of-image marker, then places the new segment ahead of everything that
  // followed it.
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  // The JPEG segment length counts its own two bytes, so a 100-byte payload is written as 00 66.
  // Payloads longer than 65533 bytes do not fit.
  const size_t len = payload.size() + 2;
  out.push_back(0xFF);
  out.push_back(0xE1);
  out.push_back(static_cast<uint8_t>(len >> 8));
  out.push_back(static_cast<uint8_t>(len & 0xFF));
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

void Rgba::set(int x, int y, uint32_t rgba) {
  uint8_t* p = at(x, y);
  // Unpacks 0xRRGGBBAA into the R, G, B, A byte order of the pixel; the caller keeps x and y
  // inside the image.
  p[0] = rgba >> 24;
  p[1] = (rgba >> 16) & 0xFF;
  p[2] = (rgba >> 8) & 0xFF;
  p[3] = rgba & 0xFF;
}

void Rgba::fill(int x0, int y0, int x1, int y1, uint32_t rgba) {
  // Half-open ranges, so x1 <= x0 or y1 <= y0 fills nothing.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) set(x, y, rgba);
}

namespace {
Bytes encode(const TempDir& dir, const Rgba& image, orvane::OrvaneImageType type, const char* name) {
  const std::string path = dir.file(name);
  // The project's writer reports failure by returning 0. The stride is width * 4 because rows are
  // packed RGBA.
  if (orvane::writeImage(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4, type,
                         false) == 0) {
    throw std::runtime_error("encoding a fixture failed");
  }
  Bytes bytes = readFile(path);
  // The temporary file is removed once read, so each call can reuse the same name in the
  // directory.
  std::filesystem::remove(path);
  return bytes;
}

void putBe32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Writes length, type and body, then a CRC-32 over type and body only, excluding the length.
void chunk(Bytes& png, const char* type, const Bytes& body) {
  putBe32(png, static_cast<uint32_t>(body.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  putBe32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes pngStart(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  putBe32(ihdr, width);
  putBe32(ihdr, height);
  // Compression, filter and interlace methods are all 0, so the image is not interlaced.
  ihdr.insert(ihdr.end(), {depth, colorType, 0, 0, 0});
  chunk(png, "IHDR", ihdr);
  return png;
}
}  // namespace

Bytes encodeJpeg(const TempDir& dir, const Rgba& image) { return encode(dir, image, orvane::kOrvaneImageJpeg, "fx.jpg"); }
Bytes encodePng(const TempDir& dir, const Rgba& image) { return encode(dir, image, orvane::kOrvaneImagePng, "fx.png"); }

Bytes png16Rgb(int width, int height, uint16_t r, uint16_t g, uint16_t b) {
  Bytes png = pngStart(width, height, 16, 2);
  Bytes raw;
  for (int y = 0; y < height; ++y) {
    // Each scanline starts with its filter-type byte. One row is 1 + width * 6 bytes: three 16-bit
    // samples per pixel, high byte first.
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      for (uint16_t v : {r, g, b}) {
        raw.push_back(v >> 8);
        raw.push_back(v & 0xFF);
      }
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  // compress reads size as the buffer capacity and sets it to the actual length, which the resize
  // then keeps.
  compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(size);
  chunk(png, "IDAT", z);
  chunk(png, "IEND", {});
  return png;
}

Bytes pngHeaderOnly(uint32_t width, uint32_t height) {
  // 8-bit RGBA header with no IDAT, so the claimed size has no pixel data behind it.
  Bytes png = pngStart(width, height, 8, 6);
  chunk(png, "IEND", {});
  return png;
}

namespace {
// libpng write callback that appends each block to the Bytes set as the I/O pointer.
void pngAppend(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing to flush because output goes straight into memory.
void pngFlush(png_structp) {}
}  // namespace

Bytes pngViaLibpng(const Rgba& image, int colorType, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng longjmps back here on an error, and the failure then surfaces as an exception.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng write failed");
  png_set_write_fn(png, &out, pngAppend, pngFlush);
  png_set_IHDR(png, info, image.width, image.height, 8, colorType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Samples per pixel: grey and palette use 1, grey+alpha 2, RGB 3, RGBA 4.
  const int channels = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 3 ? 1 : colorType == 4 ? 2 : 4;
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  Bytes rows(static_cast<size_t>(image.width) * image.height * channels);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      uint8_t* o = rows.data() + (static_cast<size_t>(y) * image.width + x) * channels;
      switch (colorType) {
        // Grey takes only the red byte; grey+alpha adds the pixel's alpha.
        case 0: o[0] = p[0]; break;
        case 2: std::memcpy(o, p, 3); break;
        case 4: o[0] = p[0]; o[1] = p[3]; break;
        case 6: std::memcpy(o, p, 4); break;
        case 3: {
          size_t i = 0;
          // Linear search for an identical RGBA entry, so each distinct colour gets the index of
          // its first appearance.
          while (i < palette.size() && !(palette[i].red == p[0] && palette[i].green == p[1] &&
                                         palette[i].blue == p[2] && alphas[i] == p[3])) {
            ++i;
          }
          if (i == palette.size()) {
            palette.push_back({p[0], p[1], p[2]});
            alphas.push_back(p[3]);
          }
          o[0] = static_cast<uint8_t>(i);
          break;
        }
        default: throw std::runtime_error("colour type");
      }
    }
  }
  if (colorType == 3) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    bool translucent = false;
    // tRNS is written only when some palette entry has alpha other than 255, so opaque images
    // carry no transparency chunk.
    for (png_byte a : alphas) translucent = translucent || a != 255;
    if (translucent) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  // Makes png_write_image emit the seven Adam7 passes when the header asks for interlacing, and a
  // single pass otherwise.
  png_set_interlace_handling(png);
  std::vector<png_bytep> pointers(image.height);
  for (int y = 0; y < image.height; ++y) pointers[y] = rows.data() + static_cast<size_t>(y) * image.width * channels;
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes pngRgbaWithIdats(const Rgba& image, const std::vector<size_t>& idatSizes) {
  Bytes png = pngStart(image.width, image.height, 8, 6);
  Bytes raw;
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    // The filter byte 0 is followed by the whole row copied straight from the packed pixels.
    raw.insert(raw.end(), image.at(0, y), image.at(0, y) + static_cast<size_t>(image.width) * 4);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(size);
  size_t at = 0;
  for (size_t piece : idatSizes) {
    // Sizes are clamped to what is left. Example: a 100-byte stream with sizes {10, 0, 200} gives
    // chunks of 10, 0 and 90 bytes and no trailing chunk.
    piece = std::min(piece, z.size() - at);
    chunk(png, "IDAT", Bytes(z.begin() + at, z.begin() + at + piece));
    at += piece;
  }
  if (at < z.size()) chunk(png, "IDAT", Bytes(z.begin() + at, z.end()));
  chunk(png, "IEND", {});
  return png;
}

namespace {
Bytes jpegEncode(int width, int height, int components, J_COLOR_SPACE space, const Bytes& samples, bool progressive) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the output buffer itself; it is released with free after the
  // compressor is destroyed.
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = components;
  // The input colour space must be set before jpeg_set_defaults, which picks the JPEG colour space
  // from it.
  c.in_color_space = space;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // Rows are read straight from the packed samples at next_scanline, one per call.
    JSAMPROW row = const_cast<unsigned char*>(samples.data()) + static_cast<size_t>(c.next_scanline) * width * components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}
}  // namespace

Bytes jpegViaLibjpeg(const Rgba& image, bool progressive) {
  Bytes rgb;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) rgb.insert(rgb.end(), image.at(x, y), image.at(x, y) + 3);
  return jpegEncode(image.width, image.height, 3, JCS_RGB, rgb, progressive);
}

Bytes cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  Bytes samples;
  for (int i = 0; i < width * height; ++i) samples.insert(samples.end(), {c, m, y, k});
  return jpegEncode(width, height, 4, JCS_CMYK, samples, false);
}

Bytes withJpegSize(Bytes jpeg, uint16_t width, uint16_t height) {
  // Scans for the first SOF0, SOF1 or SOF2 marker. After the marker come 2 length bytes and 1
  // precision byte, so height is at i+5..i+6 and width at i+7..i+8, big-endian.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC1 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  throw std::runtime_error("no start-of-frame segment");
}

Bytes bmp32(int32_t width, int32_t height, size_t pixelBytes) {
  Bytes bmp = {'B', 'M'};
  auto put32 = [&bmp](uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) bmp.push_back(static_cast<uint8_t>(v >> shift));
  };
  auto put16 = [&bmp](uint16_t v) {
    bmp.push_back(static_cast<uint8_t>(v));
    bmp.push_back(static_cast<uint8_t>(v >> 8));
  };
  // All fields are little-endian. The file size counts the 54 header bytes plus the trailing
  // bytes, which callers may make shorter or longer than width * height * 4.
  put32(static_cast<uint32_t>(54 + pixelBytes));
  put32(0);
  put32(54);  // pixel offset
  put32(40);  // header size
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  put16(1);
  put16(32);
  put32(0);  // no compression
  put32(0);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  // Filler pattern of i * 7, truncated to a byte.
  for (size_t i = 0; i < pixelBytes; ++i) bmp.push_back(static_cast<uint8_t>(i * 7));
  return bmp;
}

Bytes withPngSize(Bytes png, uint32_t width, uint32_t height) {
  // Bytes 12..28 are the first chunk's type and 13-byte body, after the 8-byte signature and
  // 4-byte length. Width is at ihdr[4..7] and height at ihdr[8..11].
  Bytes ihdr(png.begin() + 12, png.begin() + 29);  // type and body of the first chunk
  for (int i = 0; i < 4; ++i) {
    ihdr[4 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    ihdr[8 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  std::copy(ihdr.begin(), ihdr.end(), png.begin() + 12);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size())));
  // The recomputed CRC goes into bytes 29..32 so that readers still accept the changed header.
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

bool near(const uint8_t* px, uint32_t rgba, int tolerance) {
  // Splits 0xRRGGBBAA into the channel order used by Rgba; px must point at 4 bytes.
  const int want[4] = {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xFF),
                       static_cast<int>((rgba >> 8) & 0xFF), static_cast<int>(rgba & 0xFF)};
  for (int i = 0; i < 4; ++i) {
    if (std::abs(px[i] - want[i]) > tolerance) return false;
  }
  return true;
}

}  // namespace zvtest
