#include "resources/StbCodec.h"

// Only the formats the whiteboard exchanges are decoded; files are read by the caller.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace orvane::stbcodec {
namespace {

// stb_image 2.27 writes past its Huffman size table when a DHT segment declares more than 256
// codes. Walk the JPEG's marker segments (including those between progressive scans) and refuse
// such files before the decoder sees them.
bool jpegHuffmanTablesFit(const unsigned char* data, int length) {
  const size_t n = static_cast<size_t>(length);
  size_t pos = 2;  // after the start-of-image marker
  while (pos + 1 < n) {
    if (data[pos] != 0xFF) {  // the decoder skips stray bytes between segments, so do we
      ++pos;
      continue;
    }
    while (pos < n && data[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return true;
    const unsigned char marker = data[pos++];
    if (marker == 0xD9) return true;  // end of image
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (pos + 2 > n) return true;
    const size_t segment = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
    if (marker == 0xC4) {
      // The decoder reads whole tables while the segment has bytes left, even past its end and
      // past the end of the data (where it reads zeros).
      size_t p = pos + 2;
      while (p < pos + segment && p < n) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16 && p + i < n; ++i) codes += data[p + i];
        if (codes > 256) return false;
        p += 17 + codes;
      }
    }
    if (segment < 2) return true;
    pos += segment;
    if (marker == 0xDA) {
      // Entropy-coded data: skip to the next marker (FF followed by neither 00 nor a restart).
      while (pos + 1 < n && !(data[pos] == 0xFF && data[pos + 1] != 0x00 &&
                              !(data[pos + 1] >= 0xD0 && data[pos + 1] <= 0xD7))) {
        ++pos;
      }
    }
  }
  return true;
}

bool isJpeg(const unsigned char* data, int length) { return length >= 2 && data[0] == 0xFF && data[1] == 0xD8; }

}  // namespace

bool probe(const unsigned char* data, int length, int& width, int& height, int& channels) {
  if (data == nullptr || length <= 0) return false;
  if (isJpeg(data, length) && !jpegHuffmanTablesFit(data, length)) return false;
  return stbi_info_from_memory(data, length, &width, &height, &channels) != 0;
}

unsigned char* decodeRgba(const unsigned char* data, int length, bool appleFix, int& width, int& height,
                          int& channels) {
  if (data == nullptr || length <= 0) return nullptr;
  if (isJpeg(data, length) && !jpegHuffmanTablesFit(data, length)) return nullptr;
  // The per-thread switches keep loads on different threads from affecting each other.
  stbi_convert_iphone_png_to_rgb_thread(appleFix ? 1 : 0);
  stbi__unpremultiply_on_load_thread(appleFix ? 1 : 0);
  stbi_set_flip_vertically_on_load_thread(0);
  return stbi_load_from_memory(data, length, &width, &height, &channels, 4);
}

void release(unsigned char* pixels) { stbi_image_free(pixels); }

int writePng(const char* path, int width, int height, int channels, const void* data, int stride) {
  return stbi_write_png(path, width, height, channels, data, stride);
}

int writeJpg(const char* path, int width, int height, int channels, const void* data, int quality) {
  return stbi_write_jpg(path, width, height, channels, data, quality);
}

int writeBmp(const char* path, int width, int height, int channels, const void* data) {
  return stbi_write_bmp(path, width, height, channels, data);
}

int resize(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char* dst, int dstWidth,
           int dstHeight, int dstStride, int channels) {
  return stbir_resize_uint8(src, srcWidth, srcHeight, srcStride, dst, dstWidth, dstHeight, dstStride, channels);
}

}  // namespace orvane::stbcodec
