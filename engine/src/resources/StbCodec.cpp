#include "resources/StbCodec.h"

// stb_image decodes BMP only (PNG and JPEG have decoders of their own); files are read by the
// caller, whose header check has already run.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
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

unsigned char* decodeBmpRgba(const unsigned char* data, int length, int& width, int& height, int& channels) {
  if (data == nullptr || length <= 0) return nullptr;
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
