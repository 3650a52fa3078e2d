/*
 * Compiles stb_image with only its BMP decoder and no stdio, together with stb_image_write and
 * stb_image_resize, and wraps them for the rest of the engine. Each encoder fills an in-memory
 * vector through append and hands the result to store. store writes the file with a single
 * writeWholeFile call, and only when encoding succeeded.
 */
#include "resources/StbCodec.h"

#include <vector>

#include "foundation/WholeFile.h"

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
  // Resets the per-thread flip flag so rows come out top row first, whatever earlier code on this
  // thread set.
  stbi_set_flip_vertically_on_load_thread(0);
  // The last argument forces 4 output channels, while channels still receives the file's own
  // count.
  return stbi_load_from_memory(data, length, &width, &height, &channels, 4);
}

void release(unsigned char* pixels) { stbi_image_free(pixels); }

namespace {

// Collects an encoder's output, so the file is written whole or not at all.
void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

int store(const char* path, int encoded, const std::vector<unsigned char>& bytes) {
  // A failed encode never touches path, so a file already there stays as it was.
  if (encoded == 0 || path == nullptr) return 0;
  return writeWholeFile(path, bytes.data(), bytes.size()) == WholeFileResult::kWritten ? 1 : 0;
}

}  // namespace

// stride is bytes per source row. The JPEG and BMP writers take no stride, so their rows must be
// packed.
int writePng(const char* path, int width, int height, int channels, const void* data, int stride) {
  std::vector<unsigned char> bytes;
  return store(path, stbi_write_png_to_func(append, &bytes, width, height, channels, data, stride), bytes);
}

int writeJpg(const char* path, int width, int height, int channels, const void* data, int quality) {
  std::vector<unsigned char> bytes;
  return store(path, stbi_write_jpg_to_func(append, &bytes, width, height, channels, data, quality), bytes);
}

int writeBmp(const char* path, int width, int height, int channels, const void* data) {
  std::vector<unsigned char> bytes;
  return store(path, stbi_write_bmp_to_func(append, &bytes, width, height, channels, data), bytes);
}

int resize(const unsigned char* src, int srcWidth, int srcHeight, int srcStride, unsigned char* dst, int dstWidth,
           int dstHeight, int dstStride, int channels) {
  return stbir_resize_uint8(src, srcWidth, srcHeight, srcStride, dst, dstWidth, dstHeight, dstStride, channels);
}

}  // namespace orvane::stbcodec
