// Fixtures for the resource tests: temporary directories, EXIF blocks, JPEG files with an EXIF
// orientation, hand-made PNG files and pixel helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zvtest {

using Bytes = std::vector<uint8_t>;

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

struct TiffEntry {
  uint16_t tag = 0;
  uint16_t format = 0;
  uint32_t count = 0;
  Bytes value;  // already in the block's byte order
};

// Builds the APP1 payload ("Exif\0\0" + TIFF block) with IFD0 and optional EXIF and GPS
// sub-directories; values longer than 4 bytes go into a data area after the directories.
class ExifBuilder {
 public:
  explicit ExifBuilder(bool littleEndian) : little_(littleEndian) {}
  TiffEntry shorts(uint16_t tag, const std::vector<uint16_t>& values) const;
  TiffEntry longs(uint16_t tag, const std::vector<uint32_t>& values) const;
  TiffEntry rationals(uint16_t tag, const std::vector<std::pair<uint32_t, uint32_t>>& values,
                      uint16_t format = 5) const;
  TiffEntry ascii(uint16_t tag, const std::string& text) const;  // adds the terminating zero
  TiffEntry byteField(uint16_t tag, uint16_t format, uint8_t first) const;  // one byte in the value field
  Bytes segment(const std::vector<TiffEntry>& ifd0, const std::vector<TiffEntry>& exifDir = {},
                const std::vector<TiffEntry>& gpsDir = {}) const;

  void put16(Bytes& out, uint16_t v) const;
  void put32(Bytes& out, uint32_t v) const;

 private:
  bool little_;
};

// Inserts an APP1 segment with the payload right after the JPEG's start-of-image marker.
Bytes withApp1(const Bytes& jpeg, const Bytes& payload);

// RGBA pixels, rows packed.
struct Rgba {
  int width = 0;
  int height = 0;
  Bytes pixels;
  Rgba() = default;
  Rgba(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
  void set(int x, int y, uint32_t rgba);
  void fill(int x0, int y0, int x1, int y1, uint32_t rgba);  // [x0, x1) × [y0, y1)
};

// Encodes with the project's writer into memory (through a file in `dir`).
Bytes encodeJpeg(const TempDir& dir, const Rgba& image);
Bytes encodePng(const TempDir& dir, const Rgba& image);

// A PNG of 16-bit RGB samples made by hand (the project's writer only writes 8-bit files).
Bytes png16Rgb(int width, int height, uint16_t r, uint16_t g, uint16_t b);
// A PNG header chunk claiming the given size followed by an empty image.
Bytes pngHeaderOnly(uint32_t width, uint32_t height);
// Overwrites the size in a PNG's header chunk (and its checksum).
Bytes withPngSize(Bytes png, uint32_t width, uint32_t height);

// A PNG written by libpng from RGBA pixels in the given colour type (0 grey, 2 RGB, 3 palette,
// 4 grey and alpha, 6 RGBA; the palette holds the image's distinct colours, with a transparency
// chunk when any is not opaque), optionally Adam7-interlaced.
Bytes pngViaLibpng(const Rgba& image, int colorType, bool interlaced);
// A PNG of 8-bit RGBA rows (filter bytes added) whose zlib stream is cut into IDAT chunks of the
// given sizes (the rest goes into a last chunk; a size 0 makes an empty chunk).
Bytes pngRgbaWithIdats(const Rgba& image, const std::vector<size_t>& idatSizes);
// A JPEG written by libjpeg, progressive or baseline.
Bytes jpegViaLibjpeg(const Rgba& image, bool progressive);
// A CMYK JPEG (Adobe marker, inverted values as Photoshop stores them) of one colour.
Bytes cmykJpeg(int width, int height, uint8_t c, uint8_t m, uint8_t y, uint8_t k);
// Overwrites the frame size in a JPEG's start-of-frame segment.
Bytes withJpegSize(Bytes jpeg, uint16_t width, uint16_t height);
// A BMP header (54 bytes) of a 32-bit picture of the given size, followed by `pixelBytes` bytes.
Bytes bmp32(int32_t width, int32_t height, size_t pixelBytes);

// True when every channel of the pixel differs by at most `tolerance` from the colour.
bool near(const uint8_t* px, uint32_t rgba, int tolerance);

}  // namespace zvtest
